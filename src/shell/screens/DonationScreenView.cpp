/*
 * Shows one button for each character that the logic file lists, and keeps the choice in the local
 * store that the loading screen's constants name. A tap runs choose, which stores the character,
 * redraws the marks from the store and plays a preview. init marks the choice in the same way, so
 * the store is the only record of it.
 */
#include "shell/screens/DonationScreenView.h"

#include "engine/Document.h"
#include "engine/preloader/OxelPreloader.h"
#include "foundation/helpers/MovieClipHelpers.h"
#include "platform/display/TextField.h"
#include "platform/storage/LocalStore.h"
#include "shell/PelloraIntroLevel.h"
#include "shell/proxy/PelloraIntroLevelProxy.h"

namespace zorbel::shell {

using namespace platform;
using namespace foundation::MovieClipHelpers;
namespace LoadingScreen = engine::LoadingScreen;

namespace {

constexpr Point POSITION{195, 130};

} // namespace

void DonationScreenView::init(const Ref<MovieClip>& mainClip, const PelloraIntroLevelProxy& proxy) {
    _board = createFromAppDom(engine::Document::appDom(), "customization_screen");
    gotoAndStopRecursive(_board);
    setGraphics(create<Sprite>(), mainClip, "donationscreen");
    getGraphics()->setPosition(POSITION);
    getGraphics()->addChild(_board);

    extract<TextField>(_board, "title_tf")->setText(PelloraIntroLevel::text("customization_title_label"));
    extract<TextField>(_board, "customization_tf")->setText(PelloraIntroLevel::text("customization_descr_label"));
    _stillArt->add(extract<Sprite>(_board, "bg"));
    _characters = proxy.getDonationIcons();
    // The character's name serves as the name of its clip on the board, as the button's id and as
    // the value that is stored. For "fox" the icon is found at "fox.icon".
    for (const auto& character : _characters) {
        _stillArt->add(extract<Sprite>(_board, character + ".icon"));
        _buttons.add(_board, character, character, weakCallback(this, &DonationScreenView::choose));
    }
    markChosen();
}

void DonationScreenView::choose(const std::string& character) {
    LocalStore::getLocal(LoadingScreen::STORE).data()[LoadingScreen::CHARACTER_FIELD] = character;
    // Has to follow the write, since it reads the choice back from the store.
    markChosen();
    _preview->playPreview(character);
}

// With nothing stored the default character is marked. A stored name that is not in the list
// leaves every clip on "disabled". That is only a frame label here; the buttons themselves are not
// touched.
void DonationScreenView::markChosen() {
    const Value& stored = LocalStore::getLocal(LoadingScreen::STORE).data().get(LoadingScreen::CHARACTER_FIELD);
    const std::string chosen = stored.isTruthy() ? stored.toText() : std::string(LoadingScreen::DEFAULT_CHARACTER);
    for (const auto& character : _characters) {
        extract<MovieClip>(_board, character)->gotoAndStop(character == chosen ? "enabled" : "disabled");
    }
}

void DonationScreenView::sleep() {
    _buttons.sleep();
    _preview->sleep();
}

void DonationScreenView::wakeup() {
    _buttons.wakeup();
    _preview->wakeup();
}

void DonationScreenView::destroy() {
    _buttons.destroy();
    _preview->destroy();
    _stillArt->destroy();
    _characters.clear();
    // The exchange leaves the member null, so a second call does not remove the board again.
    if (const auto board = std::exchange(_board, nullptr)) {
        removeFromParent(board);
    }
}

} // namespace zorbel::shell
