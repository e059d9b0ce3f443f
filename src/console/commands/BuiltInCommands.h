// The console's smaller built-in commands. Each one's help text says what it does.
#pragma once

#include "console/commands/BaseCommand.h"
#include "platform/core/Clock.h"

namespace zorbel::console {

class HelpCommand final : public WordCommand {
public:
    HelpCommand();
    void run(Console& console, std::string_view args) override;
};

class ToggleCommand final : public WordCommand {
public:
    ToggleCommand();
    void run(Console& console, std::string_view args) override;
};

/// Dispatches a `ConsoleEvent` for each argument, or one without a target.
class SleepWakeupDestroyGcCommand final : public BaseCommand {
public:
    SleepWakeupDestroyGcCommand();
    void execute(std::string_view word, std::string_view args) override;
    [[nodiscard]] std::string getID() const override;
    [[nodiscard]] std::string getHelpDescription() const override;
    [[nodiscard]] std::string getAuto(std::string_view prefix) const override;
};

class ClickthroughCommand final : public WordCommand {
public:
    ClickthroughCommand();
    void run(Console& console, std::string_view args) override;
};

class FilterCommand final : public WordCommand {
public:
    FilterCommand();
    void run(Console& console, std::string_view args) override;
};

class LogLevelCommand final : public WordCommand {
public:
    LogLevelCommand();
    void run(Console& console, std::string_view args) override;
};

class ResetCommand final : public WordCommand {
public:
    ResetCommand();
    void run(Console& console, std::string_view args) override;
};

class GetEntireOutputCommand final : public WordCommand {
public:
    GetEntireOutputCommand();
    void run(Console& console, std::string_view args) override;
};

class AlphaCommand final : public WordCommand {
public:
    AlphaCommand();
    void run(Console& console, std::string_view args) override;
};

class LocaleFileVersionCommand final : public WordCommand {
public:
    LocaleFileVersionCommand();
    void run(Console& console, std::string_view args) override;
};

/// Changes a number, a truth value or a text that a local store holds already, and keeps its type.
class SetStorePropertyCommand final : public WordCommand {
public:
    SetStorePropertyCommand();
    void run(Console& console, std::string_view args) override;
};

class LinesOnScreenCommand final : public WordCommand {
public:
    LinesOnScreenCommand();
    void run(Console& console, std::string_view args) override;
    [[nodiscard]] std::string getAuto(std::string_view prefix) const override { return completeLowerCase(prefix); }
};

/// Holds up the whole loop in every frame, as a slow device would.
class FrameRateLimiterCommand final : public WordCommand {
public:
    static constexpr std::string_view ID = "fpsLimit";

    FrameRateLimiterCommand();
    void run(Console& console, std::string_view args) override;
    void destroy() override;

private:
    void onFrame();

    /// In frames a second; 0 while there is none.
    double _limit = 0;
    platform::Milliseconds _lastFrameEnd{};
};

} // namespace zorbel::console
