// Native extensions: services of the device that are reached by id, and may be absent.
#pragma once

#include "platform/core/EventDispatcher.h"
#include "platform/core/Value.h"

#include <optional>

namespace zorbel::platform {

/// What an extension has to tell.
class StatusEvent : public EventOf<StatusEvent> {
public:
    static constexpr std::string_view STATUS = "status";

    StatusEvent(std::string code, std::string level)
        : EventOf(STATUS), _code(std::move(code)), _level(std::move(level)) {}

    [[nodiscard]] const std::string& code() const { return _code; }
    [[nodiscard]] const std::string& level() const { return _level; }

private:
    std::string _code;
    std::string _level;
};

/// A line to one extension. It takes named calls and sends `StatusEvent`s.
class ExtensionContext : public EventDispatcher {
public:
    using Maker = std::function<Ref<ExtensionContext>(std::string_view contextType)>;

    /// Null when the device lacks the extension. Only that of the device id is there from the start.
    static Ref<ExtensionContext> createExtensionContext(std::string_view extensionId,
                                                        std::string_view contextType = {});
    /// Gives the device an extension, in place of one with the same id. An empty maker takes it away.
    static void registerExtension(std::string_view extensionId, Maker maker);

    virtual Value call(std::string_view function, const Arguments& arguments = {}) = 0;
    virtual void dispose() {}
};

/// Asks the device-id extension, and keeps its answer. The built-in extension answers inside the call, with a salted
/// digest of a random install id. Another may answer null and send the id later, as the level of a status event.
class DeviceId final : public virtual Object {
public:
    static constexpr std::string_view EXTENSION_ID = "deviceId";

    DeviceId();

    [[nodiscard]] bool isSupported() const { return _context != nullptr; }
    /// The call "getDeviceId".
    void request(std::string_view salt);
    /// The call "getAdvertisingId".
    void requestAdvertisingId();
    /// None until the extension has answered.
    [[nodiscard]] const std::optional<std::string>& value() const { return _value; }

private:
    void ask(std::string_view function, const Arguments& arguments);
    void onStatus(StatusEvent& event);

    Ref<ExtensionContext> _context;
    std::optional<std::string> _value;
};

} // namespace zorbel::platform
