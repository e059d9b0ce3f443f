/*
 * Plays the levels by reading the display list: which number is wanted, where the ducks are and
 * whether the egg has come to rest. One step looks at the screen, makes at most one answer and
 * runs a few frames; the longer journeys repeat steps until the level changes or time runs out.
 * What the egg looked like is remembered from step to step, so the same Player has to be used
 * throughout an egg level.
 */
#include "play/support/Player.h"

#include "engine/GameEngineFacade.h"
#include "game/core/LogicConsts.h"
#include "platform/core/Numbers.h"
#include "platform/display/MovieClip.h"
#include "platform/display/TextField.h"
#include "play/support/Parent.h"
#include "shell/PelloraIntroLevel.h"
#include "sound/SoundManager.h"

namespace zorbel::test {

using namespace platform;
using namespace game::LogicConsts;

namespace {

// playEgg also counts the egg's rest in this unit, so step must run exactly this many frames after
// it.
constexpr int FRAMES_PER_STEP = 5;
/// Longer than the egg waits for another tap, so that whatever series was under way is over.
constexpr int EGG_AT_REST = 70;
constexpr int MOST_DUCKS = 10;

/// The object at a path of names; null when it, or anything on the way, is missing or hidden.
template <class T = DisplayObject>
Ref<T> below(Ref<DisplayObject> object, std::initializer_list<std::string_view> path) {
    // Once a name is not found, the object stays null for the rest of the path.
    for (const auto name : path) {
        const auto container = refCast<DisplayObjectContainer>(object);
        object = container && container->visible() ? container->member(name) : nullptr;
    }
    return refCast<T>(object);
}

int numberIn(const Ref<TextField>& field) {
    return field ? toInt(field->text()) : 0;
}

/// The movie of the level that runs.
Ref<DisplayObject> movie() {
    const auto view = App::levelView();
    return view && view->numChildren() > 0 ? view->getChildAt(0) : nullptr;
}

// The span points into the movie's own list of children, so no frame may run while it is in use.
std::span<const Ref<DisplayObject>> partsOfMovie() {
    return movie() ? movie()->children() : std::span<const Ref<DisplayObject>>();
}

} // namespace

void Player::step(Answer answer) {
    // The egg comes first because its level has a wanted number too, and would otherwise be played
    // as one with ducks.
    if (const auto egg = below<MovieClip>(movie(), {"eggMC"})) {
        playEgg(*egg, answer);
    } else if (wanted() > 0) {
        playDucks(answer);
    } else if (App::currentLevel() == shell::PelloraIntroLevel::LEVEL_NAME) {
        Parent(_app).goToMap();
    }
    _app.runFrames(FRAMES_PER_STEP);
}

bool Player::playToMap(Milliseconds limit) {
    // The limit is checked between steps only, so a long step can overrun it. The result goes by
    // the level and not by the time, so an arrival in the last step counts.
    for (const auto end = now() + limit; App::currentLevel() != INTRO_LEVEL && now() < end;) {
        step();
    }
    return App::currentLevel() == INTRO_LEVEL;
}

bool Player::enter(int level, Milliseconds limit) {
    if (!playToMap()) {
        return false;
    }
    const std::string door = "lvl" + std::to_string(level);
    const bool isOnSecondPage = level > 3;
    for (const auto end = now() + limit; App::currentLevel() == INTRO_LEVEL && now() < end;) {
        // The movie stands at 0 for the first page and at -WIDTH for the second. For level 5 with
        // x at 0, "page2" is tapped first, and "lvl5" after the slide.
        const bool isOtherPage = movie()->x() == (isOnSecondPage ? 0 : -WIDTH);
        // Another tap on a page button would begin its animation again.
        if (mayTap() && tapIfReachable(!isOtherPage ? door : isOnSecondPage ? "page2" : "page1") && isOtherPage) {
            _app.runFor(2s);
        }
        _app.runFrames(FRAMES_PER_STEP);
    }
    // A tap on the door only begins the switch, so leaving the map does not yet mean that the
    // level runs.
    return _app.runUntilLevel(levelId(level));
}

int Player::wanted() const {
    for (const auto& part : partsOfMovie()) {
        // A missing, hidden or empty hint reads as 0 and is passed over, so 0 as the result means
        // that nothing is asked.
        if (const int number = numberIn(below<TextField>(part, {"nmb", "hint"}))) {
            return number;
        }
    }
    return 0;
}

// The number must be above 0, since a part without a readable duck number also reads as 0 and
// would match.
Ref<MovieClip> Player::duck(int number) const {
    for (const auto& part : partsOfMovie()) {
        if (numberIn(below<TextField>(part, {"duck", "ducknumber", "ducknr"})) == number) {
            return below<MovieClip>(part, {"duck"});
        }
    }
    return nullptr;
}

void Player::tapDuck(int number) {
    const auto medal = below(duck(number), {"ducknumber"});
    // Nothing shows of it while the duck is under water.
    if (const Rectangle box = medal ? medal->getBounds(_app.stage()) : Rectangle(); !box.isEmpty()) {
        _app.tap(box.center());
    }
}

void Player::tapEgg(int times, int framesBetween) {
    // The point is fixed before the first tap, so the whole series hits one place even if the egg
    // moves. Frames run only between taps: three taps with 2 frames between them take 4 frames.
    const Point point = _app.pointOn(below(movie(), {"eggMC"}));
    for (int tap = 0; tap < times; ++tap) {
        _app.runFrames(tap > 0 ? framesBetween : 0);
        _app.tap(point);
    }
}

std::string_view Player::levelId(int level) {
    // 0 is the map and 1 to 6 are the levels; any other number makes at() throw.
    return std::array{INTRO_LEVEL, FIRST_LEVEL, SECOND_LEVEL, THIRD_LEVEL, FOURTH_LEVEL, FIFTH_LEVEL, SIXTH_LEVEL}.at(
        level);
}

bool Player::hearsVoice() {
    const auto sounds = engine::GameEngineFacade::getInstance().soundManager();
    return sounds && sounds->getVoiceChannelSound();
}

bool Player::tapIfReachable(std::string_view path) {
    const auto point = _app.reachablePoint(_app.find(path));
    if (point) {
        _app.tap(*point);
    }
    return point.has_value();
}

void Player::playEgg(const MovieClip& egg, Answer answer) {
    const int target = wanted();
    const std::tuple look{egg.currentFrame(), egg.y(), target};
    // Any change of frame, height or target starts the count again. At 5 frames a step, the egg
    // must look the same for 14 steps in a row before it is tapped.
    _eggStillFor = std::exchange(_eggLook, look) == look ? _eggStillFor + FRAMES_PER_STEP : 0;
    if (_eggStillFor >= EGG_AT_REST && mayTap() && _app.reachablePoint(below(movie(), {"eggMC"}))) {
        _eggStillFor = 0;
        // A wrong answer is one tap too few, 3 for a target of 4. For a target of 1 that would be
        // no answer at all, so it is 2.
        tapEgg(answer == Answer::Right ? target : target == 1 ? 2 : target - 1);
    }
}

void Player::playDucks(Answer answer) {
    // Even a wrong answer waits until the wanted duck is there, because its row is needed for the
    // comparison.
    const auto right = duck(wanted());
    if (!right || !mayTap()) {
        return;
    }
    if (answer == Answer::Right) {
        tapDuck(wanted());
        return;
    }
    // A wrong one is one that stands in the same row: those in the line below have been found already.
    constexpr double ROW_HEIGHT = 50;
    for (int number = 1; number <= MOST_DUCKS; ++number) {
        const auto other = duck(number);
        // The rows are told apart by the height of the ducks' parents: 300 and 340 are one row,
        // 300 and 350 are two. The lowest number that fits is tapped; if there is none, this step
        // taps nothing.
        if (other && other != right && std::abs(other->parent()->y() - right->parent()->y()) < ROW_HEIGHT) {
            tapDuck(number);
            return;
        }
    }
}

} // namespace zorbel::test
