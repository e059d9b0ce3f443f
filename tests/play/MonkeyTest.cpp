// A toddler cannot break it. The app is run ZORBEL_MONKEY_RUNS times, with the seeds from ZORBEL_MONKEY_SEED on, for
// ZORBEL_MONKEY_EVENTS events each.
#include "play/support/Monkey.h"

#include "game/core/GameHelper.h"
#include "platform/audio/Sound.h"
#include "platform/core/Text.h"
#include "platform/device/Device.h"
#include "play/support/Environment.h"
#include "play/support/Game.h"
#include "play/support/Parent.h"
#include "shell/PelloraIntroLevel.h"
#include "ui/popups/PopupManager.h"

#include <fmt/core.h>

namespace zorbel::test {
namespace {

using namespace platform;
using game::GameHelper;

constexpr int SHELL = -1;
constexpr int MAP = 0;
constexpr int LAST_LEVEL = 6;

/// The shell, the map or the number of a level; none during a switch.
std::optional<int> screenShown() {
    const std::string id = App::currentLevel();
    for (int level = MAP; level <= LAST_LEVEL; ++level) {
        if (id == Player::levelId(level)) {
            return level;
        }
    }
    return id == shell::PelloraIntroLevel::LEVEL_NAME ? std::optional(SHELL) : std::nullopt;
}

bool belongsTo(int screen, std::string_view soundUrl) {
    constexpr int FIRST_DUCK_LINE = 3;
    if (screen >= FIRST_DUCK_LINE) { // the duck lines share voices
        return std::ranges::any_of(std::array{"/level3/", "/level4/", "/level5/", "/level6/"},
                                   [&](const char* folder) { return contains(soundUrl, folder); });
    }
    const auto folder = screen == SHELL ? "/pellora/" : screen == MAP ? "/intro/" : fmt::format("/level{}/", screen);
    return contains(soundUrl, folder);
}

/// Looks in every frame for what would puzzle or strand a child without crashing the app.
class Watcher {
public:
    explicit Watcher(App& app) : _app(app) {}

    /// Throws the first complaint so far.
    void check() {
        for (const auto& fault : _app.takeFaults()) {
            expect(false, "An exception escaped: " + fault);
        }
        for (const auto& lines = _app.traceLines(); _linesRead < lines.size(); ++_linesRead) {
            const std::string& line = lines[_linesRead];
            const bool isGrave = contains(line, "[ERROR]") || contains(line, "[FATAL]");
            // The game has no settings XML, and the engine says so on every start.
            expect(!isGrave || contains(line, "Could not validate version"), line);
        }
        if (!_complaint.empty()) {
            throw Error(_complaint);
        }
    }

private:
    void watch() {
        const auto screen = screenShown();
        listen(screen);
        if (!screen) {
            return;
        }
        if (const int before = std::exchange(_screen, *screen); before != _screen) {
            expect(before == MAP || _screen <= MAP, fmt::format("Screen {} led to level {}", before, _screen));
            expect(_screen <= 1 || GameHelper::getInstance().getLevelSucces(_screen - 1), "A closed door let in");
        }
        expect(_screen == SHELL || ui::PopupManager::getInstance().getCreatedPopups().empty(),
               "A popup has outlived the shell");
        expect(_screen == SHELL || _app.stage().numChildren() == 2, "The stage holds more than the game and Back");
    }

    void listen(std::optional<int> screen) {
        _wasTouchedAsleep = _wasTouchedAsleep && !Device::getInstance().isActive();
        int voices = 0;
        for (const auto& channel : _app.playingChannels()) {
            const std::string& url = channel->url();
            const bool isVoice = contains(url, "/locale/") && contains(url, "/levels/");
            voices += isVoice ? 1 : 0;
            expect(voices <= 1, "A voice speaks over another: " + url);
            expect(Device::getInstance().isActive() || _wasTouchedAsleep, "A sound plays in sleep: " + url);
            expect(!isVoice || !screen || belongsTo(*screen, url), "A voice of another screen speaks: " + url);
        }
    }

    void expect(bool holds, std::string_view complaint) {
        if (!holds && _complaint.empty()) {
            _complaint = fmt::format("At {} ms, in [{}]: {}", now().count(), App::currentLevel(), complaint);
        }
    }

