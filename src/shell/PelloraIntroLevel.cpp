/*
 * Builds the level in stages: `init` settles the language, parses the matching data and requests a
 * copy of the movie, `CLONE_ASSETS_COMPLETE` leads to `build`, and a posted call ends the set-up.
 * Without a usable language, `_menu` and `_actionPlayer` stay null, which is why they are tested
 * before use. Once initialized, the level passes notifications on to its screens, menu, language
 * switch and rating prompt. `destroy` takes the built parts down again, while the language switch,
 * rating prompt and still art last as long as the mediator and serve the next visit.
 */
#include "shell/PelloraIntroLevel.h"

#include "actions/ActionPlayer.h"
#include "assets/loaders/manager/AssetManager.h"
#include "engine/Document.h"
#include "engine/GameEngineFacade.h"
#include "engine/model/LevelManagerProxy.h"
#include "engine/preloader/OxelPreloader.h"
#include "foundation/consts/GameEngineConsts.h"
#include "foundation/helpers/MovieClipHelpers.h"
#include "platform/display/Bitmap.h"
#include "platform/display/MovieClip.h"
#include "platform/display/Stage.h"
#include "platform/display/TextField.h"
#include "shell/helper/BitmapHelper.h"
#include "shell/managers/HorizontalSwipeManager.h"
#include "shell/managers/LanguageSwitch.h"
#include "shell/managers/RatingPrompt.h"
#include "shell/managers/ScreensManager.h"
#include "shell/proxy/PelloraIntroLevelProxy.h"
#include "shell/views/MenuButtonsView.h"
#include "sound/SoundManager.h"
#include "ui/popups/ParentalPopup.h"
#include "ui/popups/PopupManager.h"

#include <algorithm>

