// What a start pays for the stage that a killed install left, by the depth of the paths in its journal: journals of the
// same size cost about the same, whether they hold a few deep paths or many shallow ones.
#include "platform/core/Limits.h"
#include "platform/storage/Stage.h"
#include "support/Folders.h"

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <fmt/core.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zorbel::test {
namespace {

using namespace platform;

/// Half what a journal may hold.
constexpr std::size_t JOURNAL_SIZE = limits::STAGED_JOURNAL / 2;

/// A folder that many levels deep below "storage", and as many steps of that kind naming a file in it as fill the
/// journal.
std::vector<stage::Step> stepsIn(stage::Step::Kind kind, int depth) {
    std::string folder = "storage";
    for (int level = 0; level < depth; ++level) {
        folder += "/d";
    }
    std::vector<stage::Step> steps;
    for (std::size_t size = 0; size < JOURNAL_SIZE;) {
        steps.push_back({kind, fmt::format("{}/{:05}", folder, steps.size())});
        size += steps.back().path.size() + 2;
    }
    return steps;
}

/// Makes the folder and those above it, however deep, where `fs::create_directories` gives up.
void makeFolders(const std::string& path) {
    for (auto end = path.find('/', 1); end != std::string::npos; end = path.find('/', end + 1)) {
        mkdir(path.substr(0, end).c_str(), 0755);
    }
    mkdir(path.c_str(), 0755);
}

/// The check of its journal and of the folders that hold what its steps replaced, each of which is there.
void stage_journal_read(benchmark::State& state) {
    const TemporaryFolder data;
    const File stage(data.path() / "temp/1-0.staging");
    const auto steps = stepsIn(stage::Step::REPLACED_FILE, static_cast<int>(state.range(0)));
    makeFolders(stage.resolvePath("old/" + steps[0].path).parent().nativePath());
    for (const auto& step : steps) {
        close(open(stage.resolvePath("old/" + step.path).nativePath().c_str(), O_WRONLY | O_CREAT, 0644));
    }
    writeFile(stage.resolvePath("journal").nativePath(), stage::journalOf(steps));
    for ([[maybe_unused]] const auto iteration : state) {
        benchmark::DoNotOptimize(stage::readJournal(stage));
    }
    state.counters["steps"] = static_cast<double>(steps.size());
}

/// The undo of added files that are not there, with the folders that they would lie in there or not: each step asks
/// whether its place can be reached.
void stage_undo(benchmark::State& state) {
    const TemporaryFolder data;
    const File dataFolder(data.path());
    const File stage(data.path() / "temp/1-0.staging");
    const auto steps = stepsIn(stage::Step::ADDED_FILE, static_cast<int>(state.range(0)));
    makeFolders(stage.nativePath());
    makeFolders(state.range(1) != 0 ? dataFolder.resolvePath(steps[0].path).parent().nativePath()
                                    : dataFolder.resolvePath("storage").nativePath());
    const stage::Check held = [](const File&, const std::function<void()>& work) { work(); };
    for ([[maybe_unused]] const auto iteration : state) {
        std::optional<std::string> moot;
        if (stage::undo(dataFolder, stage, steps, held, false, moot)) {
            throw Error("The undo failed");
        }
    }
    state.counters["steps"] = static_cast<double>(steps.size());
}

BENCHMARK(stage_journal_read)->ArgName("depth")->Arg(475)->Arg(1900)->Unit(benchmark::kMillisecond);
BENCHMARK(stage_undo)
    ->ArgNames({"depth", "folders_there"})
    ->ArgsProduct({{475, 1900}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

} // namespace
} // namespace zorbel::test
