// What a frame costs, beside the least that any frame could: one copy of its pixels.
#include "platform/display/MovieClip.h"
#include "platform/display/Stage.h"
#include "platform/display/TextField.h"
#include "platform/display/Window.h"
#include "platform/movie/Loader.h"

#include <benchmark/benchmark.h>
#include <fstream>

namespace zorbel::platform {
namespace {

void copy_frame(benchmark::State& state, int width, int height) {
    const Pixels from(width, height, 0xFF336699);
    Pixels to(width, height, 0xFF000000);
    for ([[maybe_unused]] const auto turn : state) {
        std::memcpy(to.view().data, from.data().data(), from.data().size_bytes());
        benchmark::ClobberMemory();
    }
}

/// The duck line's movie on the stage, its ten ducks going through their idle acts, each from a different frame.
class Pond {
public:
    Pond(int width, int height) {
        std::ifstream file(ZORBEL_DATA_DIR "/assets/generic/levels/level3/main.movie");
        const std::string movie(std::istreambuf_iterator<char>(file), {});
        const auto level = refCast<MovieClip>(decodeContent(asBytes(movie), *ApplicationDomain::currentDomain()).root);
        level->setScale(width / 1280.0);
        level->setY((height - 720 * level->scaleY()) / 2);
        for (int number = 1; number <= 10; ++number) {
            const auto duck = level->member<MovieClip>("ph" + std::to_string(number))->member<MovieClip>("duck");
            duck->member<MovieClip>("ducknumber")->member<TextField>("ducknr")->setText(std::to_string(number));
            const int idleEnd = duck->findFrame("hint").value_or(duck->totalFrames()) - 1;
            duck->setFrameScript(idleEnd,
                                 weakCallback(duck.get(), [](MovieClip& clip) { clip.gotoAndPlay("idle_1"); }));
            duck->gotoAndPlay(idleEnd * number / 11);
        }
        Stage::getInstance().setWindow(_window = create<OffscreenWindow>(width, height));
        Stage::getInstance().addChild(level);
    }

    /// Returns the milliseconds that it took.
    double turn() {
        const auto start = std::chrono::steady_clock::now();
        _runtime.turn();
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    }

private:
    Runtime _runtime{{.clock = create<VirtualClock>()}};
    Ref<OffscreenWindow> _window;
};

/// The slowest frame is sought from the second on, so it counts the first showing of every pose.
void pond(benchmark::State& state, int width, int height) {
    constexpr int WARM_UP_FRAMES = 300;
    Pond scene(width, height);
    state.counters["first_ms"] = scene.turn();
    double slowest = 0;
    for (int frame = 0; frame < WARM_UP_FRAMES; ++frame) {
        slowest = std::max(slowest, scene.turn());
    }
    state.counters["slowest_ms"] = slowest;
    for ([[maybe_unused]] const auto turn : state) {
        scene.turn();
    }
}

// clang-format off
BENCHMARK_CAPTURE(copy_frame, 1280x720, 1280, 720)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(copy_frame, 2400x1080, 2400, 1080)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(pond, 1280x720, 1280, 720)->Unit(benchmark::kMillisecond)->Iterations(900);
BENCHMARK_CAPTURE(pond, 2400x1080, 2400, 1080)->Unit(benchmark::kMillisecond)->Iterations(900);
// clang-format on

} // namespace
} // namespace zorbel::platform
