// What a frame costs, beside the least that any frame could: one copy of its pixels.
#include "play/support/Player.h"

#include <benchmark/benchmark.h>

namespace zorbel::test {
namespace {

void copy_frame(benchmark::State& state, int width, int height) {
    const platform::Pixels from(width, height, 0xFF336699);
    platform::Pixels to(width, height, 0xFF000000);
    for ([[maybe_unused]] const auto turn : state) {
        std::memcpy(to.view().data, from.data().data(), from.data().size_bytes());
        benchmark::ClobberMemory();
    }
}

/// Whole turns of the loop in level 3, whose ten ducks wait for a tap.
void duck_line(benchmark::State& state, int width, int height) {
    App app({.device = {.width = width, .height = height, .drawsEveryFrame = true}});
    app.boot();
    app.goTo(Player::levelId(3));
    app.runFor(20s);
    if (app.findAll("duck").size() < 10) {
        state.SkipWithError("The ten ducks are not there");
    }
    for ([[maybe_unused]] const auto turn : state) {
        app.runtime().turn();
    }
}

BENCHMARK_CAPTURE(copy_frame, 1280x720, 1280, 720)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(duck_line, 1280x720, 1280, 720)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(copy_frame, 2400x1080, 2400, 1080)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(duck_line, 2400x1080, 2400, 1080)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace zorbel::test
