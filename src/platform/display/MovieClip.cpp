#include "platform/display/MovieClip.h"

#include "platform/core/Overloaded.h"
#include "platform/core/Runtime.h"
#include "platform/display/TextField.h"
#include "platform/movie/Movie.h"

#include <algorithm>
#include <fmt/core.h>

namespace zorbel::platform {
namespace {

class Drawing final : public DisplayObject {
public:
    explicit Drawing(Ref<const Picture> picture) : _picture(std::move(picture)) {}

protected:
    [[nodiscard]] Ref<const Picture> picture() const override { return _picture; }

private:
    Ref<const Picture> _picture;
};

Ref<DisplayObject> makeTextField(const TextTemplate& text) {
    const auto field = create<TextField>();
    field->setDefaultTextFormat(text.format);
    field->setWidth(text.box.width);
    field->setHeight(text.box.height);
    field->setWordWrap(text.box.wraps);
    field->setCentersVertically(text.box.centersVertically);
    field->setShrinksToFit(text.box.shrinksToFit);
    field->setText(text.text);
    return field;
}

Ref<DisplayObject> makeChild(const Placement& placement) {
    const auto makeDrawing = [&](const Ref<const Picture>& picture) -> Ref<DisplayObject> {
        auto drawing = create<Drawing>(picture);
        if (placement.name.empty()) {
            return drawing;
        }
        const auto clip = create<MovieClip>();
        clip->addChild(drawing);
        return clip;
    };
    const auto makeClip = [](const Ref<const Symbol>& symbol) -> Ref<DisplayObject> {
        return create<MovieClip>(symbol);
    };
    const auto makeText = [](const TextTemplate& text) { return makeTextField(text); };
    return std::visit(Overloaded{makeDrawing, makeClip, makeText}, placement.content);
}

const Ref<const Symbol>& emptySymbol() {
    static const Ref<const Symbol> EMPTY = create<Symbol>();
    return EMPTY;
}

} // namespace

/// Advances every clip that has more than one frame, the oldest first.
class MovieClip::Playheads final : public LoopClient {
public:
    void add(const Ref<MovieClip>& clip) { _clips.push_back(clip); }

    void advanceTimelines() override {
        std::erase_if(_clips, [](const auto& clip) { return clip.expired(); });
        // A clip made on the way shows its first frame in this turn.
        for (const auto& weak : std::vector(_clips)) {
            if (const auto clip = weak.lock(); clip && clip->_playing) {
                clip->advance();
            }
        }
    }

private:
    void onCreate() override { Runtime::current().attach(refTo(this)); }

