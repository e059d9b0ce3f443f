// The shell's screens, and the cross-fade from one to another.
#pragma once

#include "platform/core/Clock.h"
#include "shell/screens/screen/IScreen.h"

#include <map>

namespace zorbel::actions {
class ActionPlayer;
class FrameTick;
} // namespace zorbel::actions

namespace zorbel::shell {

class PelloraIntroLevelProxy;

/// By screen id.
using Screens = std::map<std::string_view, Ref<IScreen>, std::less<>>;

/// Shows one screen at a time. A fade goes on while the shell sleeps.
class ScreensTransitionManager final : public virtual foundation::IRunnable {
public:
    static constexpr platform::Milliseconds DISOLVE_DURRATION{500};

    /// Whether any fade is running.
    [[nodiscard]] static bool inTransition();

    /// The play screen comes first, or without one the language screen.
    void init(const Ref<platform::MovieClip>& mainClip, Screens screens);
    void start() override;
    void sleep() override {}
    void wakeup() override {}
    void destroy() override;

    /// Ignored during a fade, for an unknown id and for the current screen.
    void switchToScreen(std::string_view id);
    [[nodiscard]] const Ref<IScreen>& getCurrentScreen() const { return _current; }

private:
    void onFrame(const actions::FrameTick& tick);
    /// Gives the screen that was fading in; null when none was.
    Ref<IScreen> endFade();

    Ref<platform::Sprite> _holder;
    Screens _screens;
    Ref<IScreen> _current;
    Ref<IScreen> _next;
    std::optional<platform::Milliseconds> _fadeStart;
};

/// Owns the screens of one visit to the shell. Whatever is addressed to an id without a screen is ignored.
class ScreensManager final : public virtual foundation::IRunnable {
public:
    static constexpr std::string_view CURRENT_SCREEN = "CurrentScreen";

    void init(const Ref<platform::MovieClip>& mainClip, const Ref<actions::ActionPlayer>& actionPlayer,
              const PelloraIntroLevelProxy& proxy);
    /// Makes the language screen alone.
    void nolangInit(const Ref<platform::MovieClip>& mainClip);

    void start() override { _fader->start(); }
    void sleep() override;
    /// Wakes only the current screen.
    void wakeup() override;
    void destroy() override;

    void switchToScreen(std::string_view id) { _fader->switchToScreen(id); }
    void swipeClickReceived(platform::Point stagePoint);
    void setMessageIntoScreen(std::string_view text, std::string_view id = CURRENT_SCREEN);
    void updateScreen(std::string_view id = CURRENT_SCREEN);

private:
    template <class Screen>
    Screen& add(std::string_view id);
    [[nodiscard]] Ref<IScreen> find(std::string_view id) const;

    Screens _screens;
    const Ref<ScreensTransitionManager> _fader = create<ScreensTransitionManager>();
};

} // namespace zorbel::shell
