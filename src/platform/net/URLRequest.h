// What to load, and how.
#pragma once

#include "platform/core/Bytes.h"
#include "platform/core/Clock.h"

#include <optional>
#include <string>
#include <utility>

namespace zorbel::platform {

/// The fields of a form, in their order.
using URLVariables = std::vector<std::pair<std::string, std::string>>;

/// A relative URL or "app:/" lies in the installed data and "app-storage:/" in storage; neither can lead out of its
/// folder, and a "?" ends the path. "file:///" reaches only the app's own folders. "http://" and "https://" go to the
/// network.
struct URLRequest {
    enum class Method { Get, Post };

    URLRequest() = default;
    explicit URLRequest(std::string address) : url(std::move(address)) {}

    /// A POST of form-encoded fields.
    static URLRequest form(std::string address, const URLVariables& fields);
    static URLRequest post(std::string address, std::string contentType, Bytes body);

    std::string url;
    Method method = Method::Get;
    std::string contentType;
    Bytes body;
    /// Whether an HTTP redirect is followed, over HTTP and HTTPS and for 8 hops at most, each as a GET without the
    /// body. A POST made here follows none: its data would go on to wherever the redirect leads, or be lost on the way,
    /// and a redirect tells nothing of its delivery. One that is not followed fails, with its status.
    bool followsRedirects = true;
    /// An HTTP transfer that has not ended this long after it began fails, by the runtime's clock, however steadily
    /// its bytes come. Without it only silence ends one, and a server that trickles could hold it for good.
    std::optional<Milliseconds> timeLimit;
};

/// Percent-encodes all but letters, digits and "-._~".
[[nodiscard]] std::string encodeUrlComponent(std::string_view text);
/// "a=1&b=2".
[[nodiscard]] std::string encodeForm(const URLVariables& fields);
/// Whether the URL begins with "http://" or "https://".
[[nodiscard]] bool isNetworkUrl(std::string_view url);

} // namespace zorbel::platform
