/*
 * Decodes the built-in clips into the current class domain, and fills the class registry from
 * which levels and transitions are created by name. `TLZorbel::onCreate` runs both before the
 * engine exists.
 */
#include "app/Classes.h"

#include "console/commands/EngineCommands.h"
#include "engine/model/ClassRegistry.h"
#include "engine/transition/BaseTransition.h"
#include "game/GameClasses.h"
#include "platform/core/Runtime.h"
#include "platform/movie/Loader.h"
#include "platform/storage/File.h"
#include "shell/PelloraIntroLevel.h"
#include "splash/SplashLevelMediator.h"

#include <fmt/core.h>

namespace zorbel::app {

using namespace platform;

void loadLibrary() {
    for (const std::string_view name : {"loading", "buttons", "popups", "rewards", "badge", "circle"}) {
        const File file = File::applicationDirectory().resolvePath(fmt::format("library/{}.movie", name));
        const Bytes movie = file.readBytes(limits::MOVIE_FILE);
        // Decoding errors do not say which movie failed, so the path is put in front of the
        // message. The first bad file ends the loop, and the later ones stay unloaded.
        try {
            decodeContent(movie, *ApplicationDomain::currentDomain());
        } catch (const Error& error) {
            throw Error(fmt::format("{}: {}", file.nativePath(), error.what()));
        }
    }
}

void registerClasses() {
    Runtime::current().install<engine::ConsoleSpawner>(create<console::EngineConsoleSpawner>());
    auto& classes = engine::ClassRegistry::getInstance();
    // The strings are keys that must equal the class paths in the logic file, whatever the C++
    // classes are called.
    classes.add<engine::InstantaneousTransition>("com.vemo.transition.nullTransitions.InstantaneousTransition");
    classes.add<engine::InfiniteTransition>("com.vemo.transition.nullTransitions.InfiniteTransition");
    classes.add<shell::PelloraIntroLevel>("com.vemo.pellora.PelloraIntroLevel");
    classes.add<splash::SplashLevelMediator>("com.vemo.splashLevel.SplashLevelMediator");
    game::registerClasses(classes);
}

} // namespace zorbel::app
