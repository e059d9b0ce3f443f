/*
 * Plays the page's intro and makes each button live as soon as its clip turns up on the main
 * timeline. start switches on a watch that calls watchIntro once a frame; it stops clips at their
 * last frame and sets up new buttons until the intro and the parts' own animations are over.
 * Clicks come back through onElementEvent, which opens either the intro level or a store page.
 * _elements holds the buttons already set up, and _isArriving tells whether the watch is still
 * needed. init must come before start, since it creates the action player that the buttons are
 * given.
 */
#include "splash/SplashLevelMediator.h"

#include "actions/ActionPlayer.h"
#include "actions/EnterFrameBeacon.h"
#include "assets/loaders/manager/AssetManager.h"
#include "assets/locale/LocalizationManager.h"
#include "engine/Document.h"
#include "foundation/consts/GameEngineConsts.h"
#include "foundation/helpers/IRunnableHelpers.h"
#include "foundation/helpers/MovieClipHelpers.h"
#include "foundation/settings/Settings.h"
#include "game/core/LogicConsts.h"
#include "platform/core/Text.h"
#include "platform/device/Device.h"
#include "platform/display/Bitmap.h"
#include "platform/display/MovieClip.h"
#include "platform/display/Stage.h"
#include "platform/display/TextField.h"
#include "sound/SoundManager.h"