    App& _app;
    int _screen = SHELL;
    std::size_t _linesRead = 0;
    std::string _complaint;
    /// Only a host can put the game to sleep and leave it in reach. Some taps are then still answered.
    bool _wasTouchedAsleep = false;
    Subscription _skin = _app.stage().subscribe(MouseEvent::MOUSE_UP, [this](Event&) { _wasTouchedAsleep = true; });
    Subscription _eyes = _app.runtime().frames().subscribe(Event::ENTER_FRAME, [this](Event&) { watch(); });
};

/// One run of the app, in which the monkey and a sensible family take turns.
class Afternoon {
public:
    explicit Afternoon(int seed)
        : _dice(seed), _app({.language = std::array{"", "ro", "ro", "en", "ro"}.at(seed % 5),
                             .device = {.seed = static_cast<std::uint64_t>(seed), .width = 640, .height = 360}}) {
        _app.player.patient = false;
        if (seed % 5 != 0) {
            _app.seed(seed % 5 == 1 ? LAST_LEVEL : _dice.between(0, 3), _dice.between(1, 2));
        }
    }

    void spend(int events) {
        const int longestBurst = std::clamp(events / 4, 1, 2000);
        _app.launch();
        while (events > 0) {
            const int burst = std::min(events, _dice.between(1, _dice.oneIn(3) ? 20 : longestBurst));
            events -= burst;
            _monkey.burst(burst);
            _monkey.letGo();
            _watcher.check();
            recover();
            _watcher.check();
            goSomewhere();
        }
        // The app is closed in the midst of things, too.
        _monkey.burst(_dice.between(0, 10));
        _watcher.check();
    }

private:
    void require(bool succeeded, std::string_view what) {
        _watcher.check();
        if (!succeeded) {
            _app.savePng(buildFolder() / "monkey.png");
            throw Error(fmt::format("A sensible child cannot {} from [{}]: see monkey.png", what, App::currentLevel()));
        }
    }

    void recover() {
        trace("The family takes over");
        require(_app.runUntil([] { return screenShown().has_value(); }), "get out of the switch");
        require(_app.player.playToMap(), "reach the map");
    }

    /// Hands the device back on the menu, on the map, at a door, or anywhere in a level up to its last moments.
    void goSomewhere() {
        const std::string language = Parent::language();
        const int levels = language == "ro" ? LAST_LEVEL : 3;
        int level = _dice.between(SHELL - 1, levels);
        while (level > 1 && !GameHelper::getInstance().getLevelSucces(level - 1)) {
            --level;
        }
        if (level <= SHELL) {
            _app.pressKey(Keyboard::BACK);
            if (level < SHELL) {
                _parent.open(Parent::LANGUAGES);
            }
        } else if (level > MAP) {
            require(_app.player.enter(level), fmt::format("enter level {}", level));
            for (int steps = _dice.oneIn(2) ? 0 : _dice.between(0, 250); steps > 0; --steps) {
                _app.player.step();
            }
        }
    }

    Dice _dice;
    Game _app;
    Monkey _monkey{_app, _dice};
    Parent _parent{_app};
    Watcher _watcher{_app};
};

TEST(MonkeyTest, CannotBreakTheGameOrStrandTheChild) {
    const int firstSeed = numberFromEnvironment("ZORBEL_MONKEY_SEED", 0);
    const int events = numberFromEnvironment("ZORBEL_MONKEY_EVENTS", 500);
    for (int seed = firstSeed; seed < firstSeed + numberFromEnvironment("ZORBEL_MONKEY_RUNS", 3); ++seed) {
        const auto replay = fmt::format("ZORBEL_MONKEY_SEED={} ZORBEL_MONKEY_EVENTS={} ZORBEL_MONKEY_RUNS=1 "
                                        "ZORBEL_TRACE=1 play_tests --gtest_filter='MonkeyTest.*'",
                                        seed, events);
        // Printed beforehand, since a sanitizer ends the process on the spot.
        fmt::print(stderr, "To replay: {}\n", replay);
        SCOPED_TRACE(replay);
        EXPECT_NO_THROW(Afternoon(seed).spend(events));
    }
}

TEST(MashingTest, AGateThatOpensAsTheLanguageChangesGoesWithTheOldMenu) {
    App app;
    Parent parent(app);
    app.installPacks("en");
    app.boot();
    parent.open(Parent::LANGUAGES);
    parent.tapLanguage("en");
    parent.tapLanguage("de"); // in the same frame
    ASSERT_TRUE(parent.seesGate());
    ASSERT_TRUE(app.runUntil([] { return Parent::language() == "en" && screenShown() == SHELL; }));
    EXPECT_FALSE(parent.seesGate());
}

} // namespace
} // namespace zorbel::test
