// A one-page notice with store links, which can stand in front of the game.
#pragma once

#include "engine/view/AbstractLevelMediator.h"
#include "ui/interactive/AInteractive.h"

namespace zorbel::splash {

/// An intro brings the parts in, and each button takes taps from the moment that it is there.
class SplashLevelMediator final : public engine::AbstractLevelMediator {
public:
    static constexpr std::string_view LEVEL_NAME = "PelloraSplashPage";

    static constexpr std::string_view BTN_PLAY = "btn_play";
    static constexpr std::string_view BTN_MORE_GAMES = "play_more_games_btn";
    static constexpr std::string_view ICON_MC = "icon";
    static constexpr std::string_view ROCKET_MC = "rocket";
    static constexpr std::string_view LOGO = "logo";
    static constexpr std::array BUTTONS{BTN_MORE_GAMES, BTN_PLAY, ICON_MC, LOGO};
    /// The parts that have an animation of their own, which plays once.
    static constexpr std::array BUTTON_ANIMS{BTN_MORE_GAMES, ICON_MC, ROCKET_MC, LOGO};

    explicit SplashLevelMediator(Ref<platform::Sprite> view) : AbstractLevelMediator(LEVEL_NAME, std::move(view)) {}

    void init(const platform::Arguments& arguments) override;
    void start() override;
    void sleep() override;
    void wakeup() override;
    void destroy() override;

private:
    [[nodiscard]] std::string getCfgPathSettings() const override { return {}; }
    [[nodiscard]] std::string getCfgPathAssets() const override { return "levels/splash/xml/assets.xml"; }
    [[nodiscard]] std::string getCfgPathLogic() const override { return {}; }

    void setWatching(bool watching);
    void watchIntro();
    /// Stops the parts that have reached their end, and says whether all have.
    bool stopFinishedParts();
    void setUpButtons();
    void setUpMoreGames(const Ref<platform::MovieClip>& button);
    void setUpIconBlock(const Ref<platform::MovieClip>& block);
    void showLanguage(const Ref<platform::MovieClip>& label) const;
    void addElement(std::string_view id, const Ref<platform::MovieClip>& clip, bool hasLooks);
    void onElementEvent(const ui::AInteractiveEvent& event);
    [[nodiscard]] std::string text(std::string_view id) const;

    /// In upper case, as the art's labels and the store links have it.
    std::string _language;
    Ref<actions::ActionPlayer> _actionPlayer;
    std::map<std::string_view, Ref<ui::AInteractive>> _elements;
    /// From `start` until everything is in its place.
    bool _isArriving = false;
};

} // namespace zorbel::splash
