// The slowest frames of a whole game, from the first start on.
// With ZORBEL_SLOW_FRAMES=<ms> set, every frame beyond that time is listed.
#include "platform/core/Numbers.h"
#include "play/support/Parent.h"
#include "play/support/Player.h"

#include <benchmark/benchmark.h>
#include <ctime>
#include <fmt/core.h>

namespace zorbel::test {
namespace {

using namespace platform;

struct Frame {
    /// Empty while the loading screen shows.
    std::string level;
    double milliseconds = 0;
};

/// Counts all of the thread's work from one drawing to the next, and so the taps too.
class Stopwatch final : public LoopClient {
public:
    std::vector<Frame> frames;

private:
    static double threadMilliseconds() {
        timespec time{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &time);
        return static_cast<double>(time.tv_sec) * 1e3 + static_cast<double>(time.tv_nsec) / 1e6;
    }

    void onCreate() override { Runtime::current().attach(refTo(this)); }

    void draw() override {
        frames.push_back({App::currentLevel(), threadMilliseconds() - _start});
        _start = threadMilliseconds();
    }

    double _start = threadMilliseconds();
};

void visitTheMenu(App& app) {
    Parent parent(app);
    parent.chooseFirstLanguage("en");
    for (const auto button : {Parent::CREDITS, Parent::CHARACTERS, Parent::HOME}) {
        parent.open(button);
        app.runFor(2s);
    }
    // With time to read between the steps, which would otherwise all fall into one frame.
    parent.open(Parent::LANGUAGES);
    parent.tapLanguage("ro");
    app.runFor(1s);
    parent.solveGate();
    app.runFor(1s);
    app.tapWhenReady(Parent::ACCEPT_DOWNLOAD);
    parent.waitForMenu("ro");
}

void playAllLevels(App& app) {
    constexpr int STEPS_OF_MISTAKES = 150;
    Player player(app);
    for (int level = 1; level <= 6; ++level) {
        for (const auto answer : {Player::Answer::Wrong, Player::Answer::Right}) {
            if (!player.enter(level)) {
                throw Error(fmt::format("The player did not get into level {}", level));
            }
            for (int step = 0; step < STEPS_OF_MISTAKES && answer == Player::Answer::Wrong; ++step) {
                player.step(answer);
            }
            std::ignore = player.playToMap();
            app.runFor(20s);
        }
    }
}

std::vector<Frame> playOnce() {
    App app({.language = "", .device = {.drawsEveryFrame = true}});
    app.launch();
    app.runFrames(); // the first picture is part of the launch
    const auto stopwatch = create<Stopwatch>();
    visitTheMenu(app);
    playAllLevels(app);
    return std::move(stopwatch->frames);
}

void listSlowFrames(const std::vector<Frame>& frames, double limit) {
    std::size_t entered = 0;
    for (std::size_t index = 0; index < frames.size(); ++index) {
        const auto& [level, milliseconds] = frames[index];
        entered = level == frames[entered].level ? entered : index;
        if (milliseconds > limit) {
            fmt::print("{:6.1f} ms  frame {}, {} into {}\n", milliseconds, index, index - entered,
                       level.empty() ? "the loading screen" : level);
        }
    }
}

/// Every iteration is the same game. A frame counts with its best time, which leaves out what else the machine did.
void play_through(benchmark::State& state) {
    std::vector<Frame> best;
    for ([[maybe_unused]] const auto iteration : state) {
        auto frames = playOnce();
        for (std::size_t index = 0; index < std::min(frames.size(), best.size()); ++index) {
            frames[index].milliseconds = std::min(frames[index].milliseconds, best[index].milliseconds);
        }
        best = std::move(frames);
    }
    state.counters["frames"] = static_cast<double>(best.size());
    for (const auto& [level, milliseconds] : best) {
        double& slowest = state.counters[level.empty() ? "slowest_loading_ms" : "slowest_ms"].value;
        slowest = std::max(slowest, milliseconds);
    }
    if (const char* const limit = std::getenv("ZORBEL_SLOW_FRAMES")) {
        listSlowFrames(best, toNumber(limit));
    }
}

BENCHMARK(play_through)->Unit(benchmark::kSecond)->Iterations(2);

} // namespace
} // namespace zorbel::test
