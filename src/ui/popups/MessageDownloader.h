// Fetches the promotional messages of the content server, and shows them in turn.
#pragma once

#include "foundation/interfaces/Lifecycle.h"
#include "platform/core/Runtime.h"

namespace zorbel::platform {
class TextField;
class URLLoader;
} // namespace zorbel::platform

namespace zorbel::ui {

/// The request goes out when it is made. A message's markup is formatting only: it can load and open nothing.
class MessageDownloader final : public virtual foundation::IDestroy {
public:
    static constexpr platform::Milliseconds MESSAGE_TIME{5000};

    /// One of the callbacks runs, from the loop; neither does for a reply that is not XML. Without a server in the
    /// settings the request fails.
    MessageDownloader(std::string language, std::function<void()> callback, Ref<platform::TextField> placeholder,
                      std::function<void()> errorCallback);

    /// Shows the first message, and then the next one every `MESSAGE_TIME`. Does nothing until there are messages.
    void startTimer();
    /// The field keeps the message that it shows.
    void destroy() override;

private:
    void onCreate() override;
    void onComplete();
    void onError();
    void showNext();

    std::string _language;
    std::function<void()> _callback;
    std::function<void()> _errorCallback;
    Ref<platform::TextField> _placeholder;
    Ref<platform::URLLoader> _loader;
    std::vector<std::string> _messages;
    std::size_t _messageIndex = 0;
    platform::Timeout _timer;
};

} // namespace zorbel::ui
