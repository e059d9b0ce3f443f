/*
 * Marks display objects with outlines and statistics, and lets the pointer choose which. Two lists
 * share the markers, the candidates on offer and the kept targets, and an object that is in both
 * has a single marker. The frame callback first drops markers whose object is gone, then gathers
 * candidates once the pointer has rested, and at last redraws the markers and the status text. The
 * callback and the pointer listeners are attached only while the overlay shows, so visibility has
 * to change through setVisible().
 */
#include "console/commands/DebugOverlayCommand.h"

#include "actions/EnterFrameBeacon.h"
#include "foundation/errors/Errors.h"
#include "foundation/helpers/MovieClipHelpers.h"
#include "platform/core/Numbers.h"
#include "platform/core/Text.h"
#include "platform/display/Stage.h"
#include "platform/widgets/Controls.h"

#include <algorithm>
#include <fmt/core.h>

namespace zorbel::console {

using namespace platform;
using namespace foundation;
using namespace std::chrono_literals;
using actions::EnterFrameBeacon;

namespace {

constexpr std::string_view INSPECT = "inspect";
constexpr std::string_view CLEAR_TARGETS = "clear_targets";
constexpr std::string_view SHOW_STATS = "show_stats";

Ref<TextField> makeNote() {
    auto note = create<Label>("", 12);
    note->setBackground(0xDDDDDD);
    return note;
}

std::string statsOf(const Ref<DisplayObject>& object, const Rectangle& bounds) {
    const auto fixed = [](double number) { return toFixed(number, 2); };
    const Point registration = MovieClipHelpers::getRegistrationPoint(object);
    return fmt::format(
        "Bounds: (x={}, y={}, w={}, h={})\nName: {}\nScale: (X={}, Y={})\nRotation: {}\nReg Pt: (x={}, y={})",
        fixed(bounds.x), fixed(bounds.y), fixed(bounds.width), fixed(bounds.height), object->name(),
        fixed(object->scaleX()), fixed(object->scaleY()), toText(object->rotation()), fixed(registration.x),
        fixed(registration.y));
}

} // namespace

struct RenderType {
    std::uint32_t color = 0;
    double outlineAlpha = 1;
    double fillAlpha = 0;
    bool labelled = true;
};

// Markers keep the address of one of these and compare addresses to notice a change of look, so a
// look must outlive its markers and can't be a temporary.
constexpr RenderType RENDER_TYPE_IDLE{.color = 0x00FF00};
constexpr RenderType RENDER_TYPE_SELECTED{.color = 0xFFFF00, .fillAlpha = 0.3};
constexpr RenderType RENDER_TYPE_SELECTABLE{.color = 0xFFFF00, .outlineAlpha = 0.3, .labelled = false};
constexpr RenderType RENDER_TYPE_DELETABLE{.color = 0xFF0000, .fillAlpha = 0.3};

/// The outline and the label of one display object, which it does not keep alive.
class DebugOverlayCommand::RenderTarget : public Sprite, public virtual IDestroy {
public:
    explicit RenderTarget(const Ref<DisplayObject>& target) : _target(target) {}

    /// Null once the object is gone, or the marker destroyed.
    [[nodiscard]] Ref<DisplayObject> getTarget() const { return _target.lock(); }
    [[nodiscard]] const RenderType& getRenderType() const { return *_type; }
    void setRenderType(const RenderType& type) { _type = &type; }

    void render(const Stage& screen, bool showStats) {
        const auto target = getTarget();
        setVisible(target && target->stage());
        if (!visible()) {
            return;
        }
        // The box is in the stage's coordinates, as the overlay hangs on the stage itself. With
        // box.x = -50 the marker sits at -50 and its label at max(0, 50) = 50 inside it, which is
        // the window's left edge.
        const Rectangle box = target->getBounds(screen);
        setPosition(box.topLeft());
        drawOutline({box.width, box.height});
        _label->setVisible(showStats && getRenderType().labelled);
        _label->setText(_label->visible() ? statsOf(target, box) : "");
        // The corner of a backdrop often lies outside the window.
        _label->setPosition({std::max(0.0, -box.x), std::max(0.0, -box.y)});
    }

