// The real app, with the real data, on the harness.
#pragma once

#include "app/Launch.h"
#include "platform/display/Stage.h"
#include "support/Harness.h"

namespace zorbel::test {

class App : public Harness {
public:
    struct Options {
        /// Its packs are installed and it is the chosen language, as after a first start. Empty for a first start.
        std::string language = "ro";
        Harness::Options device{};
        foundation::Settings settings{};
        bool debugMode = false;
    };

    /// Only prepares the device, so that a test can still fill stores, register extensions or play the host.
    App() : App(Options()) {}
    explicit App(Options options);
    ~App();

    /// Puts the game on the stage; no frame is run.
    void launch();
    /// Launches, and runs until the first level has started.
    void boot();
    /// Installs the language's packs at once, without the dialog.
    void installPacks(const std::string& language);

    [[nodiscard]] app::TLZorbel& game() { return *_game; }
    /// The id of the level that runs; empty during a switch.
    [[nodiscard]] static std::string currentLevel();
    /// That level's view; null during a switch.
    [[nodiscard]] static Ref<platform::Sprite> levelView();
    [[nodiscard]] bool runUntilLevel(std::string_view id, platform::Milliseconds limit = 60s);
    /// Asks the engine for the level and runs until it has started. Throws when it does not.
    void goTo(std::string_view id);
    /// Minimises or restores the window.
    static void setActive(bool active);

    /// The visible objects on the stage, back to front, whose path of instance names ends in this dotted path.
    [[nodiscard]] std::vector<Ref<platform::DisplayObject>> findAll(std::string_view path);
    /// The front-most of them, or null.
    [[nodiscard]] Ref<platform::DisplayObject> find(std::string_view path);
    /// Runs until a tap would reach such an object, and taps it. Throws when none ever would.
    void tapWhenReady(std::string_view path, platform::Milliseconds limit = 30s);
    /// The texts of all visible text fields.
    [[nodiscard]] std::vector<std::string> textsShown();

private:
    Options _appOptions;
    Ref<app::TLZorbel> _game;
};

} // namespace zorbel::test
