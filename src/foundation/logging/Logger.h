// Named loggers, and the registry that shares them and their targets.
#pragma once

#include "foundation/logging/LogLevels.h"
#include "platform/core/Object.h"

#include <fmt/core.h>
#include <string>
#include <vector>

namespace zorbel::foundation {

class LogTarget;

/// Hands the messages of one category to the targets. A text on its own is logged as it stands; one followed by
/// values is a format: `_logger->warning("SoundId: [{}] is not registred", id)`.
class Logger {
public:
    void debug(std::string_view message) const { log(LogLevels::DEBUG, message); }
    void info(std::string_view message) const { log(LogLevels::INFO, message); }
    void warning(std::string_view message) const { log(LogLevels::WARNING, message); }
    void error(std::string_view message) const { log(LogLevels::ERROR, message); }
    void fatal(std::string_view message) const { log(LogLevels::FATAL, message); }

    template <class First, class... Rest>
    void debug(fmt::format_string<const First&, const Rest&...> format, const First& first, const Rest&... rest) const {
        log(LogLevels::DEBUG, format, fmt::make_format_args(first, rest...));
    }

    template <class First, class... Rest>
    void info(fmt::format_string<const First&, const Rest&...> format, const First& first, const Rest&... rest) const {
        log(LogLevels::INFO, format, fmt::make_format_args(first, rest...));
    }

    template <class First, class... Rest>
    void warning(fmt::format_string<const First&, const Rest&...> format, const First& first,
                 const Rest&... rest) const {
        log(LogLevels::WARNING, format, fmt::make_format_args(first, rest...));
    }

    template <class First, class... Rest>
    void error(fmt::format_string<const First&, const Rest&...> format, const First& first, const Rest&... rest) const {
        log(LogLevels::ERROR, format, fmt::make_format_args(first, rest...));
    }

    template <class First, class... Rest>
    void fatal(fmt::format_string<const First&, const Rest&...> format, const First& first, const Rest&... rest) const {
        log(LogLevels::FATAL, format, fmt::make_format_args(first, rest...));
    }

    [[nodiscard]] const std::string& category() const { return _category; }
    [[nodiscard]] int logMessageLevel() const { return _level; }
    void setLogMessageLevel(int level) { _level = level; }

    /// The logger does not keep the target alive.
    void addTarget(const Ref<LogTarget>& target);

    /// Silences the logger for everybody who shares it; a holder that is done with it simply lets go.
    void destroy();
    [[nodiscard]] bool isDestroyed() const { return _destroyed; }

private:
    friend struct platform::Factory;
    explicit Logger(std::string_view category) : _category(category) {}

    void log(int level, std::string_view message) const;
    void log(int level, fmt::string_view format, fmt::format_args values) const;

    std::vector<WeakRef<LogTarget>> _logTargets;
    std::string _category;
    bool _destroyed = false;
    int _level = LogLevels::ALL;
};

namespace LogFactory {

/// The logger that all who ask for this category share.
[[nodiscard]] Ref<Logger> getLogger(std::string_view category);
/// Gives the target to every logger, present and future. Added twice, it is added once.
void addTarget(const Ref<LogTarget>& target);
[[nodiscard]] const std::vector<Ref<LogTarget>>& getTargets();
/// Destroys and forgets every logger and every target.
void destroy();

} // namespace LogFactory
} // namespace zorbel::foundation
