/*
 * Enters the intro, six levels and two transitions into the given registry, each C++ type under a
 * text key. The compiler cannot check these keys against the logic file, so renaming a C++ class
 * must leave its key alone, and a changed key has to be changed in that file too.
 */
#include "game/GameClasses.h"

#include "engine/model/ClassRegistry.h"
#include "game/duckline/Levels.h"
#include "game/intro/IntroLevelMediator.h"
#include "game/level1/Level1Mediator.h"
#include "game/level2/Level2Mediator.h"
#include "game/transition/LoaderTransitions.h"

namespace zorbel::game {

void registerClasses(engine::ClassRegistry& registry) {
    registry.add<IntroLevelMediator>("com.vemo.tovaly.levels.intro.IntroLevelMediator");
    registry.add<Level1Mediator>("com.vemo.tovaly.levels.level1.Level1Mediator");
    registry.add<Level2Mediator>("com.vemo.tovaly.levels.level2.Level2Mediator");
    registry.add<Level3Mediator>("com.vemo.tovaly.levels.level3.Level3Mediator");
    registry.add<Level4Mediator>("com.vemo.tovaly.levels.level4.Level4Mediator");
    registry.add<Level5Mediator>("com.vemo.tovaly.levels.level5.Level5Mediator");
    registry.add<Level6Mediator>("com.vemo.tovaly.levels.level6.Level6Mediator");
    registry.add<NVOLoaderTransition>("com.vemo.tl.transition.NVOLoaderTransition");
    registry.add<NVOPlayTransition>("com.vemo.tl.transition.NVOPlayTransition");
}

} // namespace zorbel::game
