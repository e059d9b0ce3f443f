/*
 * Finds its way through the shell by looking at the display list and the managers, and taps only
 * what the screen offers. Each operation first waits for the state it needs, then taps, and the
 * longer journeys are chained from the shorter ones. Waiting is what drives the app: the condition
 * is asked again while frames run, and an error is thrown when it does not come true in time.
 */
#include "play/support/Parent.h"

#include "assets/loaders/manager/AssetManager.h"
#include "assets/locale/LocalizationManager.h"
#include "engine/GameEngineFacade.h"
#include "game/core/LogicConsts.h"
#include "platform/core/Text.h"
#include "platform/display/TextField.h"
#include "shell/PelloraIntroLevel.h"
#include "shell/managers/ScreensManager.h"
#include "ui/popups/ParentalPopup.h"
#include "ui/popups/PopupManager.h"

namespace zorbel::test {

using namespace platform;
using engine::GameEngineFacade;

namespace {

constexpr int GATE_SLOTS = 4;

bool isPopupOpen() {
    return !ui::PopupManager::getInstance().getCreatedPopups().empty();
}

} // namespace

// The asset manager decides whether there is a language yet; the localization manager names it.
std::string Parent::language() {
    const auto& engine = GameEngineFacade::getInstance();
    return engine.assetManager()->getLocale().empty() ? "" : engine.localizationManager()->getLocale();
}

void Parent::waitForMenu(std::string_view expectedLanguage) {
    // All of this must hold at the same moment. A reachable HOME button shows that the menu is
    // really in front and not merely the current level.
    waitFor("the menu", [&] {
        return App::currentLevel() == shell::PelloraIntroLevel::LEVEL_NAME && !language().empty() && !isPopupOpen() &&
               (expectedLanguage.empty() || language() == expectedLanguage) && canTap(HOME);
    });
}

void Parent::open(std::string_view menuButton) {
    waitForMenu();
    _app.tapWhenReady(menuButton);
    waitFor("the end of the fade", [] { return !shell::ScreensTransitionManager::inTransition(); });
}

void Parent::tapLanguage(std::string_view code) {
    const std::string path = fmt::format("lang_{}", code);
    waitFor(path, [&] { return _app.find(path) && !isPopupOpen(); });
    // The screen's hit area lies over the bricks, and tells them of a tap by its position.
    _app.tap(_app.find(path)->getBounds(_app.stage()).center());
}

std::vector<std::string> Parent::readGate() {
    waitFor("the gate", [&] { return canTap(CLOSE_GATE); });
    const auto textAt = [&](const std::string& path) { return refCast<TextField>(_app.find(path))->text(); };
    const auto texts = GameEngineFacade::getInstance().localizationManager();
    // Leads from words to slots: if b2 shows the digit 7 and the texts translate it as "seven",
    // then "seven" leads to container_low.b2.
    std::map<std::string, std::string, std::less<>> slotByWord;
    for (int index = 0; index < GATE_SLOTS; ++index) {
        const auto slot = fmt::format("container_low.b{}", index);
        const auto digit = textAt(slot + ".icon.tf_number.tf_text");
        slotByWord[texts->getText(digit, ui::ParentalPopup::LOCALIZABLE_TEXT_ASSET_PACKAGE)] = slot;
    }
    std::vector<std::string> order;
    // Only the last line of the text lists the words. "seven, two, four." is split at the commas,
    // then blanks and full stops are removed, so that each word matches its key exactly; an
    // unknown word makes at() throw.
    for (const auto& word : split(split(textAt("container_mid.tf.tf_text"), "\n").back(), ",")) {
        order.push_back(slotByWord.at(replaceAll(trim(word), ".", "")));
    }
    return order;
}

void Parent::solveGate() {
    // The order is read once, before the first tap.
    for (const auto& slot : readGate()) {
        _app.tapWhenReady(slot);
    }
}

void Parent::failGate() {
    // Starts with the number that should come last, which is wrong as long as the gate asks for
    // more than one.
    _app.tapWhenReady(readGate().back());
}

void Parent::chooseFirstLanguage(std::string_view code) {
    tapLanguage(code);
    _app.tapWhenReady(ACCEPT_DOWNLOAD);
    waitForMenu(code);
}

void Parent::changeLanguage(std::string_view code) {
    open(LANGUAGES);
    tapLanguage(code);
    // Asked straight after the tap, without waiting: no popup by now is taken to mean that neither
    // gate nor download will come.
    if (isPopupOpen()) {
        solveGate();
        _app.tapWhenReady(ACCEPT_DOWNLOAD);
    }
    waitForMenu(code);
}

void Parent::goToMap() {
    // The condition does the work as well: each time it is asked within the shell it takes one
    // step, and the level is read after that step. During a switch it only waits.
    waitFor("the map", [&] {
        if (App::currentLevel() == shell::PelloraIntroLevel::LEVEL_NAME) {
            stepTowardsMap();
        }
        return App::currentLevel() == game::LogicConsts::INTRO_LEVEL;
    });
}

void Parent::stepTowardsMap() {
    const bool needsLanguage = GameEngineFacade::getInstance().assetManager()->getLocale().empty();
    // tapLanguage waits until no popup is open, so an open one has to be dealt with by the loop
    // below first.
    if (needsLanguage && !isPopupOpen()) {
        tapLanguage("ro");
        return;
    }
    const std::string_view goOnDownloading = "exit.container_low.btn_no";
    // The first that can be tapped wins, and one call makes at most one tap. A download is
    // accepted only while there is no language, otherwise declined; an exit question is answered
    // with no.
    for (const auto path : {CLOSE_GATE, needsLanguage ? ACCEPT_DOWNLOAD : DECLINE_DOWNLOAD, goOnDownloading, PLAY}) {
        if (canTap(path)) {
            _app.tapWhenReady(path);
            return;
        }
    }
    // Last, since it only leads back from another screen to the menu, where PLAY can be found.
    if (canTap(HOME)) {
        _app.tapWhenReady(HOME);
    }
}

void Parent::waitFor(std::string_view what, const std::function<bool()>& condition) {
    if (!_app.runUntil(condition)) {
        throw Error(fmt::format("The parent waited in vain for {}", what));
    }
}

bool Parent::canTap(std::string_view path) const {
    // A button can be uncovered and still be disabled, so both are asked. A missing object or one
    // that takes no input counts as not ready.
    const auto object = refCast<InteractiveObject>(_app.find(path));
    return object && object->mouseEnabled() && _app.reachablePoint(object);
}

} // namespace zorbel::test
