// The app's first level: a menu over the play, credits, character and language screens.
#pragma once

#include "engine/view/AbstractLevelMediator.h"
#include "platform/core/Runtime.h"

namespace zorbel::actions {
class ActionPlayer;
} // namespace zorbel::actions

namespace zorbel::shell {

class LanguageSwitch;
class MenuButtonsView;
class PelloraIntroLevelProxy;
class RatingPrompt;
class ScreensManager;
class StillArt;
struct PlaceholderData;

/// Every visit is built on a fresh copy of the main movie, so the set-up ends some time after `init`.
/// Until a language is ready the level shows the language screen alone.
class PelloraIntroLevel final : public engine::AbstractLevelMediator {
public:
    /// Also the module of the shell's texts.
    static constexpr std::string_view LEVEL_NAME = "PelloraIntroLevel";
    static constexpr std::string_view PACKAGE_ID = "levelPelloraIntroLevel";

    static constexpr std::string_view CLONE_ASSETS_COMPLETE = "PelloraIntroLevel_cloneAssetsComplete";
    /// The body is a screen id.
    static constexpr std::string_view NOTIF_SWITCH_SCREEN = "PelloraIntroLevel_switchTheScrren";
    /// The body is a language code.
    static constexpr std::string_view NOTIF_SWITCH_LANG = "PelloraIntroLevel_switchTheLanguage";
    static constexpr std::string_view NOTIF_RATE_US = "PelloraIntroLevel_rateUs";
    static constexpr std::string_view NOTIF_TRANSITION_ENDED = "PelloraIntroLevel_transitionEnded";
    /// Sent whenever the menu has opened, for whichever command the app has registered.
    static constexpr std::string_view NOTIF_INIT_PUSH = "__initPush";

    static constexpr std::string_view PLAY_SCREEN = "play";
    static constexpr std::string_view CREDITS_SCREEN = "credits";
    static constexpr std::string_view DONATION_SCREEN = "donation";
    static constexpr std::string_view LANG_SCREEN = "language";
    /// The addressee of the rating prompt's results. No screen has this id.
    static constexpr std::string_view RATE_SCREEN = "rate";

    /// The height that a column of bricks fills.
    static constexpr double SCREEN_MAX_HEIGHT = 470;
    static constexpr double APP_WIDTH = 1280;
    /// The main movie is a little wider than the design.
    static constexpr double MOVIE_WIDTH = 1350;

    /// What the app tells the shell before the engine loads anything.
    struct Edition {
        /// The level that the play button opens, and the transitions on the way there.
        std::string firstLevelId;
        std::string transitionCollectionId;
        /// The app's id in the store, for the rating prompt.
        std::string appleId;
        std::string platform;
        /// Unless 0, the scale of the shell's view and of the popups that the menu opens.
        double specialAppScale = 0;
    };

    [[nodiscard]] static Edition& edition();
    /// A text of the shell's module, in the current language.
    [[nodiscard]] static std::string text(std::string_view id);

    explicit PelloraIntroLevel(Ref<platform::Sprite> view);

    void init(const platform::Arguments& arguments) override;
    void start() override;
    void sleep() override;
    void wakeup() override;
    void destroy() override;

    [[nodiscard]] std::vector<std::string_view> listNotificationInterests() const override;
    void handleNotification(const platform::Notification& notification) override;

private:
    [[nodiscard]] Ref<engine::AbstractLevelProxy> createProxy() override;
    [[nodiscard]] std::string getCfgPathSettings() const override { return {}; }
    [[nodiscard]] std::string getCfgPathAssets() const override { return "levels/pellora/xml/assets.xml"; }
    [[nodiscard]] std::string getCfgPathLogic() const override { return "levels/pellora/xml/logic.xml"; }

    [[nodiscard]] bool prepareLanguage();
    void build();
    void buildFull();
    void buildLanguageOnly();
    void createActionPlayer();
    void registerSounds();
    void fillTexts();
    void fillPlaceholders();
    [[nodiscard]] Ref<platform::DisplayObject> contentFor(const PlaceholderData& placeholder) const;
    void arrangeGraphics();
    void rateApp();

    Ref<PelloraIntroLevelProxy> _proxy;
    const Ref<LanguageSwitch> _languageSwitch;
    const Ref<RatingPrompt> _ratingPrompt;
    const Ref<StillArt> _stillArt;
    platform::Timeout _setUpEnd;
    Ref<ScreensManager> _screens;
    // These two exist only with a language.
    Ref<actions::ActionPlayer> _actionPlayer;
    Ref<MenuButtonsView> _menu;
    bool _isLanguageReady = false;
};

} // namespace zorbel::shell
