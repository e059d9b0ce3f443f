// A container whose children come, move and go along a timeline.
#pragma once

#include "platform/display/Sprite.h"

namespace zorbel::platform {

struct Placement;
struct Symbol;

struct FrameLabel {
    std::string name;
    int frame = 1;
};

/// Frames count from 1. A playing clip advances one frame a turn and loops, on the stage or off it.
/// Going to a frame builds its children at once; on entering a frame the clip dispatches that frame's events and
/// runs its script.
class MovieClip : public Sprite {
public:
    /// An empty clip of one frame.
    MovieClip();
    explicit MovieClip(Ref<const Symbol> symbol);

    [[nodiscard]] int currentFrame() const { return _currentFrame; }
    [[nodiscard]] int totalFrames() const;
    [[nodiscard]] bool isPlaying() const { return _playing; }
    /// In the order of their frames.
    [[nodiscard]] const std::vector<FrameLabel>& currentLabels() const;
    /// The label of this frame or of the nearest labelled one before it; empty when there is none.
    [[nodiscard]] std::string currentLabel() const;
    /// The label of this very frame; empty when there is none.
    [[nodiscard]] std::string currentFrameLabel() const;
    /// The frame that a label, or a text that reads as a number, stands for.
    [[nodiscard]] std::optional<int> findFrame(std::string_view frame) const;

    /// Does nothing to a clip that its parent's timeline holds in a pose, or makes follow.
    void play();
    void stop() { _playing = false; }
    /// A number out of range means the first or the last frame. An unknown label is an `ArgumentError`.
    void gotoAndPlay(int frame);
    void gotoAndPlay(std::string_view frame) { gotoAndPlay(requireFrame(frame)); }
    void gotoAndStop(int frame);
    void gotoAndStop(std::string_view frame) { gotoAndStop(requireFrame(frame)); }
    void nextFrame() { gotoAndStop(_currentFrame + 1); }
    void prevFrame() { gotoAndStop(_currentFrame - 1); }

    /// Replaces the frame's script; an empty function clears it.
    void setFrameScript(int frame, std::function<void()> script);

protected:
    void onCreate() override;
    [[nodiscard]] Ref<DisplayObject> timelineMember(std::string_view name) const override;

private:
    class Playheads;
    enum class Arrival { Played, Jumped };

    /// What stands for one of the symbol's placements at present.
    struct Slot {
        Ref<DisplayObject> object;
        /// The frame to which the timeline last sent it.
        int heldFrame = 0;
    };

    [[nodiscard]] int requireFrame(std::string_view frame) const;
    void advance();
    void show(int frame, Arrival arrival);
    void updateSlot(std::size_t index, Arrival arrival);
    void fillSlot(std::size_t index);
    void announceFrame();

    Ref<const Symbol> _symbol;
    std::vector<Slot> _slots;
    std::vector<std::pair<int, std::function<void()>>> _scripts;
    int _currentFrame = 1;
    bool _playing = false;
    bool _held = false;
};

} // namespace zorbel::platform
