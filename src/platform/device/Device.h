// The device that the app runs on: what it is, what it offers, and whether the app is in front.
#pragma once

#include "platform/core/EventDispatcher.h"

#include <optional>

namespace zorbel::platform {

/// The platform reports itself as an Android device.
struct Capabilities {
    std::string playerType = "Desktop";
    std::string os = "Linux";
    std::string version = "AND 1,0,0,0";
    double screenDPI = 160;
    int screenResolutionX = 1280;
    int screenResolutionY = 720;

    /// Whether the operating system is that of an iPhone, iPod or iPad.
    [[nodiscard]] bool isApple() const;
    /// All of the above as one URL-encoded text.
    [[nodiscard]] std::string serverString() const;
};

struct ApplicationDescriptor {
    std::string id = "application";
    std::string versionNumber = "1.0.0";
};

struct NetworkInterface {
    /// That of a wireless interface contains "wifi", and that of a modem "mobile".
    std::string name;
    bool active = false;
};

enum class SystemIdleMode { Normal, KeepAwake };

/// What only the operating system can do. The window's back end gives the real ones.
class SystemServices {
public:
    virtual ~SystemServices() = default;

    virtual bool openUrl(const std::string& url) = 0;
    virtual void setClipboardText(const std::string& text) = 0;
    [[nodiscard]] virtual std::string clipboardText() const = 0;
    virtual void setKeepAwake(bool keepAwake) = 0;
    /// None when they cannot be listed.
    [[nodiscard]] virtual std::optional<std::vector<NetworkInterface>> networkInterfaces() const = 0;
};

/// Sends `Event::ACTIVATE` and `Event::DEACTIVATE`. The window dispatches the key events on it too, the back and home
/// keys among them.
class Device final : public EventDispatcher {
public:
    static Device& getInstance();

    /// Whoever starts the app fills these in.
    [[nodiscard]] Capabilities& capabilities() { return _capabilities; }
    [[nodiscard]] ApplicationDescriptor& descriptor() { return _descriptor; }
    /// Without services nothing is opened, copied or listed.
    void setServices(Ref<SystemServices> services) { _services = std::move(services); }

    [[nodiscard]] bool isActive() const { return _active; }
    /// Sends the event when the state changes. Deactivation then flushes the local stores.
    void setActive(bool active);
    /// Flushes the local stores and ends the loop.
    void exit(int status = 0);

    [[nodiscard]] SystemIdleMode systemIdleMode() const { return _idleMode; }
    void setSystemIdleMode(SystemIdleMode mode);

    /// Opens a web, mail or store address outside the app. Any other, and an empty one, gives false.
    bool openUrl(const std::string& url);
    void setClipboardText(const std::string& text);
    [[nodiscard]] std::string clipboardText() const { return _services ? _services->clipboardText() : ""; }
    [[nodiscard]] std::optional<std::vector<NetworkInterface>> networkInterfaces() const;

    /// The bytes of memory that the process holds.
    [[nodiscard]] static std::size_t totalMemory();
    /// A hook for those who ask for a collection. Memory goes with its last reference, so there is nothing to do.
    static void collectGarbage() {}

private:
    friend struct Factory;
    explicit Device(SingletonKey<Device> /*key*/) {}

    Capabilities _capabilities;
    ApplicationDescriptor _descriptor;
    Ref<SystemServices> _services;
    SystemIdleMode _idleMode = SystemIdleMode::Normal;
    bool _active = true;
};

/// The machine's network interfaces, as Linux describes them in the given folder.
[[nodiscard]] std::optional<std::vector<NetworkInterface>>
listNetworkInterfaces(const std::string& folder = "/sys/class/net");

} // namespace zorbel::platform
