/*
 * Runs the real game inside a test harness and gives tests a way to steer and inspect it. The
 * constructor prepares what the game finds at its start, launch() creates the game, and boot()
 * also waits until a level runs. Levels are read from the engine's global facade, and objects are
 * looked up by name among the visible parts of the stage. Where waiting is in vain, boot(), goTo()
 * and tapWhenReady() throw, while runUntilLevel() reports it by its result.
 */
#include "play/support/App.h"

#include "assets/loaders/download/ExtensionPacks.h"
#include "engine/GameEngineFacade.h"
#include "engine/model/LevelManagerProxy.h"
#include "platform/codec/Zip.h"
#include "platform/core/Text.h"
#include "platform/device/Device.h"
#include "platform/display/TextField.h"
#include "platform/storage/LocalStore.h"

namespace zorbel::test {

using namespace platform;

namespace {

Harness::Options withRealData(Harness::Options options) {
    // A test that brings a data folder of its own keeps it.
    if (options.appFolder.empty()) {
        options.appFolder = builtDataFolder();
    }
    return options;
}

// Null until the engine has a level manager, and as long as that has no current level.
Ref<engine::AbstractLevelMediator> runningLevel() {
    const auto levels = engine::GameEngineFacade::getInstance().levelManagerProxy();
    return levels ? levels->currentLevelMediator() : nullptr;
}

using Visitor = std::function<void(const Ref<DisplayObject>& object, const std::string& path)>;

void visitVisible(const DisplayObject& parent, const std::string& parentPath, const Visitor& visit) {
    for (const auto& child : parent.children()) {
        // A hidden object is skipped with all that it contains, even if its children are marked
        // visible.
        if (child->visible()) {
            const std::string path = parentPath + "." + child->name();
            visit(child, path);
            visitVisible(*child, path, visit);
        }
    }
}

} // namespace

// The base is built first and gets a copy of the device's options, so the options are still whole
// when they are moved into the member.
App::App(Options options) : Harness(withRealData(options.device)), _appOptions(std::move(options)) {
    if (!_appOptions.language.empty()) {
        // The pack and the stored choice both have to be there before launch().
        installPacks(_appOptions.language);
        LocalStore::getLocal("lang").data()["lang"] = _appOptions.language;
    }
}

App::~App() {
    // A test may end without having launched a game.
    if (_game) {
        _game->destroy();
    }
}

void App::launch() {
    _game = app::launch(_appOptions.settings, _appOptions.debugMode);
}

void App::boot() {
    launch();
    if (!runUntil([] { return runningLevel() != nullptr; })) {
        throw Error("The game did not start:\n" + join(traceLines(), "\n"));
    }
}

void App::installPacks(const std::string& language) {
    const Xml logic = Xml::parse(readFile(appFolder() / "assets/generic/global/xml/logic.xml"));
    for (const auto& [id, pack] : assets::ExtensionRegistry::parse(logic.child("availableExtensionPacks")).packs) {
        // A pack is unpacked at most once, so asking for the same language again does no harm.
        if (pack.lang != language || pack.isInstalled()) {
            continue;
        }
        const ZipArchive archive(File(appFolder() / "packs" / pack.path));
        for (std::size_t entry = 0; entry < archive.entryCount(); ++entry) {
            writeFile(storageFolder() / archive.entryName(entry), asText(archive.read(entry)));
        }
        // Marked last, so that a pack whose unpacking throws does not count as installed.
        pack.markInstalled();
    }
}

std::string App::currentLevel() {
    const auto level = runningLevel();
    return level ? level->getID() : "";
}

Ref<Sprite> App::levelView() {
    const auto level = runningLevel();
    return level ? level->getViewComponent() : nullptr;
}

bool App::runUntilLevel(std::string_view id, Milliseconds limit) {
    return runUntil([&] { return currentLevel() == id; }, limit);
}

void App::goTo(std::string_view id) {
    engine::GameEngineFacade::getInstance().displayLevel(id);
    // If the level with this id is already the current one, the condition can hold at once, before
    // the new showing has begun.
    if (!runUntilLevel(id)) {
        throw Error(fmt::format("The level[{}] did not start", id));
    }
}

void App::setActive(bool active) {
    Device::getInstance().setActive(active);
}

std::vector<Ref<DisplayObject>> App::findAll(std::string_view path) {
    // The dot in front makes whole names match: "icon" finds ".menu.icon" but not ".menu.bigicon".
    const std::string ending = "." + std::string(path);
    std::vector<Ref<DisplayObject>> found;
    visitVisible(stage(), "", [&](const Ref<DisplayObject>& object, const std::string& objectPath) {
        if (objectPath.ends_with(ending)) {
            found.push_back(object);
        }
    });
    return found;
}

Ref<DisplayObject> App::find(std::string_view path) {
    const auto found = findAll(path);
    // Children are visited from back to front, so of several matches the last, and thus the
    // frontmost, is taken.
    return found.empty() ? nullptr : found.back();
}

void App::tapWhenReady(std::string_view path, Milliseconds limit) {
    std::optional<Point> point;
    const auto isReachable = [&] {
        // Looked up anew on each try, because the object may appear or be replaced during the
        // wait.
        const auto object = find(path);
        point = object ? reachablePoint(object) : std::nullopt;
        return point.has_value();
    };
    if (!runUntil(isReachable, limit) || !point) {
        throw Error(fmt::format("No tap ever reached [{}]", path));
    }
    tap(*point);
}

std::vector<std::string> App::textsShown() {
    std::vector<std::string> texts;
    visitVisible(stage(), "", [&](const Ref<DisplayObject>& object, const std::string&) {
        if (const auto field = refCast<TextField>(object)) {
            texts.push_back(field->text());
        }
    });
    return texts;
}

} // namespace zorbel::test