namespace zorbel::shell {

using namespace platform;
using namespace foundation;
using namespace foundation::MovieClipHelpers;
using engine::GameEngineFacade;
using GameEngineConsts::GLOBAL_PACKAGE_NAME;

namespace {

constexpr std::string_view MAIN_MOVIE = "mainMC";
constexpr std::string_view DEFAULT_LOCALE = "ro";
constexpr std::array STILL_ART{"back", "branding_block_1", "branding_block_2", "branding_block_3", "fence_mc"};

/// A 0 keeps what the object has.
void applyPlacing(DisplayObject& object, const Placing& placing) {
    // With a placing of x 0 and y 40, an object at (5, 5) ends at (5, 40). Content therefore
    // cannot be moved to coordinate 0 from elsewhere by its placing.
    if (placing.width != 0) {
        object.setWidth(placing.width);
    }
    if (placing.height != 0) {
        object.setHeight(placing.height);
    }
    object.setPosition({placing.x != 0 ? placing.x : object.x(), placing.y != 0 ? placing.y : object.y()});
}

} // namespace

PelloraIntroLevel::Edition& PelloraIntroLevel::edition() {
    return instance<Edition>();
}

std::string PelloraIntroLevel::text(std::string_view id) {
    return GameEngineFacade::getInstance().localizationManager()->getText(id, LEVEL_NAME);
}

// The base class is constructed before the members, so its `_assetManager` can already be handed
// to the language switch.
PelloraIntroLevel::PelloraIntroLevel(Ref<Sprite> view)
    : AbstractLevelMediator(LEVEL_NAME, std::move(view)), _languageSwitch(create<LanguageSwitch>(_assetManager)),
      _ratingPrompt(create<RatingPrompt>()), _stillArt(create<StillArt>()) {}

Ref<engine::AbstractLevelProxy> PelloraIntroLevel::createProxy() {
    _proxy = create<PelloraIntroLevelProxy>(LEVEL_NAME);
    return _proxy;
}

void PelloraIntroLevel::init(const Arguments& /*arguments*/) {
    _mainMC.reset(); // the loaded movie, which is only ever copied
    // Kept in a member because `build` runs later and must take the same branch as the parsing
    // here.
    _isLanguageReady = prepareLanguage();
    if (_isLanguageReady) {
        _proxy->parseData();
    } else {
        _proxy->parsePlaceholders();
    }
    // Comes last, because `build` reads the parsed data as soon as the copy is reported.
    _proxy->cloneAssets({std::string(MAIN_MOVIE)});
}

bool PelloraIntroLevel::prepareLanguage() {
    const auto texts = GameEngineFacade::getInstance().localizationManager();
    // Done while no locale is set, so a later visit leaves the offered languages and the default
    // as they are.
    if (texts->getLocale().empty()) {
        const auto languages = _assetManager->getExtensionsAvailableLanguages();
        texts->setAvailableLocales(languages);
        if (std::ranges::count(languages, DEFAULT_LOCALE) > 0) { // a device without packs offers only its own language
            texts->setDefaultLocale(DEFAULT_LOCALE);
        }
    }
    // The asset manager knows the chosen language, while `texts` holds the one whose texts are
    // shown. The rest of this method brings the second in line with the first, or gives the choice
    // up.
    const std::string locale = _assetManager->getLocale();
    if (locale.empty()) {
        return false;
    }
    // Kept, such a language would sit on an "active" brick that leads nowhere, and every other brick would need the
    // parental gate, whose words are in that very language.
    if (!_assetManager->getExtensionsDownloaded(locale + "_core") || !_proxy->hasTexts()) {
        _logger->warning("The language [{}] is not installed, or its texts cannot be read", locale);
        _languageSwitch->abandonLanguage();
        return false;
    }
    texts->setLocale(locale);
    for (const Xml& file : _proxy->getTextFiles()) {
        texts->setLocaleTextsFromXML(file);
    }
    return true;
}

void PelloraIntroLevel::build() {
    _mainMC = _proxy->getCloneMC(MAIN_MOVIE);
    // The offset is (1280 - 1350) / 2 = -35, so the movie reaches 35 units beyond the design on
    // either side.
    _mainMC->setX((APP_WIDTH - MOVIE_WIDTH) / 2);
    gotoAndStopRecursive(_mainMC);
    _levelViewComponent->addChild(_mainMC);
    _screens = create<ScreensManager>();
    // An exception from the set-up ends as a failed level instead of reaching the sender of the
    // notification. The return then keeps the resize listener and the posted `levelInitialized`
    // from being added.
    try {
        if (_isLanguageReady) {
            buildFull();
        } else {
            buildLanguageOnly();
        }
        // Called directly for the first layout, since the listener below hears only later changes
        // of the stage.
        arrangeGraphics();
    } catch (const std::exception& error) {
        levelFailed(error.what());
        return;
    }
    Stage::getInstance().addEventListener(Event::RESIZE, this, &PelloraIntroLevel::arrangeGraphics);
    // In its turn after the flattening of the still art.
    _setUpEnd = post(weakCallback(this, &PelloraIntroLevel::levelInitialized));
}

void PelloraIntroLevel::buildFull() {
    // Comes first because the screens and the menu are both handed this player.
    createActionPlayer();
    registerSounds();
    _screens->init(_mainMC, _actionPlayer, *_proxy);
    fillTexts();
    fillPlaceholders();
    // The still art notes each clip's children at this moment and restores just those before it
    // draws. Texts and placeholders must be in place by now, as a child added to such a clip later
    // would be dropped.
    for (const auto* path : STILL_ART) {
        _stillArt->add(extract<DisplayObjectContainer>(_mainMC, path));
    }
    _menu = create<MenuButtonsView>();
    _menu->init(_mainMC, _actionPlayer, _proxy->getLocalizablesData());
}

// Goes without the action player, sounds, texts, still art and menu. The placeholders it fills are
// those that `init` had parsed by `parsePlaceholders`.
void PelloraIntroLevel::buildLanguageOnly() {
    _screens->nolangInit(_mainMC);
    fillPlaceholders();
}

void PelloraIntroLevel::createActionPlayer() {
    _actionPlayer = create<actions::ActionPlayer>();
    _actionPlayer->setDefaults({.baseClip = _mainMC,
                                .soundManager = _soundManager,
                                .applicationDomain = engine::Document::appDom(),
                                .soundEnqueuer = GameEngineFacade::getInstance().soundEnqueuer(),
                                .soundSyncManager = nullptr});
    _actionPlayer->parseXML(_proxy->getXML("actions"));
}

void PelloraIntroLevel::registerSounds() {
    // Must precede both loads below, or it would wipe out what they register.
    _soundManager->clearRegisteredSounds();
    loadPackageSounds(PACKAGE_ID);
    // An `Error` from the shared package is logged and the level goes on without those sounds. One
    // from the level's own package above is not caught here, so it fails the level in `build`.
    try {
        loadPackageSounds(GLOBAL_PACKAGE_NAME);
    } catch (const Error& error) {
        _logger->fatal("Sound missing: {}", error.what());
    }
}

void PelloraIntroLevel::fillTexts() {
    for (const auto& localizable : _proxy->getLocalizablesData()) {
        const std::string_view path = localizable.path;
        // The last dot parts the field from its holder: "a.b.c" looks for the field "c" in the
        // clip "a.b", while a plain "c" is looked for in the movie itself.
        const auto dot = path.rfind('.');
        const bool isNested = dot != std::string_view::npos;
        const auto holder = isNested ? extract<DisplayObjectContainer>(_mainMC, path.substr(0, dot)) : _mainMC;
        // An entry without a matching text field is passed over without a log line.
        if (const auto field = holder->member<TextField>(isNested ? path.substr(dot + 1) : path)) {
            field->setHtmlText(text(localizable.localeTextId));
        }
    }
}

void PelloraIntroLevel::fillPlaceholders() {
    for (const auto& placeholder : _proxy->getPhData()) {
        const auto holder = extract<DisplayObjectContainer>(_mainMC, placeholder.path);
        // The holder is emptied before its content is known, so an asset that failed leaves a
        // blank spot and not the movie's own art. The loop goes on, and the other placeholders are
        // still filled.
        holder->removeChildren();
        if (const auto content = contentFor(placeholder)) {
            applyPlacing(*content, placeholder.placing);
            holder->addChild(content);
        } else {
            _logger->error("The asset [{}] for [{}] has not loaded", placeholder.assetId, placeholder.path);
        }
    }
}

Ref<DisplayObject> PelloraIntroLevel::contentFor(const PlaceholderData& placeholder) const {
    const auto content = _assetManager->getContent(placeholder.assetId, GLOBAL_PACKAGE_NAME);
    // A clip is passed on as the object that the asset manager gives.
    if (placeholder.assetType == PelloraIntroLevelProxy::PLACEHOLDER_TYPE_CLIP) {
        return assets::objectOf<DisplayObject>(content);
    }
    const auto picture = assets::objectOf<Bitmap>(content);
    // The cloned pixels belong to the new bitmap alone, so changing or disposing them leaves the
    // loaded asset intact. Null tells `fillPlaceholders` that there is no such picture.
    return picture ? create<Bitmap>(picture->bitmapData()->clone()) : nullptr;
}

void PelloraIntroLevel::arrangeGraphics() {
    if (!_mainMC) {
        return;
    }
    // With a scale of 1.5 on a stage 2048 wide, the design takes up 1920 and the view moves right
    // by 64. On a narrower stage the offset is negative, and both sides are cut equally.
    if (const double scale = edition().specialAppScale; scale != 0) {
        _levelViewComponent->setScale(scale);
        _levelViewComponent->setX((Stage::getInstance().stageWidth() - APP_WIDTH * scale) / 2);
    }
    engine::LoadingScreen::placeBranding(_mainMC);
    if (_menu) {
        _menu->arrange();
    }
}

void PelloraIntroLevel::start() {
    _soundManager->playAmbience("ambience", {.stopSamePrioritySound = false, .loops = 0, .overrideSame = false});
    if (_menu) {
        _menu->start();
    }
    _screens->start();
}

void PelloraIntroLevel::sleep() {
    // On a visit without a language the first two entries are null.
    IRunnableHelpers::sleep(std::array<Ref<Object>, 3>{_actionPlayer, _menu, _screens});
}

void PelloraIntroLevel::wakeup() {
    IRunnableHelpers::wakeup(std::array<Ref<Object>, 3>{_actionPlayer, _menu, _screens});
}

void PelloraIntroLevel::destroy() {
    // A level destroyed between `build` and the posted call would otherwise still be reported as
    // initialized.
    _setUpEnd.cancel();
    Stage::getInstance().removeEventListeners(this);
    // The views go before the bitmaps and the package that they use.
    IRunnableHelpers::destroy(std::array<Ref<Object>, 4>{std::exchange(_actionPlayer, nullptr),
                                                         std::exchange(_screens, nullptr),
                                                         std::exchange(_menu, nullptr), _stillArt});
    // The member is cleared first, so `arrangeGraphics` finds no movie from here on. The clip is
    // stopped as well as removed, since something else may still hold it.
    if (const auto clip = std::exchange(_mainMC, nullptr)) {
        removeFromParent(clip);
        gotoAndStopRecursive(clip);
    }
    _proxy->dropClones();
    // A tap in the shell's last moment may have opened the gate, which would stand on in the old language.
    ui::PopupManager::getInstance().close(ui::ParentalPopup::NAME);
    const auto levels = GameEngineFacade::getInstance().levelManagerProxy();
    // When the coming level is this same mediator, the package stays loaded for the visit that
    // follows. Without a level manager nothing is unloaded either.
    if (levels && levels->newLevelMediator().get() != this) {
        unload();
    }
}

std::vector<std::string_view> PelloraIntroLevel::listNotificationInterests() const {
    return {CLONE_ASSETS_COMPLETE,  HorizontalSwipeManager::NOTIF_CLICK,      NOTIF_SWITCH_SCREEN, NOTIF_SWITCH_LANG,
            NOTIF_TRANSITION_ENDED, ui::ParentalPopup::POPUP_PARENTAL_CLOSED, NOTIF_RATE_US};
}

void PelloraIntroLevel::handleNotification(const Notification& notification) {
    const auto& [name, body, type] = notification;
    // Until the set-up has ended, the finished copy is the one notification heard. It must also
    // arrive while initialization is under way, so a late one builds nothing, and taps or screen
    // switches cannot reach screens that do not exist yet.
    if (!getIsInitialized()) {
        if (name == CLONE_ASSETS_COMPLETE && getIsInitializing()) {
            build();
        }
    } else if (const auto* point = body.unbox<Point>(); point && name == HorizontalSwipeManager::NOTIF_CLICK) {
        _screens->swipeClickReceived(*point);
    } else if (name == NOTIF_SWITCH_SCREEN) {
        _screens->switchToScreen(body.toText());
    } else if (name == NOTIF_SWITCH_LANG) {
        _languageSwitch->switchLanguage(body.toText());
    } else if (name == NOTIF_RATE_US) {
        rateApp();
    } else if (name == NOTIF_TRANSITION_ENDED && _menu) {
        _menu->wakeup();
    } else if (name == ui::ParentalPopup::POPUP_PARENTAL_CLOSED && _menu) {
        _menu->goToHomePage();
    }
}

void PelloraIntroLevel::rateApp() {
    // The answer may come after the mediator is gone, which the weak callback covers, or after
    // `destroy` has dropped the screens, which the test inside covers.
    _ratingPrompt->show(weakCallback(this, [](PelloraIntroLevel& self, const std::string& message) {
        if (self._screens) {
            self._screens->setMessageIntoScreen(message, RATE_SCREEN);
        }
    }));
}

} // namespace zorbel::shell
