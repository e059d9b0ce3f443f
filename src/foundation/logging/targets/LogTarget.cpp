/*
 * Turns a message into one line and writes it to the debug output or to a host's functions.
 * `logMessage` applies the threshold and formats, then calls the subclass's `writeLine`.
 */
#include "foundation/logging/targets/LogTarget.h"

#include "foundation/logging/Logger.h"
#include "platform/core/Runtime.h"

namespace zorbel::foundation {
namespace {

// The line adds brackets of its own, so a category's outer pair is blanked: "[Net]" is printed as
// "[ Net ]", not "[[Net]]".
std::string labelOf(std::string category) {
    if (category.starts_with('[') && category.ends_with(']')) {
        category.front() = category.back() = ' ';
    }
    return category;
}

} // namespace

std::string_view LogTarget::logLevelToString(int level) {
    static constexpr std::pair<int, std::string_view> NAMES[] = {
        {LogLevels::ALL, "ALL"},         {LogLevels::DEBUG, "DEBUG"}, {LogLevels::INFO, "INFO"},
        {LogLevels::WARNING, "WARNING"}, {LogLevels::ERROR, "ERROR"}, {LogLevels::FATAL, "FATAL"},
        {LogLevels::NONE, "NONE"}};
    // Only exact values have a name; level 5 gives an empty text and the line shows "[]".
    for (const auto& [value, name] : NAMES) {
        if (value == level) {
            return name;
        }
    }
    return {};
}

void LogTarget::logMessage(const Logger& logger, int level, std::string_view message) {
    if (level >= _logLevel) {
        writeLine(level, fmt::format("[{}] [{}] {}", labelOf(logger.category()), logLevelToString(level), message));
    }
}

void TraceLogTarget::writeLine(int /*level*/, std::string_view line) {
    platform::trace(line);
}

void SDKLogTarget::writeLine(int level, std::string_view line) {
    // Matches exact levels too, so a level of 7 goes to `trace`.
    const auto& function = level == LogLevels::FATAL   ? _host.reportFatalError
                           : level == LogLevels::ERROR ? _host.reportError
                                                       : _host.trace;
    // A host may leave a function unset, and calling an empty `std::function` would throw.
    if (function) {
        function(line);
    }
}

} // namespace zorbel::foundation
