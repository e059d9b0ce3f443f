// Thin wrappers of native extensions. Where the device lacks the extension, they do nothing.
#pragma once

#include "analytics/tracking/GameTracker.h"
#include "platform/device/Extension.h"

namespace zorbel::analytics {

/// The analytics service.
class Track final : public INativeTracker, public platform::EventDispatcher {
public:
    static constexpr std::string_view EXTENSION_ID = "com.pellora.googleanalyticsane";

    /// The one made last, or a new one, for reports from those who hold none.
    static Track& current();

    void trackLevel(std::string_view account, std::string_view appName, std::string_view appID,
                    std::string_view screenName) override;
    void trackEvent(std::string_view account, std::string_view appName, std::string_view appID,
                    std::string_view category, std::string_view action, std::string_view label, int value = 0) override;

private:
    void onCreate() override;

    Ref<platform::ExtensionContext> _context;
};

/// The ad-conversion service.
namespace AdWords {

inline constexpr std::string_view EXTENSION_ID = "com.dorsk.extensions.adwords";

[[nodiscard]] bool isSupported();
void remarket(std::string_view conversionID, std::string_view conversionLabel, std::string_view screenName = "screen");
/// The value is a decimal amount, such as "0.62".
void reportConversion(std::string_view conversionID, std::string_view conversionLabel, std::string_view value);
/// The next operation makes a new context.
void dispose();

} // namespace AdWords

class speechToTextEvent : public platform::EventOf<speechToTextEvent> {
public:
    static constexpr std::string_view VOICE_RECOGNIZED = "VOICE_RECOGNIZED";
    static constexpr std::string_view VOICE_NOT_RECOGNIZED = "VOICE_NOT_RECOGNIZED";

    explicit speechToTextEvent(std::string_view type, std::string data = {}, platform::EventOptions options = {})
        : EventOf(type, options), _data(std::move(data)) {}

    [[nodiscard]] const std::string& data() const { return _data; }

private:
    std::string _data;
};

/// Speech recognition. Once it has listened, it sends a `speechToTextEvent` for each result.
class Speech final : public platform::EventDispatcher {
public:
    static constexpr std::string_view EXTENSION_ID = "com.larrow.ane.speech";

    Speech();

    [[nodiscard]] bool isSupported() const { return _context != nullptr; }
    void init();
    void listen();
    void startListening();
    void stopListening();

private:
    void subscribeAndCall(std::string_view function);
    void onStatus(platform::StatusEvent& event);

    Ref<platform::ExtensionContext> _context;
};

/// Other installed apps.
namespace OpenApp {

inline constexpr std::string_view EXTENSION_ID = "com.vemo.openapp";

void openApp(std::string_view target);
/// Whether the app is installed.
[[nodiscard]] bool ckeckApp(std::string_view target);

} // namespace OpenApp

/// No device has an extension behind this one, so it opens nothing; `platform::Device::openUrl` does.
class URLUtils {
public:
    static URLUtils& instance();
    URLUtils(const URLUtils&) = delete;
    URLUtils& operator=(const URLUtils&) = delete;

    [[nodiscard]] bool canOpenUrl(std::string_view /*url*/) const { return false; }
    bool openUrl(std::string_view /*url*/) { return false; }

private:
    friend struct platform::Factory;
    explicit URLUtils(platform::SingletonKey<URLUtils> /*key*/) {}
};

} // namespace zorbel::analytics
