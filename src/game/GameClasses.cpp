#include "game/GameClasses.h"

#include "engine/model/ClassRegistry.h"
#include "game/transition/LoaderTransitions.h"

namespace zorbel::game {

void registerClasses(engine::ClassRegistry& registry) {
    registry.add<NVOLoaderTransition>("com.vemo.tl.transition.NVOLoaderTransition");
    registry.add<NVOPlayTransition>("com.vemo.tl.transition.NVOPlayTransition");
}

} // namespace zorbel::game
