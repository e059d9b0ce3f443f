// The parts of levels 3 to 6, level by level. Each is the one implementation, with the level's row of the rules.
#pragma once

#include "game/duckline/AbstractLevelRun.h"
#include "game/duckline/AbstractMexicanWave.h"
#include "game/duckline/Cucaracha.h"
#include "game/duckline/DuckLineMediator.h"

namespace zorbel::game {

template <int Level>
struct DuckLineLevel {
    using DuckHandler = AbstractDuckHandler;
    using MexicanWave = OfLevel<AbstractMexicanWave, Level>;
    using CucarachaView = AbstractCucarachaView;
};

using Level3Mediator = OfLevel<DuckLineMediator, 3>;
using Level4Mediator = OfLevel<DuckLineMediator, 4>;
using Level5Mediator = OfLevel<DuckLineMediator, 5>;
using Level6Mediator = OfLevel<DuckLineMediator, 6>;

using Level3Run = OfLevel<AbstractLevelRun, 3>;
using Level4Run = OfLevel<AbstractLevelRun, 4>;
using Level5Run = OfLevel<AbstractLevelRun, 5>;
using Level6Run = OfLevel<AbstractLevelRun, 6>;

using Level3Proxy = LevelProxy;
using Level4Proxy = LevelProxy;
using Level5Proxy = LevelProxy;
using Level6Proxy = LevelProxy;

} // namespace zorbel::game
