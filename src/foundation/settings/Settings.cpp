/*
 * Reads settings from JSON over the built-in defaults and joins server addresses. `parse` looks up
 * each member's name in a table of member pointers, and the pointer's type selects the `read`
 * overload that checks and stores the value. The first fault throws, so a caller never gets
 * half-read settings. `parse` returns a new object and leaves `current` as it was.
 */
#include "foundation/settings/Settings.h"

#include "platform/core/Json.h"
#include "platform/core/Runtime.h"

namespace zorbel::foundation {

using namespace platform;

namespace {

using Field = std::variant<std::string Settings::*, Settings::Table Settings::*, double Settings::*>;

// A setting can be read from JSON only if it is listed here. An unknown name throws, so a misspelt
// setting doesn't pass unnoticed.
Field fieldNamed(const std::string& name) {
    static const std::map<std::string_view, Field> fields{
        {"packsAddress", &Settings::packsAddress},
        {"monitorServer", &Settings::monitorServer},
        {"monitorUploadPath", &Settings::monitorUploadPath},
        {"contentServer", &Settings::contentServer},
        {"statisticsGateway", &Settings::statisticsGateway},
        {"pushServer", &Settings::pushServer},
        {"pushSenderNumber", &Settings::pushSenderNumber},
        {"deviceIdSalt", &Settings::deviceIdSalt},
        {"storeIds", &Settings::storeIds},
        {"iosStoreLinks", &Settings::iosStoreLinks},
        {"androidStoreLinks", &Settings::androidStoreLinks},
        {"screenDpi", &Settings::screenDpi},
    };
    const auto found = fields.find(name);
    return found != fields.end() ? found->second : throw Error("There is no setting [" + name + "]");
}

// Accepts only the exact type and converts nothing: a `screenDpi` of "96" in quotes is an error.
// The reference returned points into `value`.
template <class T>
const T& expect(const Value& value, const std::string& name, const std::string& kind) {
    const T* held = value.getIf<T>();
    return held ? *held : throw Error("The setting [" + name + "] must be " + kind);
}

void read(std::string& field, const Value& value, const std::string& name) {
    field = expect<std::string>(value, name, "a text");
}

void read(double& field, const Value& value, const std::string& name) {
    field = expect<double>(value, name, "a number");
    if (field < 0) {
        throw Error("The setting [" + name + "] must not be negative");
    }
}

// Merges into the table instead of replacing it: {"storeIds": {"en": "1"}} changes `en` and leaves
// `ro`, `hu` and `bg` at their defaults. The key joins the name, so a wrong entry is reported as
// "storeIds.en".
void read(Settings::Table& field, const Value& value, const std::string& name) {
    for (const auto& [key, text] : expect<Dictionary>(value, name, "an object")) {
        read(field[key], text, std::string(name).append(".").append(key));
    }
}

} // namespace

Settings& Settings::current() {
    return instance<Settings>();
}

Settings Settings::parse(std::string_view json) {
    const Value members = parseJson(json);
    if (!members.is<Dictionary>()) {
        throw Error("The settings must be a JSON object");
    }
    Settings settings;
    for (const auto& member : *members.getIf<Dictionary>()) {
        std::visit([&](auto field) { read(settings.*field, member.second, member.first); }, fieldNamed(member.first));
    }
    return settings;
}

std::string Settings::addressOf(std::string_view server, std::string_view path) {
    if (server.empty()) {
        return {};
    }
    // Drops at most one slash on each side before adding one, so "host/" with "/up" and "host"
    // with "up" both give "host/up". An empty path gives "host/".
    server.remove_suffix(server.ends_with('/') ? 1 : 0);
    path.remove_prefix(path.starts_with('/') ? 1 : 0);
    return std::string(server).append("/").append(path);
}

} // namespace zorbel::foundation
