// The commands that carry the engine's start-up, its sleep and its wake-up.
#pragma once

#include "platform/mvc/Notifier.h"

namespace zorbel::engine {

struct GameEngineConstructCommand final : platform::Command {
    void execute(const platform::Notification& notification) override;
};

struct SetManagersCommand final : platform::Command {
    void execute(const platform::Notification& notification) override;
};

struct GameEngineInitCommand final : platform::Command {
    void execute(const platform::Notification& notification) override;
};

struct GameEngineCreateAppVersionValidator final : platform::Command {
    void execute(const platform::Notification& notification) override;
};

struct GameEngineSpawnConsoleCommand final : platform::Command {
    void execute(const platform::Notification& notification) override;
};

/// Puts the levels, then the playing transition, to sleep or wakes them, as the notification's type says.
struct SWCommand final : platform::Command {
    void execute(const platform::Notification& notification) override;
};

} // namespace zorbel::engine