    std::vector<WeakRef<MovieClip>> _clips;
};

MovieClip::MovieClip() : MovieClip(emptySymbol()) {}

MovieClip::MovieClip(Ref<const Symbol> symbol) : _symbol(std::move(symbol)), _slots(_symbol->placements.size()) {}

void MovieClip::onCreate() {
    Sprite::onCreate();
    if (totalFrames() > 1) {
        instance<Playheads>().add(refTo(this));
        _playing = true;
    }
    show(1, Arrival::Played);
}

int MovieClip::totalFrames() const {
    return _symbol->frames;
}

const std::vector<FrameLabel>& MovieClip::currentLabels() const {
    return _symbol->labels;
}

std::string MovieClip::currentLabel() const {
    const auto next = std::ranges::upper_bound(_symbol->labels, _currentFrame, {}, &FrameLabel::frame);
    return next == _symbol->labels.begin() ? "" : std::prev(next)->name;
}

std::string MovieClip::currentFrameLabel() const {
    const auto next = std::ranges::upper_bound(_symbol->labels, _currentFrame, {}, &FrameLabel::frame);
    return next != _symbol->labels.begin() && std::prev(next)->frame == _currentFrame ? std::prev(next)->name : "";
}

std::optional<int> MovieClip::findFrame(std::string_view frame) const {
    return _symbol->findFrame(frame);
}

int MovieClip::requireFrame(std::string_view frame) const {
    const auto found = findFrame(frame);
    if (!found) {
        throw ArgumentError(fmt::format("The symbol [{}] has no frame label [{}]", _symbol->name, frame));
    }
    return *found;
}

void MovieClip::play() {
    _playing = !_held && totalFrames() > 1;
}

void MovieClip::gotoAndPlay(int frame) {
    _held = false;
    play();
    show(frame, Arrival::Jumped);
}

void MovieClip::gotoAndStop(int frame) {
    stop();
    show(frame, Arrival::Jumped);
}

void MovieClip::setFrameScript(int frame, std::function<void()> script) {
    std::erase_if(_scripts, [frame](const auto& known) { return known.first == frame; });
    if (script) {
        _scripts.emplace_back(frame, std::move(script));
    }
}

Ref<DisplayObject> MovieClip::timelineMember(std::string_view name) const {
    for (std::size_t index = 0; index < _slots.size(); ++index) {
        if (_slots[index].object && _symbol->placements[index].name == name) {
            return _slots[index].object;
        }
    }
    return nullptr;
}

void MovieClip::advance() {
    show(_currentFrame % totalFrames() + 1, Arrival::Played);
}

void MovieClip::show(int frame, Arrival arrival) {
    const auto pinned = refTo(this);
    frame = std::clamp(frame, 1, totalFrames());
    const bool enters = std::exchange(_currentFrame, frame) != frame;
    if (arrival == Arrival::Played && std::ranges::find(_symbol->stops, frame) != _symbol->stops.end()) {
        stop();
    }
    for (std::size_t index = 0; index < _slots.size(); ++index) {
        updateSlot(index, arrival);
    }
    // A listener to one of the children may have sent the clip elsewhere.
    if (enters && _currentFrame == frame) {
        announceFrame();
    }
}

void MovieClip::updateSlot(std::size_t index, Arrival arrival) {
    const Placement& placement = _symbol->placements[index];
    Slot& slot = _slots[index];
    if (_currentFrame < placement.from || _currentFrame > placement.to) {
        if (const auto gone = std::exchange(slot, {}).object; gone && gone->parent().get() == this) {
            removeChild(gone);
        }
        return;
    }
    if (!slot.object) {
        fillSlot(index);
    } else if (placement.keys.empty() && !placement.follows && arrival == Arrival::Played) {
        return;
    }
    const auto child = slot.object;
    if (!child || child->parent().get() != this) {
        return;
    }
    const Key key = placement.at(_currentFrame);
    child->animate(key.pose);
    const int heldFrame = placement.follows ? _currentFrame : key.heldFrame;
    const bool changes = std::exchange(slot.heldFrame, heldFrame) != heldFrame;
    if (heldFrame != 0 && (changes || arrival == Arrival::Jumped)) {
        auto& clip = static_cast<MovieClip&>(*child); // only a placed symbol is ever held
        clip._held = true;
        clip.stop();
        clip.show(heldFrame, arrival);
    }
}

void MovieClip::fillSlot(std::size_t index) {
    const Placement& placement = _symbol->placements[index];
    const auto child = makeChild(placement);
    child->setName(placement.name);
    child->setClip(placement.clip);
    child->_pivot = placement.pivot;
    child->_hitByBox = placement.hitByBox;
    int depth = 0;
    for (std::size_t below = index; below-- > 0 && depth == 0;) {
        if (const auto& sibling = _slots[below].object; sibling && sibling->parent().get() == this) {
            depth = getChildIndex(sibling) + 1;
        }
    }
    _slots[index].object = child;
    addChildAt(child, depth);
}

void MovieClip::announceFrame() {
    const int frame = _currentFrame;
    for (const auto& event : _symbol->events) {
        if (event.frame == frame) {
            dispatchEvent(Event(event.type));
        }
    }
    const auto found = std::ranges::find_if(_scripts, [frame](const auto& known) { return known.first == frame; });
    if (found != _scripts.end()) {
        guarded(std::function(found->second)); // a copy, since a script may replace itself
    }
}

} // namespace zorbel::platform
