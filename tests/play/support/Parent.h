// A grown-up at the device, who reads what is on the screen and gets through the shell by real taps.
#pragma once

#include "play/support/App.h"

namespace zorbel::test {

/// Every step runs the app for as long as it needs, and throws when what it waits for never comes.
class Parent {
public:
    // The paths of the shell's buttons.
    static constexpr std::string_view PLAY = "main_game_btn";
    static constexpr std::string_view HOME = "superbut0";
    static constexpr std::string_view RATING = "superbut2";
    static constexpr std::string_view CREDITS = "superbut3";
    static constexpr std::string_view CHARACTERS = "superbut4";
    static constexpr std::string_view LANGUAGES = "superbut5";
    static constexpr std::string_view CLOSE_GATE = "container_up.close";
    static constexpr std::string_view ACCEPT_DOWNLOAD = "confirm.container_low.btn_yes";
    static constexpr std::string_view DECLINE_DOWNLOAD = "confirm.container_low.btn_no";

    explicit Parent(App& app) : _app(app) {}

    /// The language of the texts; empty before one is chosen.
    [[nodiscard]] static std::string language();
    [[nodiscard]] bool seesGate() const { return _app.find(CLOSE_GATE) != nullptr; }

    /// Runs until the menu takes taps: in that language, when one is given.
    void waitForMenu(std::string_view expectedLanguage = {});
    /// Taps a menu button, and runs until the screens have finished fading.
    void open(std::string_view menuButton);
    /// On the language screen.
    void tapLanguage(std::string_view code);
    /// The paths of the gate's numbers, in the order that its words ask for.
    [[nodiscard]] std::vector<std::string> readGate();
    void solveGate();
    void failGate();

    /// From the first start's language screen, through the download, to the menu.
    void chooseFirstLanguage(std::string_view code);
    /// From the menu to the menu in another language, through the gate and the download if they come.
    void changeLanguage(std::string_view code);
    /// From any screen or popup of the shell. A language is installed only when there is none.
    void goToMap();

private:
    void waitFor(std::string_view what, const std::function<bool()>& condition);
    [[nodiscard]] bool canTap(std::string_view path) const;
    void stepTowardsMap();

    App& _app;
};

} // namespace zorbel::test
