// What a frame of the action player costs, by the number of actions that run and that are only registered.
#include "actions/ActionPlayer.h"
#include "actions/motion/MoveAction.h"
#include "platform/core/Runtime.h"
#include "platform/display/Sprite.h"

#include <benchmark/benchmark.h>

namespace zorbel::actions {
namespace {

void action_frame(benchmark::State& state) {
    platform::Runtime runtime({.clock = std::make_shared<platform::VirtualClock>()});
    const auto player = create<ActionPlayer>();
    for (auto index = state.range(1); index > 0; --index) {
        const auto move = create<MoveAction>("", create<platform::Sprite>(), MoveCoordinates{.destinationX = 100.0},
                                             MoveAction::DEFAULT_DURATION, Repeater::INFINITE);
        player->registerAction(move);
        if (index <= state.range(0)) {
            player->startAction(move, {.callLater = false});
        }
    }
    for ([[maybe_unused]] const auto turn : state) {
        runtime.turn();
    }
    player->destroy();
}

BENCHMARK(action_frame)->ArgNames({"running", "registered"})->Args({10, 10})->Args({10, 10000})->Args({100, 10000});

} // namespace
} // namespace zorbel::actions
