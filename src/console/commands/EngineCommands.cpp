/*
 * Gives the engine a console and commands that steer it. The commands fetch what they need from
 * GameEngineFacade at the moment they run; going back and playing a sound do nothing while the
 * facade has no level manager or sound manager to give. EngineConsoleSpawner builds the console,
 * adds it as a log target, and returns it together with the commands, so the engine can set them
 * up and destroy them.
 */
#include "console/commands/EngineCommands.h"

#include "console/Console.h"
#include "console/logging/LogTargets.h"
#include "engine/GameEngineFacade.h"
#include "engine/model/LevelManagerProxy.h"
#include "platform/core/Text.h"
#include "sound/SoundManager.h"

namespace zorbel::console {

using namespace platform;
using engine::GameEngineFacade;

namespace {

// Holds the same command objects that spawn() registers with the console, so a collection ID set
// here is the one that the user's next goBack passes on.
struct EngineCommands final : engine::IEngineCommands {
    void setGoBackCollID(std::string_view collectionID) override { goBack->setGoBackCollID(collectionID); }

    void destroy() override {
        goBack->destroy();
        displayLevel->destroy();
    }

    const Ref<GoBackCommand> goBack = create<GoBackCommand>();
    const Ref<DisplayLevelCommand> displayLevel = create<DisplayLevelCommand>();
};

} // namespace

GoBackCommand::GoBackCommand(std::string_view goBackCollID)
    : WordCommand("goBack", "Goes back one level"), _goBackCollID(goBackCollID) {}

void GoBackCommand::run(Console& /*console*/, std::string_view /*args*/) {
    if (const auto levels = GameEngineFacade::getInstance().levelManagerProxy()) {
        levels->goBack(_goBackCollID);
    }
}

std::string GoBackCommand::getAuto(std::string_view prefix) const {
    return completeLowerCase(toLowerCase(prefix));
}

DisplayLevelCommand::DisplayLevelCommand()
    : WordCommand("displayLevel", "Displays a certain level\n"
                                  "\t Example : displayLevel levelName(ie FirstLevel) [tranName(ie. firstCollection)]\n"
                                  "\tIf the transition name parameter is not given the def transition will be used.") {}

void DisplayLevelCommand::run(Console& /*console*/, std::string_view args) {
    const auto words = split(args, " ");
    // "FirstLevel firstCollection" passes both words on. One word gives an empty transition, and
    // so do three or more, because only a count of exactly 2 is accepted.
    GameEngineFacade::getInstance().displayLevel(words[0], words.size() == 2 ? words[1] : "");
}

std::string DisplayLevelCommand::getAuto(std::string_view prefix) const {
    return completeLowerCase(toLowerCase(prefix));
}

PlaySoundCommand::PlaySoundCommand()
    : WordCommand("playSound", "Playes a given sound\n\tExample: playSound soundName") {}

void PlaySoundCommand::run(Console& /*console*/, std::string_view args) {
    if (const auto sounds = GameEngineFacade::getInstance().soundManager()) {
        sounds->playSFX(args);
    }
}

engine::ConsoleSpawner::Spawned EngineConsoleSpawner::spawn(const Ref<DisplayObjectContainer>& parent) {
    const auto console = create<Console>(parent);
    foundation::LogFactory::addTarget(create<ConsoleLogTarget>(console));
    const auto commands = create<EngineCommands>();
    console->registerCommand(commands->goBack);
    console->registerCommand(commands->displayLevel);
    return {console, commands};
}

} // namespace zorbel::console
