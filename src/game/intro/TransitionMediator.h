// The two buttons that slide the map from one of its pages to the other.
#pragma once

#include "game/core/Scene.h"
#include "platform/mvc/Notifier.h"

namespace zorbel::actions {
class MoveAction;
} // namespace zorbel::actions

namespace zorbel::game {

/// It has the map close every door for a slide, and open those of the page at which it arrives.
class TransitionMediator final : public platform::Mediator, public virtual foundation::IRunnable {
public:
    static constexpr std::string_view MEDIATOR_NAME = "_IntroLevel_transitionMediator";
    // The notifications that bring in the button to page 1, and to page 2.
    static constexpr std::string_view INTRO_PAGE1 = "_IntroLevel_transitionMediatorintro1";
    static constexpr std::string_view INTRO_PAGE2 = "_IntroLevel_transitionMediatorintro2";

    static constexpr std::string_view ACTION_INTRO_PAGE1 = "intro1";
    static constexpr std::string_view ACTION_IDLE_PAGE1 = "idlePage1";
    static constexpr std::string_view ACTION_EXIT_PAGE1 = "exitPage1";
    static constexpr std::string_view ACTION_INTRO_PAGE2 = "intro2";
    static constexpr std::string_view ACTION_EXIT_PAGE2 = "exitPage2";
    static constexpr std::string_view ACTION_MOVE = "move";

    TransitionMediator() : Mediator(MEDIATOR_NAME) {}

    /// Places both buttons at the edges of the screen, hidden.
    void init(const Scene& scene);
    void start() override;
    void sleep() override;
    void wakeup() override;
    /// A slide that is cut short ends on the page that it started from.
    void destroy() override;

    [[nodiscard]] static std::string_view getID() { return MEDIATOR_NAME; }
    [[nodiscard]] bool isOnFirstPage() const { return _pageX == 0; }
    [[nodiscard]] std::vector<std::string_view> listNotificationInterests() const override;
    void handleNotification(const platform::Notification& notification) override;

private:
    void offerFirstPage();
    void offerSecondPage();
    void onFirstPageClick() { startAction(ACTION_EXIT_PAGE1); }
    void onSecondPageClick() { startAction(ACTION_EXIT_PAGE2); }
    void startAction(std::string_view id);
    void stopCurrentAction();
    void onActionComplete(const actions::ActionEvent& event);
    void slideTo(double x);
    void onArrival();

    Scene _scene;
    /// Leads to page 1, and so stands on page 2.
    Ref<platform::MovieClip> _page1;
    Ref<platform::MovieClip> _page2;
    Ref<actions::IAction> _currentAction;
    Ref<actions::MoveAction> _move;
    /// Where the art stands on the page last reached.
    double _pageX = 0;
};

} // namespace zorbel::game