    void destroy() override {
        // The reset makes getTarget() return null at once, even if the object lives on, and
        // forgetDeadMarkers() relies on that to erase the marker from the lists.
        _target.reset();
        MovieClipHelpers::removeFromParent(refTo(this));
    }

private:
    void onCreate() override {
        Sprite::onCreate();
        addChild(_label);
        addChild(_outline); // on top, or the label would hide that of a small object
    }

    /// A new drawing costs a new raster, which may be as large as the window.
    void drawOutline(Point size) {
        // The exchange stores the new look and yields the old one, so drawing happens when the
        // type or the size differs; a mere move changes neither. The first call draws too, because
        // _drawn starts with a null type.
        if (const std::pair look(_type, size); std::exchange(_drawn, look) != look) {
            Graphics& art = _outline->graphics();
            art.clear();
            art.lineStyle(2, _type->color, _type->outlineAlpha);
            if (_type->fillAlpha > 0) {
                art.beginFill(_type->color, _type->fillAlpha);
            }
            art.drawRect(0, 0, size.x, size.y);
        }
    }

    WeakRef<DisplayObject> _target;
    const RenderType* _type = &RENDER_TYPE_IDLE;
    std::pair<const RenderType*, Point> _drawn;
    const Ref<TextField> _label = makeNote();
    const Ref<Shape> _outline = create<Shape>();
};

DebugOverlayCommand::DebugOverlayCommand(const Ref<DisplayObject>& stageSeed)
    : WordCommand("dbg",
                  "Displays a debug overlay.\n"
                  "Usage:\n"
                  " *** dbg - toggles the overlay(show/hide)\n"
                  " *** dbg inspect - toggles inspect mode\n"
                  " *** dbg clear_targets - removes all currently displayed targets\n"
                  " *** dbg show_stats - displays information of each selected target\n"
                  " About inspect mode: \n"
                  " *** hover over an element for 1sec. Use the scroll wheel to select which of the available targets "
                  "you wanna select.\n"
                  " *** After choosing your target, hold down the mouse button. Now you can use the scroll to move up "
                  "through parents.\n"
                  " *** Release the mouse.",
                  Match::Beginning),
      _seed(stageSeed), _status(makeNote()) {
    if (!stageSeed) {
        throw ArgumentNullError("stageSeed");
    }
}

void DebugOverlayCommand::onCreate() {
    _overlay->setName("debugOverlay");
    _overlay->setMouseEnabled(false);
    _overlay->setMouseChildren(false);
    _overlay->addChild(_status);
    const auto seed = _seed.lock();
    // A seed that is on the stage already sends no event for it, so the present state is read as
    // well.
    _knowsStage = seed->stage() != nullptr;
    seed->addEventListener(Event::ADDED_TO_STAGE, this, &DebugOverlayCommand::onSeedAdded);
}

void DebugOverlayCommand::destroy() {
    // Hiding comes first: it takes the frame callback and the pointer listeners away, and dropping
    // the candidates still has to compare them with _targets.
    setVisible(false);
    _targets.clear();
    _overlay->removeChildren();
    WordCommand::destroy();
}

std::string DebugOverlayCommand::getAuto(std::string_view prefix) const {
    const std::string typed = toLowerCase(prefix);
    if (!typed.starts_with("dbg")) {
        return completeLowerCase(typed);
    }
    // "dbg" has three characters and the cut is after four, so the minimum keeps substr in range.
    // "dbg" leaves an empty rest and gives "dbg inspect", while "dbg s" leaves "s" and gives "dbg
    // show_stats".
    const std::string rest = typed.substr(std::min(typed.size(), std::string_view("dbg ").size()));
    for (const std::string_view word : {INSPECT, CLEAR_TARGETS, SHOW_STATS}) {
        if (word.starts_with(rest)) {
            return fmt::format("dbg {}", word);
        }
    }
    return "";
}

void DebugOverlayCommand::run(Console& /*console*/, std::string_view args) {
    const std::string word = toLowerCase(args);
    if (word.empty()) {
        setVisible(!_visible);
    } else if (word == INSPECT) {
        _inspectMode = !_inspectMode;
        // Entering inspect mode also shows the overlay; leaving it keeps the overlay up.
        // setVisible() returns early if nothing changes, hence the separate update of the
        // listeners after it.
        setVisible(_visible || _inspectMode);
        updatePointerListeners();
    } else if (word == CLEAR_TARGETS) {
        // Destroyed markers lose their object and so count as dead, which lets the call after the
        // loop erase them. If one of them is on offer too, the whole offer goes.
        for (const auto& marker : _targets) {
            marker->destroy();
        }
        forgetDeadMarkers();
    } else if (word == SHOW_STATS) {
        _showStats = !_showStats;
    }
}

void DebugOverlayCommand::setVisible(bool visible) {
    // Without a known stage the request is ignored, and _visible keeps its value because the
    // exchange is not reached.
    if (!_knowsStage || std::exchange(_visible, visible) == visible) {
        return;
    }
    if (visible) {
        _lastMoveFrameTime = 0ms;
        EnterFrameBeacon::getInstance().addCallback(this, &DebugOverlayCommand::onFrame);
        Stage::getInstance().addChild(_overlay);
    } else {
        EnterFrameBeacon::getInstance().removeCallback(this, &DebugOverlayCommand::onFrame);
        MovieClipHelpers::removeFromParent(_overlay);
    }
    updatePointerListeners();
}

void DebugOverlayCommand::updatePointerListeners() {
    Stage& screen = Stage::getInstance();
    if (!_visible || !_inspectMode) {
        screen.removeEventListeners(this);
        dropPossibleTargets();
        _hovering = _buttonDown = false;
        return;
    }
    // With the highest priority these run ahead of listeners with a lower one, so that onPointer()
    // can stop the event before they hear it. CLICK is on the list merely to be swallowed.
    for (const auto type : {MouseEvent::MOUSE_WHEEL, MouseEvent::MOUSE_DOWN, MouseEvent::MOUSE_UP, MouseEvent::CLICK,
                            MouseEvent::MOUSE_MOVE}) {
        for (const bool capture : {true, false}) { // an event on the bare stage has no capture phase
            screen.addEventListener(type, this, &DebugOverlayCommand::onPointer,
                                    {.priority = std::numeric_limits<int>::max(), .capture = capture});
        }
    }
}

void DebugOverlayCommand::onFrame(const actions::FrameTick& tick) {
    if (!_visible) {
        return;
    }
    const Stage& screen = Stage::getInstance();
    _currentFrameTime = tick.frameTime();
    forgetDeadMarkers();
    // The rest must last more than a second: after a move in the frame at 5000 ms, a frame at 6000
    // gathers nothing and one at 6001 does. _hovering then keeps later frames from gathering again
    // until the pointer moves.
    if (_inspectMode && !_hovering && _lastMoveFrameTime > 0ms && _currentFrameTime - _lastMoveFrameTime > 1s) {
        _hovering = true;
        auto objects = screen.getObjectsUnderPoint(screen.mousePosition());
        // The markers lie over the objects they outline and would otherwise be offered themselves.
        std::erase_if(objects, [&](const auto& object) { return _overlay->contains(object); });
        offer(objects);
    }
    for (const Markers* const markers : {&_targets, &_possibleTargets}) {
        for (const auto& marker : *markers) {
            marker->render(screen, _showStats);
        }
    }
    showStatus();
}

void DebugOverlayCommand::showStatus() {
    const Stage& screen = Stage::getInstance();
    const auto setting = [](bool on) { return on ? "Enabled" : "Disabled"; };
    std::string status = fmt::format("Inspect Mode: {}\nShow stats: {}\ncurrentFrameTime: {}\nstageX:{}\nstageY:{}",
                                     setting(_inspectMode), setting(_showStats), _currentFrameTime.count(),
                                     toText(screen.mouseX()), toText(screen.mouseY()));
    if (!_possibleTargets.empty()) {
        status += fmt::format("\nCycle targets: {} of {}", _chosenIndex + 1, _possibleTargets.size());
    }
    _status->setText(status);
    _status->setY(screen.stageHeight() - _status->height());
}

void DebugOverlayCommand::onPointer(MouseEvent& event) {
    event.preventDefault();
    event.stopImmediatePropagation();
    forgetDeadMarkers();
    // A move with the button held matches no branch, so the parents on offer survive a shaky hand.
    if (event.type() == MouseEvent::MOUSE_MOVE && !_buttonDown) {
        _hovering = false;
        _lastMoveFrameTime = _currentFrameTime;
        dropPossibleTargets();
    } else if (event.type() == MouseEvent::MOUSE_WHEEL) {
        cycle(event.delta());
    } else if (event.type() == MouseEvent::MOUSE_DOWN) {
        _buttonDown = true;
        offerParents();
    } else if (event.type() == MouseEvent::MOUSE_UP) {
        _buttonDown = false;
        toggleChosen();
    }
}

void DebugOverlayCommand::cycle(int delta) {
    if (const std::size_t count = _possibleTargets.size(); count > 1) {
        // With 3 candidates and the first chosen, a negative delta gives (0 + 1) % 3 = 1 and any
        // other delta (0 + 2) % 3 = 2. Adding count - 1 steps back without taking an unsigned
        // index below zero.
        choose((_chosenIndex + (delta < 0 ? 1 : count - 1)) % count);
    }
}

void DebugOverlayCommand::offerParents() {
    if (_possibleTargets.empty()) {
        return;
    }
    std::vector<Ref<DisplayObject>> lineage;
    // The chosen object itself heads the lineage, so a release without a turn of the wheel picks
    // it; its parents follow up to, but without, the stage.
    for (auto object = _possibleTargets[_chosenIndex]->getTarget(); object && !refCast<Stage>(object);
         object = object->parent()) {
        lineage.push_back(object);
    }
    offer(lineage);
}

void DebugOverlayCommand::toggleChosen() {
    if (_possibleTargets.empty()) {
        return;
    }
    // The erase doubles as the test: a count of 0 means that the marker was no target yet. It must
    // come before the candidates are dropped, because those that aren't targets are destroyed
    // there.
    if (const auto& chosen = _possibleTargets[_chosenIndex]; std::erase(_targets, chosen) == 0) {
        _targets.push_back(chosen);
    }
    dropPossibleTargets();
}

void DebugOverlayCommand::offer(const std::vector<Ref<DisplayObject>>& objects) {
    dropPossibleTargets();
    for (const auto& object : objects) {
        // An object that is a target already keeps its marker, so isTarget() can compare markers
        // instead of objects.
        const auto known = std::ranges::find(_targets, object, &RenderTarget::getTarget);
        _possibleTargets.push_back(known != _targets.end() ? *known : create<RenderTarget>(object));
        _overlay->addChild(_possibleTargets.back());
    }
    choose(0);
}

void DebugOverlayCommand::choose(std::size_t index) {
    _chosenIndex = index;
    for (const auto& marker : _possibleTargets) {
        const RenderType& whenChosen = isTarget(marker) ? RENDER_TYPE_DELETABLE : RENDER_TYPE_SELECTED;
        marker->setRenderType(marker == _possibleTargets[index] ? whenChosen : RENDER_TYPE_SELECTABLE);
    }
}

void DebugOverlayCommand::dropPossibleTargets() {
    // Markers of targets go back to the idle look, and the others leave the overlay. _chosenIndex
    // keeps its old value, which is why its readers check for an empty list first.
    for (const auto& marker : std::exchange(_possibleTargets, {})) {
        isTarget(marker) ? marker->setRenderType(RENDER_TYPE_IDLE) : marker->destroy();
    }
}

void DebugOverlayCommand::forgetDeadMarkers() {
    const auto isDead = [](const Ref<RenderTarget>& marker) { return !marker->getTarget(); };
    for (const auto& marker : _targets) {
        if (isDead(marker)) {
            marker->destroy();
        }
    }
    std::erase_if(_targets, isDead);
    // One dead candidate ends the whole offer, since taking out just that one would shift the
    // others under _chosenIndex.
    if (std::ranges::any_of(_possibleTargets, isDead)) {
        dropPossibleTargets();
    }
}

bool DebugOverlayCommand::isTarget(const Ref<RenderTarget>& marker) const {
    return std::ranges::find(_targets, marker) != _targets.end();
}

} // namespace zorbel::console
