#include "records/RecordData.h"

#include "foundation/helpers/MildHelpers.h"
#include "platform/core/Errors.h"
#include "platform/core/Json.h"
#include "platform/core/Numbers.h"

#include <fmt/core.h>

namespace zorbel::records {

using namespace platform;
using namespace foundation;

const Value& RecordData::value(std::string_view key) const {
    static const Value missing;
    return _object ? _object->get(key) : missing;
}

void RecordData::require(std::initializer_list<Requirement> requirements) const {
    for (const auto& [key, message] : requirements) {
        if (!has(key)) {
            throw Error(message);
        }
    }
}

std::string RecordData::text(std::string_view key) const {
    if (_element) {
        return _element.attribute(key);
    }
    return _object && _object->contains(key) ? value(key).toText() : "undefined";
}

Text RecordData::givenText(std::string_view key) const {
    return value(key).isNull() ? Text() : text(key);
}

double RecordData::number(std::string_view key) const {
    return _object && _object->contains(key) ? value(key).toNumber() : NOT_A_NUMBER;
}

OptionalDate RecordData::date(std::string_view key) const {
    return MildHelpers::stringToDate(givenText(key));
}

Value RecordData::json(std::string_view key) const {
    try {
        return parseJson(text(key));
    } catch (const Error& error) {
        throw Error(fmt::format("The field [{}] is not JSON: {}", key, error.what()));
    }
}

int RecordData::leadingInteger(std::string_view text) {
    return toInt(parseInt(text));
}

OptionalDate localDate(std::string_view day, std::string_view time) {
    const auto calendar = MildHelpers::parseTriple(day, "-");
    const auto clock = MildHelpers::parseTriple(time, ":");
    if (!calendar || !clock) {
        return std::nullopt;
    }
    const auto [year, month, dayOfMonth] = *calendar;
    const auto [hours, minutes, seconds] = *clock;
    return Date::fromLocal({year, month, dayOfMonth, hours, minutes, seconds});
}

OptionalDate toTheSecond(const OptionalDate& date) {
    return date ? OptionalDate(std::chrono::floor<std::chrono::seconds>(date->instant())) : std::nullopt;
}

} // namespace zorbel::records
