// A moment, and how the calendar shows it.
#pragma once

#include "platform/core/Clock.h"

#include <string>
#include <string_view>

namespace zorbel::platform {

/// Months and days count from 1; the weekday from 0, which is Sunday.
struct DateFields {
    int year = 1970;
    int month = 1;
    int day = 1;
    int hours = 0;
    int minutes = 0;
    int seconds = 0;
    int milliseconds = 0;
    int weekday = 0;
};

class Date {
public:
    Date() = default;
    explicit Date(Instant instant) : _instant(instant) {}

    /// The present, by the runtime's clock.
    static Date now();
    /// Fields out of range carry over: month 13 is January of the next year. The weekday is not read.
    static Date fromLocal(const DateFields& fields);
    static Date fromUtc(const DateFields& fields);

    [[nodiscard]] Instant instant() const { return _instant; }
    /// Milliseconds since 1970.
    [[nodiscard]] double time() const { return static_cast<double>(_instant.time_since_epoch().count()); }
    [[nodiscard]] DateFields local() const;
    [[nodiscard]] DateFields utc() const;

    /// The local time by a pattern of "yyyy", "MM", "dd", "HH", "mm", "ss" and "SSS"; all else stands as it is.
    [[nodiscard]] std::string format(std::string_view pattern) const;

    bool operator==(const Date&) const = default;
    auto operator<=>(const Date&) const = default;

private:
    Instant _instant;
};

} // namespace zorbel::platform
