/*
 * Notes the screen id of each level as its mediator is created, then reports that screen when the
 * level starts. The account, the category and the ad rows come from the global logic file, chosen
 * by platform and language, so the platform must be set before that file is handled. The mediator
 * owns the proxy and forwards pointer releases to it, and a notification command hands it names
 * for levels without a screen id.
 */
#include "analytics/tracking/TrackedLevelManager.h"

#include "analytics/extensions/Extensions.h"
#include "analytics/tracking/TrackingConsts.h"
#include "assets/loaders/manager/AssetManager.h"
#include "assets/locale/LocalizationManager.h"
#include "engine/GameEngineFacade.h"
#include "platform/core/Numbers.h"
#include "platform/display/MouseEvent.h"
#include "platform/display/Stage.h"

#include <algorithm>

namespace zorbel::analytics {

using namespace platform;
using namespace TrackingConsts;

namespace {

// Stands in for the locale when the asset manager has none, so that an account can still be
// matched.
constexpr std::string_view FIRST_LANGUAGE = "ro";

} // namespace

// A refused platform leaves the old one in place. While it is empty, `createAccount` finds no
// account and `startNewLevel` reports nothing.
void TrackedLevelManagerProxy::setPlatform(std::string_view platform) {
    if (platform != PLATFORM_ANDROID && platform != PLATFORM_IOS) {
        _logger->error("Platform not supported!");
        return;
    }
    _platform = platform;
}

void TrackedLevelManagerProxy::setCurrentLevelName(const Value& name) {
    _currentLevelName = name.isTruthy() ? name.toText() : "";
}

// The screen id of the current level wins over the name set by notification, and that name counts
// only while there is a level.
std::string TrackedLevelManagerProxy::getLevelName() const {
    std::string name;
    if (const auto level = currentLevelMediator()) {
        const auto screen = getLevelNameFromLevelID(level->getID()).value_or("");
        name = screen.empty() ? _currentLevelName : screen;
    }
    return name.empty() ? "Transition" : name;
}

// A level that is known but has no screen id gives an empty string, not `nullopt`. The callers use
// `value_or("")` to treat both alike.
std::optional<std::string> TrackedLevelManagerProxy::getLevelNameFromLevelID(const std::string& levelId) const {
    const auto found = _screensByLevel.find(levelId);
    return found == _screensByLevel.end() ? std::nullopt : std::optional(found->second);
}

void TrackedLevelManagerProxy::trackGlobalClick(int stageWidth, int stageHeight, int x, int y) const {
    GameTracker::getInstance().trackGlobalClick(getLevelName(), stageWidth, stageHeight, x, y);
}

void TrackedLevelManagerProxy::startNewLevel() {
    // Keeps the proxy alive should the level's start lead to its release.
    const auto pinned = refTo(this);
    // Looked up first, since a level may leave from inside its own start.
    const auto level = newLevelMediator();
    const auto screen = level ? getLevelNameFromLevelID(level->getID()).value_or("") : "";
    // The level starts whether or not anything can be reported, so every early return has to come
    // after this.
    LevelManagerProxy::startNewLevel();
    if (screen.empty() || _platform.empty()) {
        return;
    }
    // The account is needed only for the analytics report; the ad report below goes out without
    // it.
    if (_account) {
        _logger->debug("Will track screen[{}]", screen);
        GameTracker::getInstance().startTrackLevel(screen);
    }
    reportToAdWords(screen);
}

// The two steps do not depend on each other: the ad rows are read even when no account is found.
void TrackedLevelManagerProxy::createAvailables() {
    LevelManagerProxy::createAvailables();
    createAccount();
    createAdWords();
}

TrackedLevelManagerProxy::Level TrackedLevelManagerProxy::createLevelMediator(const engine::ClassRegistry& classes,
                                                                              const Xml& element) {
    auto level = LevelManagerProxy::createLevelMediator(classes, element);
    // The screen id is noted here, while the XML element is at hand. A later element with the same
    // level id replaces the entry.
    _screensByLevel[level->getID()] = element.attribute("screenID");
    return level;
}

// The first row that matches both language and platform wins. With an empty locale on Android,
// that is the first one with language "ro" and platform "android".
void TrackedLevelManagerProxy::createAccount() {
    if (_platform.empty()) {
        _logger->error("No platform given!");
        return;
    }
    const std::string_view locale = _assetManager->getLocale();
    const auto language = locale.empty() ? FIRST_LANGUAGE : locale;
    const auto analytics = logicXML().child("analytics");
    const auto rows = analytics.children("analyticsAccount");
    const auto row = std::ranges::find_if(rows, [&](const Xml& candidate) {
        return candidate.attribute("language") == language && candidate.attribute("platform") == _platform;
    });
    // Without a row the tracker receives neither account nor category, and clicks stay untracked
    // unless an earlier call turned them on.
    if (row == rows.end()) {
        _logger->warning("There is no analytics account for [{}] on [{}]", language, _platform);
        return;
    }
    // An empty attribute becomes `nullopt`, because `GameTracker` sends the shared copy whenever
    // the optional holds a value.
    const auto& global = row->attribute("globalAccount");
    _account = {row->attribute("account"), row->attribute("appName"), row->attribute("appID"),
                global.empty() ? std::nullopt : std::optional(global)};
    GameTracker::getInstance().setAccount(*_account);
    GameTracker::getInstance().setCategory(analytics.attribute("category"));
    // Only the exact text "true" turns click tracking on; "TRUE" or "1" leaves it off.
    _tracksClicks = analytics.attribute("trackClick") == "true";
}

void TrackedLevelManagerProxy::createAdWords() {
    // Clearing first keeps rows of an earlier logic file from surviving. Of two rows with the same
    // screen and language, the later one stays.
    _adRows.clear();
    for (const auto& row : logicXML().children("adwordsRemarketing/screenToTrack")) {
        _adRows[{row.attribute("screenID"), row.attribute("language")}] = row;
    }
}

// The default locale of the engine's texts comes first; the asset manager's locale serves when
// there is no engine, no texts or no default.
std::string TrackedLevelManagerProxy::adLanguage() const {
    const auto engine = refCast<engine::GameEngineFacade>(Facade::current());
    const auto texts = engine ? engine->localizationManager() : nullptr;
    return texts && !texts->getDefaultLocale().empty() ? texts->getDefaultLocale() : _assetManager->getLocale();
}

void TrackedLevelManagerProxy::reportToAdWords(const std::string& screen) const {
    const auto found = _adRows.find({screen, adLanguage()});
    if (found == _adRows.end()) {
        return;
    }
    const Xml& row = found->second;
    // The extension is asked last, so that it is not woken while there is nothing to send.
    const auto canSend = [&](const std::string& kind) {
        return !row.attribute(kind + "Id").empty() && !row.attribute(kind + "Label").empty() && AdWords::isSupported();
    };
    // The platform forms the attribute names: on "android" this reads
    // "androidRemarketConversionId" and "androidRemarketConversionLabel". A row may lack them, and
    // then nothing is sent.
    if (const auto kind = _platform + "RemarketConversion"; canSend(kind)) {
        AdWords::remarket(row.attribute(kind + "Id"), row.attribute(kind + "Label"), screen);
    }
    // On iOS one row can send both a remarketing and a conversion report. The conversion value is
    // passed on even if empty, as only the id and label are checked.
    if (_platform == PLATFORM_IOS && canSend("iosConversion")) {
        AdWords::reportConversion(row.attribute("iosConversionId"), row.attribute("iosConversionLabel"),
                                  row.attribute("iosConversionValue"));
    }
}

void TrackedLevelManager::onCreate() {
    BaseLevelManagerMediator::onCreate();
    if (getViewComponent()->stage()) {
        listenToStage();
    } else {
        // The view may be created before it is on a stage, so listening then waits for its
        // arrival.
        getViewComponent()->addEventListener(Event::ADDED_TO_STAGE, this, &TrackedLevelManager::listenToStage);
    }
}

void TrackedLevelManager::onRegister() {
    facade().registerCommand<SetTrackedCurrentLevelNameCommand>(SET_CURRENT_LEVEL_NAME);
    BaseLevelManagerMediator::onRegister();
}

void TrackedLevelManager::initLevelManagerProxy() {
    // `TLZorbel` sets the platform through `getProxy()` right after creating the manager, so the
    // proxy has to exist by then. Both fields refer to the same object, this one with its full
    // type.
    _proxy = create<TrackedLevelManagerProxy>(_assetManager);
    _levelManagerProxy = _proxy;
}

void TrackedLevelManager::listenToStage() {
    // Runs straight from `onCreate` or as the listener itself; the removal keeps a later return to
    // the stage from running it again.
    getViewComponent()->removeEventListener(Event::ADDED_TO_STAGE, this, &TrackedLevelManager::listenToStage);
    Stage::getInstance().addEventListener(MouseEvent::MOUSE_UP, this, &TrackedLevelManager::onPointerUp);
}

// The first release that finds click tracking off takes the listener away, so later ones cost
// nothing.
void TrackedLevelManager::onPointerUp(MouseEvent& event) {
    auto& stage = Stage::getInstance();
    if (_proxy->willTrackGlobalClick()) {
        _proxy->trackGlobalClick(stage.stageWidth(), stage.stageHeight(), toInt(event.stageX()), toInt(event.stageY()));
    } else {
        stage.removeEventListener(MouseEvent::MOUSE_UP, this, &TrackedLevelManager::onPointerUp);
    }
}

void SetTrackedCurrentLevelNameCommand::execute(const Notification& notification) {
    // The notification is ignored while no such proxy is registered.
    if (const auto proxy = facade().retrieveProxy<TrackedLevelManagerProxy>(TrackedLevelManagerProxy::NAME)) {
        proxy->setCurrentLevelName(notification.body);
    }
}

} // namespace zorbel::analytics
