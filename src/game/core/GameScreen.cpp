/*
 * Takes a screen through a fixed life cycle and leaves what differs to virtual hooks. `init`
 * builds the scene before `setUp` works on it, `start` begins play, and `destroy` takes both
 * apart. `GameLevel` fills these hooks with the counting, scoring and reporting of a visit, and
 * passes narrower hooks on to the concrete levels. Notifications get through only once the screen
 * is initialized.
 */
#include "game/core/GameScreen.h"

#include "analytics/monitor/AppMonitor.h"
#include "analytics/statistics/GameDataHelper.h"
#include "analytics/tracking/GameTracker.h"
#include "assets/loaders/manager/AssetManager.h"
#include "engine/Document.h"
#include "engine/GameEngineFacade.h"
#include "engine/model/LevelManagerProxy.h"
#include "foundation/helpers/ArrayHelpers.h"
#include "foundation/helpers/MovieClipHelpers.h"
#include "game/core/GameHelper.h"
#include "game/core/LogicConsts.h"
#include "game/core/SoundIDs.h"
#include "platform/display/Stage.h"
#include "sound/SoundManager.h"
#include "ui/back/BackButton.h"

#include <numeric>

namespace zorbel::game {

using namespace platform;
using namespace foundation;
using analytics::AppMonitor;
using analytics::GameDataHelper;
using engine::GameEngineFacade;
using ui::BackButton;

Xml LevelProxy::getLogicXML() const {
    return getXML(GameEngineConsts::LEVEL_XML_LOGIC);
}

GameScreen::GameScreen(std::string_view id, std::string_view folder, Ref<Sprite> view)
    : AbstractLevelMediator(id, std::move(view)), _xmlFolder(fmt::format("levels/{}/xml/", folder)) {}

void GameScreen::init(const Arguments& /*arguments*/) {
    buildScene();
    setUp();
    loadPackageSounds(soundPackageId());
    addBackButton();
    // Called by hand because the listener below reports only later resizes. It needs the button's
    // clip and the anchors, so both must exist by now.
    fitToStage();
    Stage::getInstance().addEventListener(Event::RESIZE, this, &GameScreen::fitToStage);
    levelInitialized();
}

void GameScreen::start() {
    _backBtn->start();
    begin();
}

void GameScreen::sleep() {
    onSleep();
    _backBtn->sleep();
    _scene.actionPlayer->sleep();
}

void GameScreen::wakeup() {
    onWakeup();
    _backBtn->wakeup();
    _scene.actionPlayer->wakeup();
}

void GameScreen::destroy() {
    Stage::getInstance().removeEventListener(Event::RESIZE, this, &GameScreen::fitToStage);
    // A voice that is stopped reports its end, so whoever waits for one goes first.
    _voice->forget();
    tearDown();
    _soundManager->stopVoice();
    _soundManager->stopSFX();
    dispose(_backBtn);
    dispose(_scene.actionPlayer);
    // Emptied last, since the steps above still use the scene. Without anchors, `fitToStage` does
    // nothing.
    _scene = {};
}

std::vector<std::string_view> GameScreen::listNotificationInterests() const {
    auto interests = ownInterests();
    // Added for every screen, and handled by `onBack`; a subclass never receives it in
    // `onNotification`.
    interests.push_back(BackButton::BACK);
    return interests;
}

void GameScreen::handleNotification(const Notification& notification) {
    if (!getIsInitialized()) {
        return;
    }
    // While the screen is being left only the back button is ignored. Other notifications still
    // reach the subclass, which has to ask `isLeaving` itself where that matters.
    if (notification.name != BackButton::BACK) {
        onNotification(notification);
    } else if (!isLeaving()) {
        onBack();
    }
}

bool GameScreen::isLeaving() const {
    // No flag is kept here: the screen is leaving exactly while the level manager holds this very
    // object as its old mediator.
    return GameEngineFacade::getInstance().levelManagerProxy()->oldLevelMediator().get() == this;
}

void GameScreen::leaveFor(std::string_view levelId, std::string_view transitionCollectionId) {
    if (!isLeaving()) {
        displayLevel(levelId, transitionCollectionId);
    }
}

const std::string& GameScreen::language() const {
    return _assetManager->getLocale();
}

void GameScreen::buildScene() {
    const auto proxy = refCast<LevelProxy>(_levelProxy);
    const Xml actions = proxy->getActionXML();
    _scene = {mainMC(), proxy->getLogicXML(), create<actions::ActionPlayer>(), create<Anchors>()};
    // Checked before anything is put on display, so a missing file ends `init` with an error that
    // names the folder.
    if (!actions || !_scene.logic) {
        throw Error(fmt::format("The logic file or the action file in [{}] has not loaded", _xmlFolder));
    }
    MovieClipHelpers::stopRecursive(_scene.graphics);
    _levelViewComponent->addChild(_scene.graphics);
    // The background is optional; a movie without a "bg" member is accepted.
    if (const auto background = _scene.graphics->member("bg")) {
        background->setCacheAsBitmap(true);
    }
    actions::ActionDefaults defaults;
    defaults.baseClip = _scene.graphics;
    defaults.soundManager = _soundManager;
    defaults.soundEnqueuer = GameEngineFacade::getInstance().soundEnqueuer();
    _scene.actionPlayer->setDefaults(std::move(defaults));
    _scene.actionPlayer->parseXML(actions);
}

void GameScreen::addBackButton() {
    const auto clip = createLibraryClip("back_btn");
    _backBtn = create<BackButton>();
    _backBtn->init(clip);
    _backClip = clip;
    // The clip hangs on the stage and not in the screen's movie, so it takes no scale from the
    // movie and `fitToStage` has to set it.
    Stage::getInstance().addChild(clip);
}

void GameScreen::fitToStage() {
    constexpr double BACK_BUTTON_SCALE = 0.75;

    if (const auto clip = _backClip.lock(); clip && _scene.anchors) {
        clip->setScale(engine::Document::appScale() * BACK_BUTTON_SCALE);
        _scene.anchors->follow();
    }
}

GameLevel::GameLevel(int number, std::string_view id, Ref<Sprite> view)
    : GameScreen(id, numbered("level", number), std::move(view)), _number(number) {}

std::vector<int> GameLevel::drawTargets(int highest) {
    std::vector<int> targets(highest);
    // Fills in 1, 2, 3 and so on, so each number occurs exactly once after the shuffle.
    std::iota(targets.begin(), targets.end(), 1);
    return ArrayHelpers::arrayShuffle(targets);
}

void GameLevel::countAnswers(int right, int wrong) {
    _answers += right + wrong;
    _mistakes += wrong;
}

std::string_view GameLevel::judgeVisit() {
    constexpr int ANSWERS_PER_MISTAKE = 5;

    // One mistake in five answers is allowed: of 10 answers, 2 mistakes win (10 <= 10) and 3 lose
    // (15 > 10). Multiplying avoids both rounding and a division by zero, and a visit without
    // answers counts as won.
    const bool won = _mistakes * ANSWERS_PER_MISTAKE <= _answers;
    GameDataHelper::getInstance().endTrackLevel(_number, won);
    if (won) {
        GameHelper::getInstance().setLevelSuccess(language(), true, _number);
        report(AppMonitor::LEVEL_SUCCESS, AppMonitor::LEVEL_SUCCESS_VALUE);
    } else {
        report(AppMonitor::LEVEL_FAIL, AppMonitor::LEVEL_FAIL_VALUE);
    }
    // Asked after the win is recorded, because the outro depends on it. A failed replay of a level
    // won earlier still gets an outro for a won level, as the old win stands.
    return GameHelper::getInstance().getOutro(_number);
}

void GameLevel::returnToMap() {
    leaveFor(LogicConsts::INTRO_LEVEL);
}

void GameLevel::setUp() {
    auto& progress = GameHelper::getInstance();
    _currentRunIndex = 1;
    _answers = _mistakes = 0;
    // Asked before this visit is counted, so counts of 0 and 1 both give the tutorial and make the
    // first two visits a beginner's. `begin` asks again after the counting, when the second visit
    // stands at 2 and gets the ordinary intro.
    setUpPlay(progress.getIntroForLevel(_number) == SoundIDs::LEVEL_TUTORIAL);
    progress.setLevel(_number);
    progress.increaseLevelSessionCount(language(), _number);
}

void GameLevel::begin() {
    report(AppMonitor::LEVEL_STARTED, AppMonitor::LEVEL_STARTED_VALUE);
    GameDataHelper::getInstance().startTrackLevel(_number);
    beginPlay(GameHelper::getInstance().getIntroForLevel(_number));
}

void GameLevel::tearDown() {
    tearDownPlay();
    unregisterPackageSounds(soundPackageId());
}

void GameLevel::onBack() {
    GameEngineFacade::getInstance().levelManagerProxy()->goBack();
}

void GameLevel::report(std::string_view action, int value) const {
    analytics::GameTracker::getInstance().trackCustomEventWithCategory(numbered("Level ", _number), action, "", value);
}

} // namespace zorbel::game
