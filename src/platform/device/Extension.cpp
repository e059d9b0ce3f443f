/*
 * Keeps a table of makers by extension id and lets DeviceId ask the one registered for it. An
 * answer arrives either as the result of the call or later through a status event, and both end in
 * the same value. The built-in extension derives its answers from one random id kept in a local
 * store, so they stay the same for as long as that store does.
 */
#include "platform/device/Extension.h"

#include "platform/codec/Digest.h"
#include "platform/core/Runtime.h"
#include "platform/storage/LocalStore.h"

#include <fmt/core.h>
#include <map>

namespace zorbel::platform {
namespace {

constexpr std::string_view GET_DEVICE_ID = "getDeviceId";
constexpr std::string_view GET_ADVERTISING_ID = "getAdvertisingId";

/// Nothing about the machine goes into an id, and ids made with different salts cannot be matched.
class InstallIdExtension final : public ExtensionContext {
public:
    Value call(std::string_view function, const Arguments& arguments) override {
        // Without a salt there is no device id: the call falls through and answers null, as for an
        // unknown function.
        if (function == GET_DEVICE_ID && !arguments.empty()) {
            return saltedId(arguments.front().toText());
        }
        return function == GET_ADVERTISING_ID ? Value(saltedId(GET_ADVERTISING_ID)) : Value();
    }

private:
    static std::string saltedId(std::string_view salt) {
        auto& store = LocalStore::getLocal("installation", FileAccess::OwnerOnly);
        if (!store.data().get("id").is<std::string>()) {
            // Each half is padded to 16 hex digits, so leading zeros are not lost. It is flushed
            // at once, since a lost id would change every answer.
            store.data()["id"] = fmt::format("{:016x}{:016x}", SeededRandom::freshSeed(), SeededRandom::freshSeed());
            store.flush();
        }
        return sha1Hex(asBytes(fmt::format("{}:{}", salt, store.data().get("id").toText())));
    }
};

struct Extensions {
    std::map<std::string, ExtensionContext::Maker> makers{
        {std::string(DeviceId::EXTENSION_ID), [](std::string_view) { return create<InstallIdExtension>(); }}};
};

} // namespace

Ref<ExtensionContext> ExtensionContext::createExtensionContext(std::string_view extensionId,
                                                               std::string_view contextType) {
    // Looking up an unknown id adds an empty maker, which counts as no extension.
    const auto& maker = instance<Extensions>().makers[std::string(extensionId)];
    return maker ? maker(contextType) : nullptr;
}

void ExtensionContext::registerExtension(std::string_view extensionId, Maker maker) {
    instance<Extensions>().makers[std::string(extensionId)] = std::move(maker);
}

// The context is fetched just once, so an extension registered later does not reach an existing
// DeviceId.
DeviceId::DeviceId() : _context(ExtensionContext::createExtensionContext(EXTENSION_ID)) {}

void DeviceId::request(std::string_view salt) {
    ask(GET_DEVICE_ID, {salt});
}

void DeviceId::requestAdvertisingId() {
    ask(GET_ADVERTISING_ID, {});
}

void DeviceId::ask(std::string_view function, const Arguments& arguments) {
    if (!_context) {
        return;
    }
    // Listening starts before the call, so an event sent from within it is heard.
    _context->addEventListener(StatusEvent::STATUS, this, &DeviceId::onStatus);
    if (const auto answer = _context->call(function, arguments); !answer.isNull()) {
        _value = answer.toText();
    }
}

void DeviceId::onStatus(StatusEvent& event) {
    _value = event.level();
}

} // namespace zorbel::platform
