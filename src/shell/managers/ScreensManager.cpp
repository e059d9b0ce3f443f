/*
 * Builds the shell's screens, cross-fades from one to another, and passes taps, messages and
 * lifecycle calls on to them. ScreensManager owns the map of screens and gives a copy to
 * ScreensTransitionManager, which it then asks for the current one. A fade begins in
 * switchToScreen, advances in onFrame and is closed by endFade, after which the old screen is
 * deactivated and the new one started or woken. The flag for a running fade lives in a shared
 * instance outside both objects.
 */
#include "shell/managers/ScreensManager.h"

#include "actions/EnterFrameBeacon.h"
#include "foundation/helpers/IRunnableHelpers.h"
#include "foundation/helpers/MovieClipHelpers.h"
#include "shell/PelloraIntroLevel.h"
#include "shell/screens/CreditsScreenView.h"
#include "shell/screens/DonationScreenView.h"
#include "shell/screens/LangScreenView.h"
#include "shell/screens/PlayScreenView.h"

namespace zorbel::shell {

using namespace platform;
using namespace foundation;
using actions::EnterFrameBeacon;
using MovieClipHelpers::removeFromParent;

namespace {

struct FadeState {
    bool inTransition = false;
};

void setTakesTaps(Sprite& root, bool takesTaps) {
    root.setMouseEnabled(takesTaps);
    // The first flag covers just the root itself; its children would go on reacting without this
    // one.
    root.setMouseChildren(takesTaps);
}

} // namespace

bool ScreensTransitionManager::inTransition() {
    return instance<FadeState>().inTransition;
}

void ScreensTransitionManager::init(const Ref<MovieClip>& mainClip, Screens screens) {
    _holder = MovieClipHelpers::extract<Sprite>(mainClip, IScreen::HOLDER);
    _screens = std::move(screens);
    // There is no play screen when nolangInit was called by itself; the language screen is added
    // either way.
    const bool canPlay = _screens.contains(PelloraIntroLevel::PLAY_SCREEN);
    _current = _screens.at(canPlay ? PelloraIntroLevel::PLAY_SCREEN : PelloraIntroLevel::LANG_SCREEN);
    // Now, so that it is rasterised behind the loading screen.
    _holder->addChild(_current->getGraphics());
}

void ScreensTransitionManager::start() {
    _current->start();
}

void ScreensTransitionManager::destroy() {
    // Comes first because it still needs both screens. It also clears the shared flag, which would
    // otherwise stay set and block later switches.
    endFade();
    _screens.clear();
    _current.reset();
    _holder.reset();
}

void ScreensTransitionManager::switchToScreen(std::string_view id) {
    const auto found = _screens.find(id);
    // A request made during a fade is dropped, not queued, as is one for an unknown id or for the
    // screen already shown.
    if (inTransition() || found == _screens.end() || found->second == _current) {
        return;
    }
    instance<FadeState>().inTransition = true;
    _next = found->second;
    const auto& root = _next->getGraphics();
    root->setAlpha(0);
    setTakesTaps(*root, false); // it lies on top, but taps still belong to the current screen
    _holder->addChild(root);
    EnterFrameBeacon::getInstance().addCallback(this, &ScreensTransitionManager::onFrame);
}

void ScreensTransitionManager::onFrame(const actions::FrameTick& tick) {
    if (!_next) {
        return;
    }
    // The clock starts at the first tick, so a delay before that tick does not shorten the fade. A
    // quarter of the way through, the old screen has alpha 0.75 and the new one 0.25.
    _fadeStart = _fadeStart.value_or(tick.frameTime());
    const std::chrono::duration<double> elapsed = tick.frameTime() - *_fadeStart;
    if (const double progress = elapsed / DISOLVE_DURRATION; progress < 1) {
        _current->getGraphics()->setAlpha(1 - progress);
        _next->getGraphics()->setAlpha(progress);
        return;
    }
    // The fade is closed while _current is still the old screen, whose alpha it restores. By the
    // time the new screen starts, the flag is clear and _current is up to date, so that screen may
    // ask for another switch.
    const auto incoming = endFade();
    const auto outgoing = std::exchange(_current, incoming);
    removeFromParent(outgoing->getGraphics());
    outgoing->deactivate();
    // A screen is started the first time it is shown, and woken each time after that.
    if (incoming->getIsStarted()) {
        incoming->wakeup();
    } else {
        incoming->start();
    }
}

// Returns the incoming screen and leaves _next null. Without a fade it changes nothing and returns
// null, so destroy can call it at any time.
Ref<IScreen> ScreensTransitionManager::endFade() {
    if (_next) {
        EnterFrameBeacon::getInstance().removeCallback(this, &ScreensTransitionManager::onFrame);
        instance<FadeState>().inTransition = false;
        _fadeStart.reset();
        _current->getGraphics()->setAlpha(1);
        _next->getGraphics()->setAlpha(1);
        setTakesTaps(*_next->getGraphics(), true);
    }
    return std::exchange(_next, nullptr);
}

template <class Screen>
Screen& ScreensManager::add(std::string_view id) {
    const auto screen = create<Screen>();
    _screens[id] = screen;
    return *screen;
}

void ScreensManager::init(const Ref<MovieClip>& mainClip, const Ref<actions::ActionPlayer>& actionPlayer,
                          const PelloraIntroLevelProxy& proxy) {
    add<PlayScreenView>(PelloraIntroLevel::PLAY_SCREEN).init(mainClip, actionPlayer);
    add<CreditsScreenView>(PelloraIntroLevel::CREDITS_SCREEN).init(mainClip, proxy);
    add<DonationScreenView>(PelloraIntroLevel::DONATION_SCREEN).init(mainClip, proxy);
    nolangInit(mainClip);
}

void ScreensManager::nolangInit(const Ref<MovieClip>& mainClip) {
    add<LangScreenView>(PelloraIntroLevel::LANG_SCREEN).init(mainClip);
    // The map is passed by value, so a screen added after this call would be unknown to the fader.
    _fader->init(mainClip, _screens);
}

void ScreensManager::sleep() {
    IRunnableHelpers::sleep(_screens);
}

// Wakes the current screen alone, though sleep is given the whole map; a hidden one is woken when
// a fade brings it in.
void ScreensManager::wakeup() {
    if (const auto screen = find(CURRENT_SCREEN)) {
        screen->wakeup();
    }
}

void ScreensManager::destroy() {
    // The fader goes first, so that no fade is left running on screens that are being destroyed.
    _fader->destroy();
    // The member is emptied before the loop, so a lookup by id made while a screen is destroyed
    // finds nothing.
    for (const auto& [id, screen] : std::exchange(_screens, {})) {
        if (const auto& root = screen->getGraphics()) {
            removeFromParent(root);
        }
        screen->destroy();
    }
}

void ScreensManager::swipeClickReceived(Point stagePoint) {
    if (const auto screen = find(CURRENT_SCREEN)) {
        screen->clicked(stagePoint);
    }
}

void ScreensManager::setMessageIntoScreen(std::string_view text, std::string_view id) {
    if (const auto screen = find(id)) {
        screen->setMessage(text);
    }
}

void ScreensManager::updateScreen(std::string_view id) {
    if (const auto screen = find(id)) {
        screen->update();
    }
}

Ref<IScreen> ScreensManager::find(std::string_view id) const {
    // CURRENT_SCREEN is an alias resolved by the fader, not a key of the map. Callers must allow
    // for null, which an unknown id gives as well.
    if (id == CURRENT_SCREEN) {
        return _fader->getCurrentScreen();
    }
    const auto found = _screens.find(id);
    return found == _screens.end() ? nullptr : found->second;
}

} // namespace zorbel::shell
