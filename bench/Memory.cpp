// Whether memory stays level while the game goes round and round.
#include "play/support/Parent.h"
#include "play/support/Player.h"
#include "shell/PelloraIntroLevel.h"

#include <benchmark/benchmark.h>
#include <malloc.h>

namespace zorbel::test {
namespace {

constexpr std::array LANGUAGES{"en", "de", "es", "bg", "hu", "ro"};

/// The heap in use, without the harness's records.
double heapKibibytes(App& app) {
    std::ignore = app.takeTraceLines();
    std::ignore = app.takeSoundsPlayed();
    const auto heap = mallinfo2();
    return static_cast<double>(heap.uordblks + heap.hblkhd) / 1024;
}

/// For each language: the change to it, the map, a while in a level, and the menu again.
void goRound(App& app) {
    constexpr int STEPS = 40;
    for (int level = 1; level <= 6; ++level) {
        Parent(app).changeLanguage(LANGUAGES.at(level - 1));
        app.goTo(Player::levelId(0));
        app.goTo(Player::levelId(level));
        Player player(app);
        player.patient = false;
        for (int step = 0; step < STEPS; ++step) {
            player.step();
        }
        app.goTo(shell::PelloraIntroLevel::LEVEL_NAME);
        Parent(app).waitForMenu();
    }
}

/// An iteration has 6 language changes and 18 other level switches. The first round, which loads all, comes before.
/// Undrawn, it shows even a few bytes' growth, which the coming and going of rasters would hide.
void level_switches(benchmark::State& state) {
    App app({.device = {.drawsEveryFrame = state.range(0) != 0}});
    app.boot();
    Parent(app).waitForMenu();
    goRound(app);
    const double before = heapKibibytes(app);
    for ([[maybe_unused]] const auto iteration : state) {
        goRound(app);
    }
    state.counters["heap_KiB"] = before;
    state.counters["growth_KiB"] = heapKibibytes(app) - before;
}

BENCHMARK(level_switches)->ArgName("drawn")->Arg(0)->Arg(1)->Unit(benchmark::kSecond)->Iterations(12);

} // namespace
} // namespace zorbel::test
