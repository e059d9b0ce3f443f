// A toddler: it does whatever can be done to a device, in an order that its seed fixes.
#pragma once

#include "play/support/Player.h"

namespace zorbel::test {

/// Dice that are apart from the app's, so that what is thrown does not depend on what the game draws.
class Dice {
public:
    explicit Dice(std::uint64_t seed) : _random(~seed) {}

    /// From `low` to `high`, both included.
    int between(int low, int high) { return low + static_cast<int>(_random.next() * (high - low + 1)); }
    bool oneIn(int cases) { return between(1, cases) == 1; }
    platform::Point pointIn(const platform::Rectangle& box) {
        return {box.x + _random.next() * box.width, box.y + _random.next() * box.height};
    }

    const auto& pick(const auto& choices) { return choices[between(0, static_cast<int>(std::size(choices)) - 1)]; }

private:
    platform::SeededRandom _random;
};

/// What it does is written to the trace, between the app's own lines.
class Monkey {
public:
    Monkey(App& app, Dice& dice) : _app(app), _dice(dice) {}

    /// Every burst has a temper of its own: a pace, and some things that it never does. So there are also bursts that
    /// stay in a level to its end, and bursts that crowd into one frame.
    void burst(int events);
    /// Lifts every finger, wakes the device and gives the screen a shape that devices have.
    void letGo();

private:
    struct Habit {
        std::string_view name;
        int weight;
        void (Monkey::*act)();
    };

    static std::span<const Habit> habits();

    [[nodiscard]] platform::Rectangle screen() const;
    [[nodiscard]] platform::Point anywhere();
    /// A point in the box of something that listens to taps, whether or not it is covered.
    [[nodiscard]] platform::Point somewhereTempting();
    [[nodiscard]] int anyFinger();

    void tapAnywhere();
    void tapSomething();
    void drum();
    void mash();
    void pressAndStay();
    void liftFinger();
    void drag();
    void wiggleMouse();
    void answerByLuck();
    void passGateByLuck();
    void pressBack();
    void pressOtherKey();
    void nap();
    void toggleSleep();
    void resize();
    void pause();
    void look();

    App& _app;
    Dice& _dice;
    platform::Point _lastAim;
};

} // namespace zorbel::test
