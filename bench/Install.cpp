// What the install of the largest real pack costs, from its archive on the disk to its marker, with every write synced
// as in the game: into an empty storage, and over its own files of an earlier install.
#include "assets/loaders/download/ZipDownloadAsset.h"
#include "platform/storage/FileSystem.h"
#include "support/Folders.h"

#include <benchmark/benchmark.h>

namespace zorbel::test {
namespace {

using namespace platform;

void install(const assets::ExtensionPack& pack) {
    const auto asset = create<assets::ZipDownloadAsset>(pack.id, pack.url(), pack, [&] { pack.markInstalled(); });
    asset->load();
    while (asset->status() == assets::Asset::STATUS_LOADING) {
        Runtime::current().turn();
    }
    if (asset->status() != assets::Asset::STATUS_COMPLETED) {
        throw Error("The pack did not install");
    }
    asset->destroy();
}

void pack_install(benchmark::State& state) {
    const TemporaryFolder data;
    Runtime runtime({.clock = create<VirtualClock>()});
    runtime.install(create<FileSystem>(FileSystem::Options{builtDataFolder(), data.path(), true}));
    const assets::ExtensionPack pack{"en_core", "en", "core", "en_core.zip", "1"};
    const auto storage = data.path() / "storage";
    install(pack);
    for ([[maybe_unused]] const auto iteration : state) {
        if (state.range(0) == 0) {
            state.PauseTiming();
            std::filesystem::remove_all(storage);
            state.ResumeTiming();
        }
        install(pack);
    }
}

BENCHMARK(pack_install)->ArgName("over_itself")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(3);

} // namespace
} // namespace zorbel::test