namespace zorbel::splash {

using namespace platform;
using namespace foundation;
using namespace foundation::MovieClipHelpers;
using GameEngineConsts::GLOBAL_PACKAGE_NAME;

namespace {

constexpr std::string_view TITLE_TEXT = "AplicationName";
constexpr double ICON_SCALE = 0.25;
/// The more-games button is a tab that rises from the stage's bottom edge.
constexpr double TAB_SHARE_SHOWN = 0.9;

bool isAtEnd(const MovieClip& clip) {
    return clip.currentFrame() == clip.totalFrames();
}

/// Nothing opens for a key without a page.
void openStorePage(std::string_view key) {
    const auto& settings = Settings::current();
    const auto& links = engine::Document::ios() ? settings.iosStoreLinks : settings.androidStoreLinks;
    if (const auto link = links.find(key); link != links.end()) {
        Device::getInstance().openUrl(link->second);
    }
}

} // namespace

void SplashLevelMediator::init(const Arguments& /*arguments*/) {
    _language = toUpperCase(_assetManager->getLocale());
    mainMC()->gotoAndStop(1);
    _levelViewComponent->addChild(_mainMC);
    _actionPlayer = create<actions::ActionPlayer>();
    loadPackageSounds(_levelProxy->packageId() + ".main");
    levelInitialized();
}

void SplashLevelMediator::start() {
    loadPackageSounds(std::string(GLOBAL_PACKAGE_NAME) + ".SFX");
    _soundManager->playAmbience("ambience", {.stopSamePrioritySound = false, .loops = 0, .overrideSame = false});
    _soundManager->playSFX("swoosh");
    _mainMC->gotoAndPlay(1);
    _isArriving = true;
    setWatching(true);
}

void SplashLevelMediator::sleep() {
    setWatching(false);
    IRunnableHelpers::sleep(_elements);
}

void SplashLevelMediator::wakeup() {
    // The watch resumes only if the intro was still going on; once all is in place, waking up
    // leaves it off.
    setWatching(_isArriving);
    IRunnableHelpers::wakeup(_elements);
}

void SplashLevelMediator::destroy() {
    // Cleared first, so that neither a late watchIntro call nor a later wakeup takes up the watch
    // again.
    _isArriving = false;
    setWatching(false);
    // The elements go before the player, because an element's destroy unregisters from that player
    // the actions it made itself.
    IRunnableHelpers::destroy(std::exchange(_elements, {}));
    if (const auto player = std::exchange(_actionPlayer, nullptr)) {
        player->destroy();
    }
    if (_mainMC) {
        _mainMC->gotoAndStop(1);
    }
}

void SplashLevelMediator::setWatching(bool watching) {
    auto& frames = actions::EnterFrameBeacon::getInstance();
    if (watching) {
        frames.addCallback(this, &SplashLevelMediator::watchIntro);
    } else {
        frames.removeCallback(this, &SplashLevelMediator::watchIntro);
    }
}

void SplashLevelMediator::watchIntro() {
    if (!_isArriving) {
        return;
    }
    const bool isIntroOver = isAtEnd(*_mainMC);
    if (isIntroOver) {
        _mainMC->stop();
    }
    // Kept in a variable of its own rather than inside the condition below, where short-circuiting
    // would leave finished parts running until the intro ends.
    const bool arePartsInPlace = stopFinishedParts();
    // Runs on the last frame too, so a button that first appears there is set up before the watch
    // is switched off.
    setUpButtons();
    if (isIntroOver && arePartsInPlace) {
        _isArriving = false;
        setWatching(false);
    }
}

bool SplashLevelMediator::stopFinishedParts() {
    bool allFinished = true;
    for (const auto name : BUTTON_ANIMS) {
        // A part that is not on the timeline at this moment does not count as unfinished. With
        // none of them present the result is true, which is why watchIntro also asks for the end
        // of the intro itself.
        if (const auto part = _mainMC->member<MovieClip>(name); part && isAtEnd(*part)) {
            part->stop();
        } else if (part) {
            allFinished = false;
        }
    }
    return allFinished;
}

void SplashLevelMediator::setUpButtons() {
    for (const auto name : BUTTONS) {
        const auto part = _mainMC->member<MovieClip>(name);
        // This runs on each watched frame, and the entry in _elements is what keeps a button from
        // being set up twice.
        if (!part || _elements.contains(name)) {
            continue;
        }
        if (name == BTN_MORE_GAMES) {
            setUpMoreGames(part);
        } else if (name == BTN_PLAY) {
            showLanguage(extract<MovieClip>(part, "text_btn"));
            addElement(name, part, /*hasLooks=*/true);
        } else {
            addElement(name, part, /*hasLooks=*/false);
        }
        // The element has been added by now, so the block takes taps even if filling it fails, and
        // the filling is not tried again on the next frame.
        if (name == ICON_MC) {
            setUpIconBlock(part);
        }
    }
}

void SplashLevelMediator::setUpMoreGames(const Ref<MovieClip>& button) {
    const auto tab = extract<MovieClip>(button, "more_from_pello");
    const auto label = extract<MovieClip>(tab, "text_btn_more");
    showLanguage(label);
    const std::string title = text(TITLE_TEXT);
    // The title is appended only where the label's text does not contain it yet, so it never shows
    // twice.
    if (const auto field = label->member<TextField>("tf"); field && !contains(field->text(), title)) {
        field->setHtmlText(field->htmlText() + " " + title);
    }
    // The stage's height is in global coordinates, while the button is placed in those of the main
    // clip, which may be moved or scaled.
    const double stageBottom = _mainMC->globalToLocal({0, 1.0 * Stage::getInstance().stageHeight()}).y;
    const Rectangle box = button->bounds();
    // With a bottom of 600, a box.y of -10 and a height of 100, y becomes 600 + 10 - 90 = 520. The
    // top edge then lies at 510, and 90 of the 100 units stay in view.
    button->setY(stageBottom - box.y - TAB_SHARE_SHOWN * box.height);
    button->setVisible(true);
    // The inner tab takes the taps and carries the looks, but it is stored under the outer
    // button's name, the one setUpButtons looks for.
    addElement(BTN_MORE_GAMES, tab, /*hasLooks=*/true);
}

// The handler covers the whole body: an Error is logged and goes no further, so the intro carries
// on. Steps done before it stay done; with no icon loaded, for instance, the three texts are
// already set.
void SplashLevelMediator::setUpIconBlock(const Ref<MovieClip>& block) try {
    const std::string title = toUpperCase(text(TITLE_TEXT));
    const std::string notice = text("AplicationMoveDescription");
    const std::string description = text("AplicationDescription");
    _logger->debug("------------------------------------- Settting title to:{}", title);
    _logger->debug("------------------------------------- Settting move to:{}", notice);
    _logger->debug("------------------------------------- Settting descr to:{}", description);
    extract<TextField>(block, "title")->setHtmlText(title);
    extract<TextField>(block, "subtitle.subtitle")->setHtmlText(description);
    extract<TextField>(block, "text.text")->setHtmlText(notice);

    const auto appIcon = assets::objectOf<Bitmap>(_assetManager->getContent("icon", GLOBAL_PACKAGE_NAME));
    if (!appIcon) {
        throw Error("The app's icon has not loaded");
    }
    // The pixels are cloned, so this bitmap does not share its data with the loaded asset.
    const auto copy = create<Bitmap>(appIcon->bitmapData()->clone());
    copy->setScale(ICON_SCALE);
    const auto holder = extract<Sprite>(block, "placeholder_icon");
    holder->removeChildren();
    holder->addChild(copy);
} catch (const Error& error) {
    _logger->fatal("Error ---------> 0 ---------> {}", error.what());
}

void SplashLevelMediator::showLanguage(const Ref<MovieClip>& label) const {
    // A label clip without a frame for the language shows its first frame.
    label->gotoAndStop(label->findFrame(_language).value_or(1));
}

void SplashLevelMediator::addElement(std::string_view id, const Ref<MovieClip>& clip, bool hasLooks) {
    ui::InteractiveSettings settings{{"ID", std::string(id)}};
    settings.callback = weakCallback(this, &SplashLevelMediator::onElementEvent);
    if (hasLooks) {
        // The clip's own timeline must stand still, because from here on the element picks the
        // frames. The two attributes name the frame labels for rest and for the pointer being over
        // it; without an out look, a roll-out goes back to the idle one.
        clip->stop();
        settings.attributes.setAttribute("idle", "IDLE").setAttribute("over", "OVER");
    }
    const auto& element = _elements[id] = create<ui::AInteractive>();
    element->init(clip, settings, _actionPlayer);
    element->start();
}

void SplashLevelMediator::onElementEvent(const ui::AInteractiveEvent& event) {
    if (!event.isClick()) {
        return;
    }
    // The ids are the names given to addElement. The logo opens the page stored under "maker"; the
    // icon and the more-games tab open the one for the language, such as "DE".
    if (const auto& id = event.getAInteractive()->getID(); id == BTN_PLAY) {
        displayLevel(game::LogicConsts::INTRO_LEVEL, {}, /*dontPush=*/true);
    } else {
        openStorePage(id == LOGO ? "maker" : _language);
    }
}

std::string SplashLevelMediator::text(std::string_view id) const {
    assets::ModuleTexts texts;
    // The locale document is merged afresh at each call, so nothing is cached between two lookups.
    assets::mergeTexts(_assetManager->getXML("locale", GLOBAL_PACKAGE_NAME), texts);
    return texts[std::string(id)];
}

} // namespace zorbel::splash
