/*
 * Throws random input at the app in bursts, with each choice drawn from the shared dice, so that
 * the same seed gives the same choices as long as the app behaves the same. A burst fills an urn
 * with weighted habits, then draws one, traces it, performs it and runs a few frames, again and
 * again. Habits may leave fingers down, the app asleep or the window in an odd shape for the next
 * one to meet; letGo clears that up. They also share the last point aimed at, which drumming and
 * lifting a finger use again.
 */
#include "play/support/Monkey.h"

#include "platform/device/Device.h"
#include "play/support/Parent.h"

#include <fmt/core.h>

namespace zorbel::test {

using namespace platform;

namespace {

constexpr int FINGERS = 5;
/// Small, since drawing is what takes the time.
constexpr std::array<std::pair<int, int>, 6> DEVICE_SCREENS{
    {{640, 360}, {512, 384}, {480, 320}, {640, 400}, {600, 270}, {800, 480}}};

// Depth first, and a hidden object hides its whole subtree. An object and its child can both be
// collected, which makes their common area more likely to be hit. The parent passed in is not a
// candidate itself.
void collectTempting(const DisplayObject& parent, std::vector<Ref<DisplayObject>>& found) {
    for (const auto& child : parent.children()) {
        if (!child->visible()) {
            continue;
        }
        // The language bricks do not listen themselves: the page that is swiped does.
        if (child->hasEventListener(MouseEvent::CLICK) || child->hasEventListener(MouseEvent::MOUSE_DOWN) ||
            child->hasEventListener(MouseEvent::MOUSE_UP) || child->name().starts_with("lang_")) {
            found.push_back(child);
        }
        collectTempting(*child, found);
    }
}

} // namespace

std::span<const Monkey::Habit> Monkey::habits() {
    // The numbers are tickets in the urn of a burst, not percentages. The table is static because
    // the urn holds pointers into it.
    static constexpr auto HABITS = std::to_array<Habit>({
        {"taps anywhere", 100, &Monkey::tapAnywhere},
        {"taps something", 250, &Monkey::tapSomething},
        {"drums", 50, &Monkey::drum},
        {"mashes", 70, &Monkey::mash},
        {"presses and stays", 50, &Monkey::pressAndStay},
        {"lifts a finger", 60, &Monkey::liftFinger},
        {"drags", 50, &Monkey::drag},
        {"wiggles the mouse", 30, &Monkey::wiggleMouse},
        {"answers by luck", 120, &Monkey::answerByLuck},
        {"passes the gate by luck", 40, &Monkey::passGateByLuck},
        {"presses Back", 6, &Monkey::pressBack},
        {"presses a key", 10, &Monkey::pressOtherKey},
        {"naps", 50, &Monkey::nap},
        {"toggles sleep", 10, &Monkey::toggleSleep},
        {"resizes", 3, &Monkey::resize},
        {"pauses", 2, &Monkey::pause},
        {"looks", 1, &Monkey::look},
    });
    return HABITS;
}

void Monkey::burst(int events) {
    // One ticket for the first habit is put in beforehand, so that the urn is not empty even if
    // the dice leave out every habit below.
    std::vector<const Habit*> urn{&habits().front()};
    for (const Habit& habit : habits()) {
        // A habit is left out of the whole burst one time in three. With none left out, "taps
        // something" holds 250 of 903 tickets.
        urn.insert(urn.end(), _dice.oneIn(3) ? 0 : habit.weight, &habit);
    }
    // The gap after an event is drawn from 0 up to this: with 1, about half of the events get no
    // frame of their own. 1 stands twice to be drawn twice as often.
    const int longestGap = _dice.pick(std::array{1, 1, 2, 4, 15});
    for (int event = 0; event < events; ++event) {
        const Habit& habit = *_dice.pick(urn);
        // Traced before the act, so that the last line names the culprit if the act throws.
        trace(fmt::format("The monkey {}", habit.name));
        (this->*habit.act)();
        _app.runFrames(_dice.between(0, longestGap));
        // An app that is awake stays awake. One left asleep is woken with a chance of one in eight
        // after each event, so sleep can last over several events.
        App::setActive(Device::getInstance().isActive() || _dice.oneIn(8));
    }
}

void Monkey::letGo() {
    _app.stage().pointer().cancel();
    App::setActive(true);
    const std::pair size{_app.stage().stageWidth(), _app.stage().stageHeight()};
    // A size from the list is kept; only one left by a random resize is replaced. The last aim is
    // drawn anew with it, since the old point may lie outside the new window.
    if (std::ranges::count(DEVICE_SCREENS, size) == 0) {
        const auto [width, height] = _dice.pick(DEVICE_SCREENS);
        _app.resize(width, height);
        _lastAim = anywhere();
    }
}

Rectangle Monkey::screen() const {
    return PixelBox{0, 0, _app.stage().stageWidth(), _app.stage().stageHeight()}.toRectangle();
}

Point Monkey::anywhere() {
    return _dice.pointIn(screen());
}

Point Monkey::somewhereTempting() {
    std::vector<Ref<DisplayObject>> tempting;
    collectTempting(_app.stage(), tempting);
    // The pick must not see an empty list. An object that lies wholly outside the window leaves an
    // empty box, and then the whole screen is used instead.
    const Rectangle box =
        tempting.empty() ? screen() : _dice.pick(tempting)->getBounds(_app.stage()).intersection(screen());
    _lastAim = _dice.pointIn(box.isEmpty() ? screen() : box);
    return _lastAim;
}

int Monkey::anyFinger() {
    return _dice.between(Pointer::MOUSE, FINGERS - 1);
}

void Monkey::tapAnywhere() {
    _app.tap(anywhere());
}

void Monkey::tapSomething() {
    const Point point = somewhereTempting();
    const int finger = anyFinger();
    _app.press(point, finger);
    _app.runFrames(_dice.between(0, 2));
    _app.release(point, finger);
}

void Monkey::drum() {
    for (int taps = _dice.between(1, 6); taps > 0; --taps) {
        _app.tap(_lastAim);
        _app.runFrames(_dice.between(0, 2));
    }
}

void Monkey::mash() {
    std::array<Point, FINGERS> points;
    // Each finger keeps one point for the whole mash, so that its press and release meet at the
    // same place even if the object has moved on.
    std::ranges::generate(points, [this] { return somewhereTempting(); });
    std::array<bool, FINGERS> isDown{};
    for (int touches = _dice.between(4, 12); touches > 0; --touches) {
        const int finger = _dice.between(0, FINGERS - 1);
        // exchange gives the old state: a finger that was down is lifted, one that was up is
        // pressed. Drawn three times, finger 2 presses, lifts and presses, and is still down at
        // the end.
        if (std::exchange(isDown.at(finger), !isDown.at(finger))) {
            _app.release(points.at(finger), finger);
        } else {
            _app.press(points.at(finger), finger);
        }
        _app.runFrames(_dice.oneIn(4) ? 1 : 0);
    }
}

void Monkey::pressAndStay() {
    _app.press(somewhereTempting());
}

void Monkey::liftFinger() {
    _app.release(_dice.oneIn(3) ? anywhere() : _lastAim);
}

void Monkey::drag() {
    const int finger = anyFinger();
    const Point from = somewhereTempting();
    // It may end outside the window.
    const Point to = _dice.oneIn(2) ? anywhere() * 1.2 : somewhereTempting();
    const int steps = _dice.between(1, 6);
    _app.press(from, finger);
    for (int step = 1; step <= steps; ++step) {
        // The last step lands exactly on the target: from x 100 to 200 in four steps gives 125,
        // 150, 175 and 200.
        _app.move({from.x + (to.x - from.x) * step / steps, from.y + (to.y - from.y) * step / steps}, finger);
        _app.runFrames(_dice.between(0, 1));
    }
    _app.release(to, finger);
}

void Monkey::wiggleMouse() {
    _app.move(somewhereTempting(), Pointer::MOUSE);
    _app.stage().pointer().turnWheel(_dice.between(-3, 3));
    if (_dice.oneIn(2)) {
        _app.stage().pointer().leave();
    }
}

void Monkey::answerByLuck() {
    Player player(_app);
    if (App::currentLevel() == Player::levelId(1)) {
        // Unlike Player::step, this does not wait for the egg to rest, so the taps may run into a
        // series already under way. When no number is wanted, nothing is tapped.
        player.tapEgg(player.wanted(), 2);
        _app.runFrames(_dice.between(0, 30));
    } else if (player.wanted() > 0) {
        player.tapDuck(player.wanted());
    }
}

void Monkey::passGateByLuck() {
    // readGate waits for the gate and throws when it does not come, so it may be called only when
    // the gate can be tapped now.
    if (!_app.reachablePoint(_app.find(Parent::CLOSE_GATE))) {
        return;
    }
    for (const auto& slot : Parent(_app).readGate()) {
        // The taps do not wait for a number to be ready, and one that has gone meanwhile is
        // skipped.
        if (const auto number = _app.find(slot)) {
            _app.tap(number);
        }
    }
}

void Monkey::pressBack() {
    for (int presses = _dice.oneIn(4) ? 3 : 1; presses > 0; --presses) {
        _app.pressKey(Keyboard::BACK);
    }
}

void Monkey::pressOtherKey() {
    constexpr int FIRST_PRINTABLE = 48;
    constexpr int LAST_PRINTABLE = 90;
    _app.pressKey(_dice.between(FIRST_PRINTABLE, LAST_PRINTABLE));
}

void Monkey::nap() {
    App::setActive(false);
    // With 0 the app goes to sleep and wakes without a frame in between.
    _app.runFrames(_dice.pick(std::array{0, 0, 1, 2, 10, 45}));
    App::setActive(true);
}

void Monkey::toggleSleep() {
    App::setActive(!Device::getInstance().isActive());
}

void Monkey::resize() {
    // Half of the sizes are arbitrary, down to 1 by 1.
    const auto [width, height] =
        _dice.oneIn(2) ? _dice.pick(DEVICE_SCREENS) : std::pair{_dice.between(1, 1000), _dice.between(1, 800)};
    _app.resize(width, height);
    _lastAim = anywhere();
}

void Monkey::pause() {
    _app.runFor(std::chrono::seconds(_dice.pick(std::array{2, 5, 20, 21, 45})));
}

void Monkey::look() {
    std::ignore = _app.snapshot();
}

} // namespace zorbel::test
