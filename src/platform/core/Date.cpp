/*
 * Converts between moments and calendar fields by way of the C library's `std::tm`, in local time
 * or UTC according to the conversion function passed in. Two shared helpers shift years and months
 * to that structure's bases and carry the milliseconds separately, as it has no place for them.
 */
#include "platform/core/Date.h"

#include "platform/core/Runtime.h"
#include "platform/core/Text.h"

#include <algorithm>
#include <ctime>
#include <fmt/core.h>

namespace zorbel::platform {
namespace {

constexpr int FIRST_TM_YEAR = 1900;

Date fromFields(const DateFields& fields, std::time_t (*toSeconds)(std::tm*)) {
    constexpr int EARLIEST = -1'000'000; // keeps the subtractions below from overflowing
    std::tm parts{};
    parts.tm_year = std::clamp(fields.year, EARLIEST, -EARLIEST) - FIRST_TM_YEAR;
    parts.tm_mon = std::max(fields.month, EARLIEST) - 1;
    parts.tm_mday = fields.day;
    parts.tm_hour = fields.hours;
    parts.tm_min = fields.minutes;
    parts.tm_sec = fields.seconds;
    // A negative value lets `mktime` work out whether daylight saving time applies.
    parts.tm_isdst = -1;
    // Milliseconds out of range carry over too: 1500 adds a second and a half.
    return Date(Instant(std::chrono::seconds(toSeconds(&parts)) + Milliseconds(fields.milliseconds)));
}

DateFields toFields(Instant instant, std::tm* (*toParts)(const std::time_t*, std::tm*)) {
    // Rounding down keeps the milliseconds within 0 to 999 before 1970 as well: -1 ms becomes
    // second -1 and 999 ms.
    const auto whole = std::chrono::floor<std::chrono::seconds>(instant);
    const std::time_t seconds = whole.time_since_epoch().count();
    std::tm parts{};
    toParts(&seconds, &parts);
    return {.year = parts.tm_year + FIRST_TM_YEAR,
            .month = parts.tm_mon + 1,
            .day = parts.tm_mday,
            .hours = parts.tm_hour,
            .minutes = parts.tm_min,
            .seconds = parts.tm_sec,
            .milliseconds = static_cast<int>((instant - whole).count()),
            .weekday = parts.tm_wday};
}

} // namespace

Date Date::now() {
    return Date(Runtime::current().clock().today());
}

Date Date::fromLocal(const DateFields& fields) {
    return fromFields(fields, std::mktime);
}

Date Date::fromUtc(const DateFields& fields) {
    return fromFields(fields, timegm);
}

DateFields Date::local() const {
    return toFields(_instant, localtime_r);
}

DateFields Date::utc() const {
    return toFields(_instant, gmtime_r);
}

std::string Date::format(std::string_view pattern) const {
    const DateFields fields = local();
    const std::pair<std::string_view, int> values[] = {
        {"yyyy", fields.year},  {"MM", fields.month},   {"dd", fields.day},          {"HH", fields.hours},
        {"mm", fields.minutes}, {"ss", fields.seconds}, {"SSS", fields.milliseconds}};
    std::string text(pattern);
    // The inserted numbers hold no letters, so no later pattern can match inside them. Zeros pad
    // each to its pattern's length: 7 under "SSS" gives "007".
    for (const auto& [letters, value] : values) {
        text = replaceAll(text, letters, fmt::format("{:0{}}", value, letters.size()));
    }
    return text;
}

} // namespace zorbel::platform
