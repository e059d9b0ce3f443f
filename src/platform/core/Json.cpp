#include "platform/core/Json.h"

#include "platform/core/Errors.h"
#include "platform/core/Overloaded.h"

#include <cmath>
#include <nlohmann/json.hpp>

namespace zorbel::platform {
namespace {

using Json = nlohmann::ordered_json;

constexpr int MAX_DEPTH = 128;

Value toValue(const Json& json) {
    if (json.is_object()) {
        Dictionary members;
        for (const auto& member : json.items()) {
            members[member.key()] = toValue(member.value());
        }
        return members;
    }
    if (json.is_array()) {
        Array elements;
        std::ranges::transform(json, std::back_inserter(elements), toValue);
        return elements;
    }
    if (json.is_string()) {
        return json.get<std::string>();
    }
    if (json.is_number()) {
        return json.get<double>();
    }
    return json.is_boolean() ? Value(json.get<bool>()) : Value();
}

Json fromNumber(double number) {
    const bool isWhole = std::abs(number) <= 0x1.0p53 && number == std::floor(number);
    return isWhole ? Json(static_cast<std::int64_t>(number)) : Json(number);
}

Json fromValue(const Value& value) {
    const auto fromArray = [](const Array& elements) {
        Json json = Json::array();
        std::ranges::transform(elements, std::back_inserter(json), fromValue);
        return json;
    };
    const auto fromDictionary = [](const Dictionary& members) {
        Json json = Json::object();
        for (const auto& [key, member] : members) {
            json[key] = fromValue(member);
        }
        return json;
    };
    return std::visit(Overloaded{fromArray, fromDictionary, [](double number) { return fromNumber(number); },
                                 [](bool flag) { return Json(flag); }, [](std::nullptr_t) { return Json(); },
                                 [](const Ref<Object>&) { return Json(); },
                                 [&](const auto&) { return Json(value.toText()); }},
                      value.variant());
}

} // namespace

Value parseJson(std::string_view text) {
    const auto limitDepth = [](int depth, Json::parse_event_t, const Json&) {
        return depth <= MAX_DEPTH ? true : throw Error("Invalid JSON: nested too deeply");
    };
    try {
        return toValue(Json::parse(text, limitDepth));
    } catch (const Json::exception& error) {
        throw Error(std::string("Invalid JSON: ") + error.what());
    }
}

std::string toJson(const Value& value) {
    return fromValue(value).dump(-1, ' ', false, Json::error_handler_t::replace);
}

} // namespace zorbel::platform
