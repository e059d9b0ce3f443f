// The store's prompt to rate the app.
#pragma once

#include "platform/device/Extension.h"

namespace zorbel::shell {

/// On a device without the extension it does nothing.
class RatingPrompt final : public virtual platform::Object {
public:
    static constexpr std::string_view EXTENSION_ID = "appRating";
    // The codes of the extension's status events.
    static constexpr std::string_view RATE_SELECTED = "rateSelected";
    static constexpr std::string_view NETWORK_UNAVAILABLE = "networkUnavailable";

    /// Takes the text, in the current language, that answers the prompt's result.
    using OnResult = std::function<void(const std::string& message)>;

    void show(OnResult onResult);

private:
    void onStatus(platform::StatusEvent& event);

    /// Null until the prompt has been created, which happens once in a run.
    Ref<platform::ExtensionContext> _extension;
    OnResult _onResult;
};

} // namespace zorbel::shell
