// The commands that steer the engine, and the spawner through which the engine gets its console.
#pragma once

#include "console/commands/BaseCommand.h"
#include "engine/ConsoleSpawner.h"

namespace zorbel::console {

class GoBackCommand final : public WordCommand {
public:
    explicit GoBackCommand(std::string_view goBackCollID = {});

    /// The transition collection that plays on the way back.
    void setGoBackCollID(std::string_view collectionID) { _goBackCollID = collectionID; }
    void run(Console& console, std::string_view args) override;
    [[nodiscard]] std::string getAuto(std::string_view prefix) const override;

private:
    std::string _goBackCollID;
};

class DisplayLevelCommand final : public WordCommand {
public:
    DisplayLevelCommand();
    void run(Console& console, std::string_view args) override;
    [[nodiscard]] std::string getAuto(std::string_view prefix) const override;
};

class PlaySoundCommand final : public WordCommand {
public:
    PlaySoundCommand();
    void run(Console& console, std::string_view args) override;
};

class EngineConsoleSpawner final : public engine::ConsoleSpawner {
public:
    Spawned spawn(const Ref<platform::DisplayObjectContainer>& parent) override;
};

} // namespace zorbel::console
