// A sensible child: it looks at the screen, finds what to tap, and taps it through the real hit test.
#pragma once

#include "play/support/App.h"

namespace zorbel::platform {
class MovieClip;
} // namespace zorbel::platform

namespace zorbel::test {

/// It knows nothing of how the app came to be where it is, so it can take over at any moment while the app is awake.
/// The operations that wait say whether they got there within the (virtual) limit.
class Player {
public:
    enum class Answer { Right, Wrong };

    explicit Player(App& app) : _app(app) {}

    /// A patient player lets every voice finish before it taps.
    bool patient = true;

    /// Looks once, gives an answer if a level is ready for one, and lets a few frames pass. On the map it only waits;
    /// in the shell it has a parent take it to the map.
    void step(Answer answer = Answer::Right);
    /// Plays on, always right, until the map runs.
    [[nodiscard]] bool playToMap(platform::Milliseconds limit = 10min);
    /// Goes to the map, turns its page if need be, and goes through the door of level 1 to 6 once that is open.
    [[nodiscard]] bool enter(int level, platform::Milliseconds limit = 2min);

    /// The number that the level shows as wanted; 0 when there is none.
    [[nodiscard]] int wanted() const;
    /// The clip of the duck on screen that wears the number, or null.
    [[nodiscard]] Ref<platform::MovieClip> duck(int number) const;
    /// Taps the duck on its number, whatever comes of it.
    void tapDuck(int number);
    void tapEgg(int times, int framesBetween = 8);

    /// 0 is the map.
    [[nodiscard]] static std::string_view levelId(int level);
    [[nodiscard]] static bool hearsVoice();

private:
    [[nodiscard]] bool mayTap() const { return !patient || !hearsVoice(); }
    /// Says whether a tap could reach the object.
    bool tapIfReachable(std::string_view path);
    void playEgg(const platform::MovieClip& egg, Answer answer);
    void playDucks(Answer answer);

    App& _app;
    /// How the egg and its number looked at the last step, and for how many frames they have looked so.
    std::tuple<int, double, int> _eggLook;
    int _eggStillFor = 0;
};

} // namespace zorbel::test
