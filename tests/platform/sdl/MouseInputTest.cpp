/*
 * Feeds hand-built SDL mouse events to a MouseInput and checks which mouse events two green
 * squares then hear. Every step pairs an event with the position that the system is to report for
 * the mouse at that moment, since the two can disagree once the mouse has left the window. The
 * fixture's play() sets that position before it passes the event on, and heard() hands over what
 * the squares recorded. One fixture serves all the gestures in turn, so anything that one leaves
 * behind would show in the next.
 */
#include "platform/sdl/MouseInput.h"

#include "platform/display/Sprite.h"
#include "support/Harness.h"

namespace zorbel::platform {
namespace {

using testing::ElementsAreArray;

/// One of SDL's events, and where the system has the mouse while it is handled.
struct Step {
    SDL_Event event;
    // Empty while the mouse is outside the window. It may differ from the position inside the
    // event, as in a release at {0, 43} while the mouse is at {250, 43}.
    std::optional<Point> mouse;
};

Step motion(Point at, std::optional<Point> mouse) {
    // SDL_Event is a union whose members all begin with the type, so play() can read event.type
    // whichever member was filled in.
    SDL_Event event{.motion = {.type = SDL_MOUSEMOTION}};
    event.motion.x = static_cast<Sint32>(at.x);
    event.motion.y = static_cast<Sint32>(at.y);
    return {event, mouse};
}

Step button(Uint32 type, Uint8 which, Point at, std::optional<Point> mouse) {
    SDL_Event event{.button = {.type = type}};
    event.button.button = which;
    event.button.x = static_cast<Sint32>(at.x);
    event.button.y = static_cast<Sint32>(at.y);
    return {event, mouse};
}

Step down(Uint8 which, Point at, std::optional<Point> mouse) {
    return button(SDL_MOUSEBUTTONDOWN, which, at, mouse);
}

Step up(Uint8 which, Point at, std::optional<Point> mouse) {
    return button(SDL_MOUSEBUTTONUP, which, at, mouse);
}

Step leave() {
    SDL_Event event{.window = {.type = SDL_WINDOWEVENT}};
    event.window.event = SDL_WINDOWEVENT_LEAVE;
    return {event, std::nullopt};
}

class MouseInputTest : public testing::Test {
protected:
    MouseInputTest() {
        // "b" covers x from 0 to 100 and "c" from 200 to 300, with a gap between them. The first
        // element spells out std::pair because the list's type is deduced from it.
        for (const auto& [name, x] : {std::pair("b", 0.0), {"c", 200.0}}) {
            auto square = create<Sprite>();
            square->setName(name);
            square->setX(x);
            square->graphics().beginFill(0x00FF00);
            square->graphics().drawRect(0, 0, 100, 100);
            _harness.stage().addChild(square);
            for (const auto type : {MouseEvent::MOUSE_DOWN, MouseEvent::MOUSE_UP, MouseEvent::CLICK}) {
                _subscriptions.push_back(square->subscribe(type, [this](Event& event) {
                    // An entry is the event's type and the square's name, such as "mouseDown b",
                    // so a release on the wrong square shows too.
                    _heard.push_back(event.type() + " " + event.target<DisplayObject>()->name());
                }));
            }
        }
    }

    void play(const std::vector<Step>& steps) {
        for (const auto& [event, mouse] : steps) {
            // This has to come before the event is handled, as _input asks for the mouse through
            // its callback, which reads this field.
            _mouse = mouse;
            // leave() is the sole maker of window events here, so the kind of window event needs
            // no check.
            if (event.type == SDL_WINDOWEVENT) {
                _input.leave(_harness.stage().pointer());
            } else {
                _input.handle(event, _harness.stage().pointer());
            }
        }
    }

    // Empties the record as it returns it, so a check sees just what came since the one before.
    std::vector<std::string> heard() { return std::exchange(_heard, {}); }

    test::Harness _harness;
    std::optional<Point> _mouse;
    MouseInput _input{[this] { return _mouse; }};
    std::vector<Subscription> _subscriptions;
    std::vector<std::string> _heard;
};

TEST_F(MouseInputTest, APressLetGoOutsideTheWindowClicksNothingWhateverTheOtherButtonsDo) {
    // The steps are those that SDL sends on X11. The button "b" touches the window's left edge, where SDL keeps a
    // mouse that has left; "c" lies beside it.
    const Point on{43, 43};
    const Point edge{0, 43};
    const Point onC{250, 43};
    const std::optional<Point> outside;
    const std::vector<Step> dragOut = {down(SDL_BUTTON_LEFT, on, on), motion(edge, outside), leave()};
    // A button pressed out there brings SDL's mouse back to the edge, with a motion before the press.
    const auto pressedOutside = [&](Uint8 which) {
        return std::vector{motion(edge, outside), down(which, edge, outside)};
    };
    struct Gesture {
        std::string_view name;
        // In groups, so that shared runs such as dragOut can be put together with a gesture's own
        // steps; they are played one after another.
        std::vector<std::vector<Step>> steps;
        std::vector<std::string> heard;
    };
    const Gesture gestures[] = {
        {"let go outside",
         {dragOut, {up(SDL_BUTTON_LEFT, edge, outside), motion(edge, outside), leave()}},
         {"mouseDown b"}},
        {"the right button pressed and let go outside, then the left let go there",
         {dragOut,
          pressedOutside(SDL_BUTTON_RIGHT),
          {up(SDL_BUTTON_RIGHT, edge, outside), up(SDL_BUTTON_LEFT, edge, outside)}},
         {"mouseDown b"}},
        {"the middle button pressed outside, the left let go there before it",
         {dragOut,
          pressedOutside(SDL_BUTTON_MIDDLE),
          {up(SDL_BUTTON_LEFT, edge, outside), up(SDL_BUTTON_MIDDLE, edge, outside)}},
         {"mouseDown b"}},
        {"the right button pressed outside, the left let go back on the button",
         {dragOut, pressedOutside(SDL_BUTTON_RIGHT), {up(SDL_BUTTON_LEFT, edge, on), up(SDL_BUTTON_RIGHT, edge, on)}},
         {"mouseDown b", "mouseUp b", "click b"}},
        {"the right button pressed outside, the left let go on another button",
         {dragOut, pressedOutside(SDL_BUTTON_RIGHT), {up(SDL_BUTTON_LEFT, edge, onC), up(SDL_BUTTON_RIGHT, edge, onC)}},
         {"mouseDown b", "mouseUp c"}},
        {"the right button held out of the window, the left pressed and let go there",
         {{down(SDL_BUTTON_RIGHT, on, on), motion(edge, outside), leave()},
          pressedOutside(SDL_BUTTON_LEFT),
          {up(SDL_BUTTON_LEFT, edge, outside), up(SDL_BUTTON_RIGHT, edge, outside)}},
         {}},
    };
    for (const auto& gesture : gestures) {
        SCOPED_TRACE(gesture.name);
        for (const auto& steps : gesture.steps) {
            play(steps);
        }
        EXPECT_THAT(heard(), ElementsAreArray(gesture.heard));
        // A whole tap on "b" must still give its three events: a press or a held button left over
        // from the gesture would change them.
        play({motion(on, on), down(SDL_BUTTON_LEFT, on, on), up(SDL_BUTTON_LEFT, on, on)});
        EXPECT_THAT(heard(), ElementsAreArray({"mouseDown b", "mouseUp b", "click b"})) << "the next tap";
        // Takes the mouse out again, so the next gesture does not start with it resting on "b".
        play({motion(edge, outside), leave()});
    }
}

} // namespace
} // namespace zorbel::platform
