/*
 * Builds the menu from the slots of the main clip, and turns taps into screen switches and
 * selection animations. The localizables decide which slots become buttons; unwanted ones are
 * removed and the rest close the gaps. After init, start plays the opening action, and its
 * completion marks home as selected and wakes the buttons. A tap then goes through onClick and
 * activate, which looks up the destination, to select, which moves the highlight. The selected
 * index is the state that ties these steps together.
 */
#include "shell/views/MenuButtonsView.h"

#include "actions/ActionPlayer.h"
#include "assets/loaders/manager/AssetManager.h"
#include "engine/GameEngineFacade.h"
#include "foundation/helpers/MovieClipHelpers.h"
#include "platform/core/Text.h"
#include "platform/display/Stage.h"
#include "shell/PelloraIntroLevel.h"
#include "shell/consts/ActionConsts.h"
#include "shell/managers/ScreensManager.h"
#include "shell/proxy/PelloraIntroLevelProxy.h"
#include "ui/popups/ParentalPopup.h"

#include <algorithm>
#include <deque>

namespace zorbel::shell {

using namespace platform;
using namespace foundation::MovieClipHelpers;
using actions::ActionEvent;
using engine::GameEngineFacade;

namespace {

constexpr std::string_view ROW = "btn_group_mc";
constexpr std::string_view LANGUAGE_BUTTON = "lang";
constexpr actions::StartOptions AT_ONCE{.callLater = false, .stopIfRunning = true};

struct Destination {
    std::string_view buttonId;
    /// The number of the slot whose animations show the selection.
    int index;
    std::string_view screen;
};

// Home and the branding blocks share index 0, so going from one to another starts no selection
// animation. A button whose id is not listed here does nothing when tapped.
constexpr std::array<Destination, 8> DESTINATIONS{{
    {"home", 0, PelloraIntroLevel::PLAY_SCREEN},
    {MenuButtonsView::BTN_BRANDING1, 0, PelloraIntroLevel::PLAY_SCREEN},
    {MenuButtonsView::BTN_BRANDING2, 0, PelloraIntroLevel::PLAY_SCREEN},
    {MenuButtonsView::BTN_BRANDING3, 0, PelloraIntroLevel::PLAY_SCREEN},
    {"rating", 2, PelloraIntroLevel::RATE_SCREEN},
    {"credits", 3, PelloraIntroLevel::CREDITS_SCREEN},
    {"donation", 4, PelloraIntroLevel::DONATION_SCREEN},
    {LANGUAGE_BUTTON, 5, PelloraIntroLevel::LANG_SCREEN},
}};

bool isOffered(std::string_view buttonId) {
    if (buttonId == LANGUAGE_BUTTON) {
        // With a single language there is nothing to choose, so the button is left out.
        return GameEngineFacade::getInstance().assetManager()->getExtensionsAvailableLanguages().size() > 1;
    }
    return buttonId != "games" && buttonId != "app_list";
}

} // namespace

void MenuButtonsView::init(Ref<MovieClip> mainClip, Ref<actions::ActionPlayer> actionPlayer,
                           const std::vector<LocalizableData>& localizables) {
    _mainClip = std::move(mainClip);
    _actionPlayer = std::move(actionPlayer);
    _actionPlayer->addEventListener(ActionEvent::COMPLETE, this, &MenuButtonsView::onActionComplete);
    for (const auto block : {BTN_BRANDING1, BTN_BRANDING2, BTN_BRANDING3}) {
        addButton(block, block);
    }
    buildRow(localizables);
    // Comes after the row is built, because the row's width depends on which slots are left.
    arrange();
}

void MenuButtonsView::buildRow(const std::vector<LocalizableData>& localizables) {
    // The places of the slots met so far that no button has taken.
    std::deque<double> freePlaces;
    for (const auto& label : localizables) {
        if (!contains(label.path, "superbut")) {
            continue;
        }
        // Keeps the path up to its second dot, which is the slot: "btn_group_mc.superbut2.label"
        // gives "btn_group_mc.superbut2". A path with fewer dots is kept whole.
        const std::string path = label.path.substr(0, label.path.find('.', label.path.find('.') + 1));
        // The text id names the button: "credits_button_label" gives "credits".
        const std::string id = label.localeTextId.substr(0, label.localeTextId.find("_button_label"));
        const auto slot = extract(_mainClip, path);
        // Queued before the slot is judged, so an offered slot finds at least its own place. With
        // slots at 0, 100 and 200 and the second not offered, the first stays at 0, the second
        // leaves 100 in the queue, and the third moves to 100.
        freePlaces.push_back(slot->x());
        if (isOffered(id)) {
            addButton(id, path);
            slot->setX(freePlaces.front());
            freePlaces.pop_front();
        } else {
            removeFromParent(slot);
        }
    }
}

void MenuButtonsView::addButton(std::string_view id, std::string_view path) {
    const auto clip = extract<Sprite>(_mainClip, path);
    if (const auto icon = clip->member<MovieClip>("supericon")) {
        const auto& language = GameEngineFacade::getInstance().assetManager()->getLocale();
        // The language button shows the current locale, such as "DE"; the others have a frame
        // named after their id.
        icon->gotoAndStop(id == LANGUAGE_BUTTON ? toUpperCase(language) : std::string(id));
    }
    if (const auto alert = clip->member("alert")) {
        alert->setVisible(false);
    }
    _buttons.add(_mainClip, id, path, weakCallback(this, &MenuButtonsView::onClick));
}

void MenuButtonsView::arrange() {
    const auto row = extract(_mainClip, ROW);
    // The middle of the stage is converted to the main clip's coordinates, since the row is placed
    // inside that clip.
    const double middle = _mainClip->globalToLocal({Stage::getInstance().stageWidth() / 2.0, 0}).x;
    row->setX(middle - row->width() / 2);
}

void MenuButtonsView::start() {
    _actionPlayer->startAction(ActionConsts::DEPLOY_GROUP, AT_ONCE);
}

void MenuButtonsView::destroy() {
    // There is no player when init has not run.
    if (_actionPlayer) {
        _actionPlayer->removeEventListeners(this);
    }
    _buttons.destroy();
}

void MenuButtonsView::onActionComplete(const ActionEvent& event) {
    // The player also reports the end of the ascending and descending animations started by
    // select, which must not reset the selection.
    if (event.action()->getID() != ActionConsts::DEPLOY_GROUP) {
        return;
    }
    // The opening ends on home, even when a wake-up let a button be chosen before.
    _selectedIndex = 0;
    extract<MovieClip>(_mainClip, fmt::format("{}.superbut0", ROW))->gotoAndStop("stop_descent");
    wakeup();
    sendNotification(PelloraIntroLevel::NOTIF_INIT_PUSH);
}

void MenuButtonsView::onClick(const std::string& id) {
    // Taps during a screen transition are dropped, not queued. A call of goToHomePage skips this
    // check.
    if (!ScreensTransitionManager::inTransition()) {
        activate(id);
    }
}

void MenuButtonsView::activate(std::string_view id) {
    const auto* destination = std::ranges::find(DESTINATIONS, id, &Destination::buttonId);
    if (destination == DESTINATIONS.end()) {
        return;
    }
    if (destination->screen == PelloraIntroLevel::RATE_SCREEN) {
        // The rating button switches no screen from here: the request to rate is sent by the
        // callback given to the popup.
        ui::ParentalPopup::show(
            [] { GameEngineFacade::getInstance().sendNotification(PelloraIntroLevel::NOTIF_RATE_US); },
            PelloraIntroLevel::edition().specialAppScale);
    } else {
        sendNotification(PelloraIntroLevel::NOTIF_SWITCH_SCREEN, destination->screen);
    }
    select(destination->index);
}

void MenuButtonsView::select(int index) {
    // The new index is stored before the comparison, and an empty previous value differs from
    // every index, so the first selection is animated too.
    const auto previous = std::exchange(_selectedIndex, index);
    if (previous == index) {
        return;
    }
    _actionPlayer->startAction(fmt::format("{}{}", ActionConsts::ASCEND_PREFIX, index), AT_ONCE);
    // Going from home to credits raises 3 and lowers 0; a first selection has nothing to lower.
    if (previous) {
        _actionPlayer->startAction(fmt::format("{}{}", ActionConsts::DESCEND_PREFIX, *previous), AT_ONCE);
    }
}

} // namespace zorbel::shell
