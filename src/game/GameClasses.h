// The game's levels and transitions, under the class paths by which the global logic file names them.
#pragma once

namespace zorbel::engine {
class ClassRegistry;
} // namespace zorbel::engine

namespace zorbel::game {

void registerClasses(engine::ClassRegistry& registry);

} // namespace zorbel::game
