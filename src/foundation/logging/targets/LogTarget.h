// Where log lines go.
#pragma once

#include "foundation/interfaces/Lifecycle.h"
#include "foundation/logging/LogLevels.h"

#include <string_view>

namespace zorbel::foundation {

class Logger;

/// Applies the threshold and makes the line, which is the same for every target; a subclass only writes it.
class LogTarget : public virtual IDestroy {
public:
    explicit LogTarget(int level = LogLevels::ALL) : _logLevel(level) {}

    /// "DEBUG", "INFO" and so on; empty for a number that is none of the `LogLevels`.
    [[nodiscard]] static std::string_view logLevelToString(int level);

    [[nodiscard]] int level() const { return _logLevel; }
    void setLevel(int level) { _logLevel = level; }

    /// Writes "[category] [LEVEL] message", unless the level is below the threshold.
    virtual void logMessage(const Logger& logger, int level, std::string_view message);
    void destroy() override {}

protected:
    virtual void writeLine(int level, std::string_view line) = 0;

private:
    int _logLevel;
};

/// Writes to the runtime's debug output.
class TraceLogTarget final : public LogTarget {
    void writeLine(int level, std::string_view line) override;
};

/// Hands the lines to the debug functions of a host application.
class SDKLogTarget final : public LogTarget {
public:
    using Function = std::function<void(std::string_view)>;

    struct Host {
        Function trace;
        Function reportError;
        Function reportFatalError;
    };

    explicit SDKLogTarget(Host host) : _host(std::move(host)) {}

private:
    void writeLine(int level, std::string_view line) override;

    Host _host;
};

} // namespace zorbel::foundation
