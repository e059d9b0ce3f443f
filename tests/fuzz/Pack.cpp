// A language pack is installed; then what it brought is loaded, its sounds are played and its texts shown.
// An archive's checksums would guard its entries against every change, so an input may also be one bare entry:
// its extension, a line break and its content.

#include "assets/loaders/download/ZipDownloadAsset.h"
#include "assets/loaders/manager/AssetManager.h"
#include "assets/locale/LocalizationManager.h"
#include "fuzz/Fuzz.h"
#include "platform/audio/Sound.h"
#include "platform/display/TextField.h"

namespace zorbel::test {

using namespace assets;
using namespace platform;

namespace {

// Loading goes on over several frames, so the harness runs until the asset has either completed or
// failed. An asset that does neither fails the expectation; a plain error just gives false.
bool load(Harness& harness, const Ref<Asset>& asset) {
    const auto manager = create<AssetManager>();
    manager->addToQueue(asset);
    manager->load();
    const auto loaded = [&] { return asset->status() == Asset::STATUS_COMPLETED; };
    EXPECT_TRUE(harness.runUntil([&] { return loaded() || asset->status() == Asset::STATUS_ERROR; }));
    return loaded();
}

void showTexts(Harness& harness, const Xml& file) {
    const auto texts = create<LocalizationManager>();
    texts->setLocaleTextsFromXML(file);
    const auto field = create<TextField>();
    field->setWordWrap(true);
    field->setShrinksToFit(true);
    harness.stage().addChild(field);
    if (const auto elements = file.descendants("text"); !elements.empty()) {
        field->setHtmlText(elements.front().text());
        std::ignore = harness.snapshot();
    }
}

// Starts halfway through the sound. There may be no channel, in which case nothing is checked.
void play(Harness& harness, Sound& sound) {
    const auto channel = sound.play(sound.length() / 2, 2);
    for (int frame = 0; channel && frame < 10; ++frame) {
        harness.runFrames();
        EXPECT_LE(channel->leftPeak(), 1);
    }
}

// `path` is relative to the storage folder. A name that yields no asset, or content that does not
// load, ends the step quietly; otherwise the kind of object loaded decides how it is used.
void use(Harness& harness, const std::string& path) {
    Ref<Asset> asset;
    const auto name = [&] { asset = AssetManager::createAssetFromFilename(path, "app-storage:/" + path); };
    if (!tolerate(name) || !load(harness, asset)) {
        return;
    }
    if (const auto sound = asset->object<Sound>()) {
        play(harness, *sound);
    } else if (const auto picture = asset->object<DisplayObject>()) {
        harness.stage().addChild(picture);
        std::ignore = harness.snapshot();
    } else if (asset->xml()) {
        showTexts(harness, asset->xml());
    }
}

// Loads the archive twice, once as a download that unpacks it and once as an ordinary asset, whose
// outcome does not matter.
void install(Harness& harness, std::string_view archive) {
    writeFile(harness.appFolder() / "pack.zip", archive);
    const ExtensionPack pack{"en_core", "en", "core", "pack.zip", "1"};
    const bool installed = load(harness, create<ZipDownloadAsset>("pack", "app:/pack.zip", pack, nullptr));
    // Loading the archive does not itself mark the pack as installed, so a marker found here was
    // among the entries.
    EXPECT_FALSE(pack.isInstalled()) << "The archive has brought its own marker";
    load(harness, AssetManager::createAssetFromFilename("in memory", "app:/pack.zip"));

    // The walk covers the whole data folder, not just storage, to catch an entry written
    // elsewhere. Relative to storage, a file in the neighbouring temp folder reads "../temp/x" and
    // is allowed, while "../documents/x" fails.
    for (const auto& file : std::filesystem::recursive_directory_iterator(harness.dataFolder())) {
        if (installed && file.is_regular_file()) {
            const std::string path = file.path().lexically_relative(harness.storageFolder());
            EXPECT_FALSE(path.starts_with("../") && !path.starts_with("../temp/")) << path;
            use(harness, path);
        }
    }
}

} // namespace

void fuzz(std::string_view input) {
    Harness harness({.width = 160, .height = 90});
    for (const std::string extension : {"mp3", "xml", "png", "jpg", "movie"}) {
        // An input "xml", line break, "<a/>" becomes entry.xml holding "<a/>"; the 1 added below
        // skips the break. A zip archive with entries starts with "PK", so it matches none of
        // these.
        if (input.starts_with(extension + '\n')) {
            writeFile(harness.storageFolder() / ("entry." + extension), input.substr(extension.size() + 1));
            use(harness, "entry." + extension);
            return;
        }
    }
    install(harness, input);
}

} // namespace zorbel::test
