/*
 * Runs one round in which the ducks have to be tapped in the order that the rules set. After init
 * has laid out the row, start plays the intro, and taps on the movie reach duckSelected or
 * duckAlreadySelected through hitTest. A right answer moves the wanted number on and is completed
 * by placeDuck and checkRunOver; a wrong one returns to play when its voices end. The phase ties
 * these together: it decides which taps on the movie are heard, and whether wakeup gives the ducks
 * their interaction back.
 */
#include "game/duckline/AbstractLevelRun.h"

#include "analytics/tracking/GameTracker.h"
#include "foundation/helpers/ArrayHelpers.h"
#include "foundation/utils/IdleManager.h"
#include "platform/display/MouseEvent.h"

namespace zorbel::game {

using namespace platform;
using namespace foundation;
using std::ranges::for_each;

namespace {

constexpr double BADGE_SCALE = 0.7;
/// The row lies further off than the line.
constexpr double ROW_SCALE = 0.9;
constexpr double LEVEL_LINE_Y = 420;
constexpr double LEVEL_LINE_SCALE = 1.05;
constexpr std::string_view ALREADY_SELECTED_QUEUE = "alreadySelectedQueue";

/// The choices of all four levels are reported as level 3's.
void reportChoice(bool right) {
    analytics::GameTracker::getInstance().trackChoice(right, 3);
}

std::string oneOfThree(std::string_view stem) {
    return numbered(stem, MathHelpers::randomInt(1, 3));
}

} // namespace

void AbstractLevelRun::init(const Scene& scene, std::span<const int> targets, int hiddenDucks,
                            std::string_view introSound, int runIndex) {
    _scene = scene;
    _hiddenDucks = hiddenDucks;
    _firstIntroSound = introSound;
    _runIndex = runIndex;
    // Has to be set before the badge below is filled, which shows this number.
    _wanted = _rules.firstOfRun(runIndex);
    _idleManager = scene.createIdleWatcher();
    _idleManager->addEventListener(IdleEvent::IDLE, this, &AbstractLevelRun::onIdle);
    layOutRow(targets);
    _currentNumber = scene.addBadge(BADGE_SCALE);
    showNumber(_currentNumber, _wanted);
}

void AbstractLevelRun::start() {
    // The ducks idle during the intro but are not started until it is done, so until then taps
    // come through the movie's own listeners.
    startIdleAnimation();
    enter(Phase::Intro);
    _scene.graphics->addEventListener(MouseEvent::MOUSE_UP, this, &AbstractLevelRun::onRelease);
    _scene.graphics->addEventListener(MouseEvent::CLICK, this, &AbstractLevelRun::onClick);
    // Comes last because the intro may end inside the call, and onIntroDone then changes the phase
    // that was entered above.
    _voices->play("introQueue", {_firstIntroSound}, {.onEnd = weakCallback(this, &AbstractLevelRun::onIntroDone)});
}

void AbstractLevelRun::sleep() {
    _idleManager->sleep();
    // Only the flag is dropped. The phase is kept, so that wakeup can enter it again and work the
    // flag out anew.
    _hearsClicks = false;
    for_each(_ducks, &Duck::sleep);
}

void AbstractLevelRun::wakeup() {
    _idleManager->wakeup();
    // Another answer now would stop the right duck before it had reached its place.
    if (_phase != Phase::RightAnimation) {
        for_each(_ducks, &Duck::wakeup);
        enter(_phase);
    }
}

void AbstractLevelRun::destroy() {
    enter(Phase::Built);
    // Stopped without calling back, and before the ducks go, so that no end of a voice reaches a
    // run that is half taken down.
    _voices->stop();
    // The list is emptied first, so whatever is called while the ducks are destroyed finds none.
    for_each(std::exchange(_ducks, {}), &Duck::destroy);
    _idleManager->destroy();
    _scene.graphics->removeEventListeners(this);
    dismiss(_currentNumber);
}

void AbstractLevelRun::startIdleAnimation() {
    for_each(_ducks, &Duck::idle);
}

void AbstractLevelRun::duckSelected(Duck& duck) {
    // A tap during the intro ends it early: the ducks must be started before one of them can
    // answer.
    if (_phase == Phase::Intro) {
        onIntroDone();
    }
    for_each(_ducks, &Duck::removeInteraction);
    if (duck.getIndex() == _wanted) {
        onRight(duck);
    } else if (_phase == Phase::Play) {
        onWrong(duck);
    }
}

void AbstractLevelRun::duckAlreadySelected(const Duck& duck) {
    if (isComplete()) {
        onRightVoicesDone(); // the tap cuts the last voices short
        return;
    }
    reportChoice(false);
    // Tapping a found duck again while its voices speak does not start them over.
    if (_voices->id() != ALREADY_SELECTED_QUEUE) {
        // Play goes on, but clicks that a wrong answer began to hear are heard until the wanted duck is found: the
        // ducks take none until these voices end.
        _phase = Phase::Play;
        _voices->play(ALREADY_SELECTED_QUEUE, {std::to_string(duck.getIndex()), oneOfThree("already")},
                      {.onEnd = weakCallback(this, &AbstractLevelRun::enableDucks)});
    }
}

void AbstractLevelRun::placeDuck(Duck& duck) {
    // The size counts steps, not numbers: with a step of 2, ducks 7 and 8 both get size 3, by
    // integer division.
    const auto sizeOf = [&](int number) { return (number - 1) / std::abs(_rules.step); };
    const int number = duck.getIndex();
    DuckRow line(_scene, _rules.askedPerRun());
    // Multiplying by the step makes the test work for counting down too: from 9 to 5 by -2 it
    // passes over 9 and 7 and stops at 5, so two places are skipped.
    for (int earlier = _rules.firstOfRun(_runIndex); (number - earlier) * _rules.step > 0; earlier += _rules.step) {
        line.skip(sizeOf(earlier));
    }
    const auto holder = takeHolder(duck);
    line.seat(holder, sizeOf(number), _rules.mixesSizes ? LEVEL_LINE_Y : END_Y.at(number - 1));
    // Without mixed sizes the division takes back the row's reduction: size 5 stood at 1.1 * 0.9 =
    // 0.99 and returns to 1.1.
    holder->setScale(_rules.mixesSizes ? LEVEL_LINE_SCALE : holder->scaleX() / ROW_SCALE);
}

void AbstractLevelRun::checkRunOver() {
    enter(Phase::Play);
    if (!isComplete()) {
        showNumber(_currentNumber, _wanted);
        enableDucks();
        return;
    }
    dismiss(_currentNumber);
    // When the rules end with voices, onRightVoicesDone sends the notification instead, so the
    // last words are heard out.
    if (!_rules.endsWithVoices) {
        sendNotification(Duck::RUN_OVER);
    }
}

void AbstractLevelRun::duckHidden() {
    // The count may start above 0, from init, so the ducks that were hidden already are included
    // in the total.
    if (++_hiddenDucks == _rules.ducks) {
        sendNotification(Duck::RUN_OVER);
    }
}

void AbstractLevelRun::duckAppeared() {
    if (--_hiddenDucks == 0) {
        enableDucks();
        enter(Phase::WrongAnswer); // as there, only the wanted duck and the placed ones count
    }
}

void AbstractLevelRun::layOutRow(std::span<const int> targets) {
    _ducks = buildDucks<Duck>(_scene, _rules.ducks);
    if (_rules.mixesSizes) {
        // The targets below pick ducks by index, so after the shuffle a place and its size no
        // longer tell the duck's number. Unshuffled, index 0 is the first duck of the logic file.
        ArrayHelpers::arrayShuffle(_ducks);
    }
    // The four levels share one movie, which has holders for the longest row.
    for (int unused = _rules.ducks + 1; const auto holder = _scene.graphics->member(numbered("ph", unused)); ++unused) {
        holder->setVisible(false);
    }
    DuckRow row(_scene, _rules.ducks);
    for (const int target : targets) {
        const int size = target - 1;
        const auto holder = takeHolder(*_ducks.at(size));
        // An earlier run with a shorter row may have hidden this holder in the shared movie.
        holder->setVisible(true);
        holder->setScale(DuckRow::scaleOf(size) * ROW_SCALE);
        row.seat(holder, size, BEGIN_Y);
    }
}

Ref<DisplayObjectContainer> AbstractLevelRun::takeHolder(Duck& duck) const {
    // Half of the ducks stay in the row, and the line must be drawn in front of them.
    return (_rules.isOddThenEven() ? duck.getNewGraphics() : duck.getGraphics())->parent();
}

void AbstractLevelRun::enter(Phase phase) {
    _phase = phase;
    // The movie hears clicks in these two phases, and in Play it hears releases instead. The
    // button mode follows, so the pointer shows when a click counts.
    _hearsClicks = phase == Phase::Intro || phase == Phase::WrongAnswer;
    _scene.graphics->setButtonMode(_hearsClicks);
}

void AbstractLevelRun::hitTest() {
    // Boxes may overlap, and the first duck in the list then wins. A duck that is neither wanted
    // nor found yet is ignored here.
    const auto duck = duckUnderPointer(_ducks);
    if (duck && duck->getIndex() == _wanted) {
        duckSelected(*duck);
    } else if (duck && !duck->getActive()) {
        duckAlreadySelected(*duck);
    }
}

void AbstractLevelRun::onRelease() {
    if (_phase == Phase::Play) {
        hitTest();
    }
}

void AbstractLevelRun::onClick() {
    if (_hearsClicks) {
        hitTest();
    }
}

void AbstractLevelRun::onIntroDone() {
    enter(Phase::Play);
    _idleManager->wakeup();
    for_each(_ducks, &Duck::start);
}

// The voices go last, here and below: when none can be played they end, and perhaps the run, inside the call.
void AbstractLevelRun::onRight(Duck& chosen) {
    // The wanted number moves on before anything else happens, so isComplete and the next badge
    // already go by the new one. With a step of 2, finding 3 makes 5 the wanted one.
    const int found = std::exchange(_wanted, _wanted + _rules.step);
    // The mistakes are counted for one number at a time, and are added to the total when it is
    // found.
    _grandTotalMistakes += std::exchange(_mistakes, 0);
    reportChoice(true);
    enter(Phase::RightAnimation);
    _idleManager->wakeup();
    cheer(_ducks, chosen);
    // For duck 4 the first voice is "correct14" and the third "correct34". After the last number
    // the third is empty, and the queue drops it.
    _voices->play("rightQueue",
                  {numbered("correct1", found), oneOfThree("correct2"),
                   found == _rules.lastAsked ? "" : numbered("correct3", found)},
                  {.onEnd = weakCallback(this, &AbstractLevelRun::onRightVoicesDone)});
}

void AbstractLevelRun::onRightVoicesDone() {
    // Reached after each right answer, but ends the run only after the last.
    if (_rules.endsWithVoices && isComplete()) {
        sendNotification(Duck::RUN_OVER);
    }
}

void AbstractLevelRun::onWrong(Duck& duck) {
    ++_mistakes;
    reportChoice(false);
    enter(Phase::WrongAnswer);
    _idleManager->invalidate();
    // The hint timer rests while the correction is spoken, and onWrongVoicesDone wakes it.
    _idleManager->sleep();
    duck.wrong();
    // If 3 is tapped while 5 is wanted, the first mistake gives "wrong11" and "wrong125", and
    // later ones put "wrong213" between them.
    _voices->play("wrongQueue",
                  {"wrong11", _mistakes > 1 ? numbered("wrong21", duck.getIndex()) : "", numbered("wrong12", _wanted)},
                  {.onEnd = weakCallback(this, &AbstractLevelRun::onWrongVoicesDone),
                   .onVoiceEnd = weakCallback(this, &AbstractLevelRun::onWrongVoiceEnd)});
}

// From the second wrong answer on, the wanted duck shows itself while its number is named.
void AbstractLevelRun::onWrongVoiceEnd(std::string_view voice) {
    const auto wanted = std::ranges::find(_ducks, _wanted, &Duck::getIndex);
    // Matches the middle voice alone, so the duck lights up just before "wrong12" names the
    // number. A first mistake has no such voice and gives no highlight.
    if (voice.starts_with("wrong21") && wanted != _ducks.end()) {
        (*wanted)->highlight();
    }
}

void AbstractLevelRun::onWrongVoicesDone() {
    enter(Phase::Play);
    _idleManager->wakeup();
    enableDucks();
}

void AbstractLevelRun::enableDucks() {
    for_each(_ducks, &Duck::addInteraction);
}

void AbstractLevelRun::onIdle(const IdleEvent& event) {
    // With odd and even runs, run 1 says "idle11" and then "idle12", and other runs "idle21" and
    // "idle22". Otherwise it is "idle1", then "idle2" from the second time on.
    const std::string stem = _rules.isOddThenEven() ? numbered("idle", _runIndex == 1 ? 1 : 2) : "idle";
    say(numbered(stem, event.count() == 1 ? 1 : 2));
}

} // namespace zorbel::game
