// The two actions that drive the playhead of a timeline clip.
#pragma once

#include "actions/core/TargetedAction.h"

namespace zorbel::actions {

/// A frame number, a label, or nothing. A text that reads as a number is that number.
class FrameValue {
public:
    FrameValue() = default;
    FrameValue(int number) : _number(number) {}
    FrameValue(std::string_view text);
    FrameValue(const std::string& text) : FrameValue(std::string_view(text)) {}
    FrameValue(const char* text) : FrameValue(std::string_view(text)) {}

    [[nodiscard]] bool empty() const { return !_number && _label.empty(); }
    [[nodiscard]] std::optional<int> number() const { return _number; }
    [[nodiscard]] const std::string& label() const { return _label; }

    /// Turns a label that the clip has into its number.
    void resolve(const Ref<platform::MovieClip>& clip);
    /// Sends the clip to this frame, or leaves it where it is when this is nothing, and stops or plays it.
    void show(platform::MovieClip& clip, bool play = false) const;

private:
    std::optional<int> _number;
    std::string _label;
};

/// Claims the "currentFrame" of its clip, so it stops whichever clip action drove the clip before.
class ClipAction : public TargetedAction {
public:
    [[nodiscard]] Ref<platform::MovieClip> target() const;
    void setTarget(Ref<platform::MovieClip> clip);
    [[nodiscard]] bool isHandling(const std::vector<std::string>& propertyNames) const final;

protected:
    ClipAction(std::string_view kind, std::string_view id, Ref<platform::MovieClip> clip, int loops);

private:
    [[nodiscard]] std::vector<std::string> activeProperties() const final;
};

/// Plays a clip from a start frame to an end frame: at the clip's own pace, or backwards when the end comes first.
class MCPlayAction final : public ClipAction {
public:
    static constexpr std::string_view PARSER_ID = "play-mc";
    static Ref<IAction> parseFromXML(const ActionDescription& description, ActionXMLParser& parser);

    /// An empty end is the clip's last frame; an empty start is the frame on which the first start finds the clip.
    MCPlayAction(std::string_view id, Ref<platform::MovieClip> target, FrameValue endFrame, int loops = 1,
                 FrameValue startFrame = {});

    void setStartFrame(FrameValue frame) { _startFrame = std::move(frame); }
    void setEndFrame(FrameValue frame);
    /// Ends a run when the clip dispatches an event of this type, rather than on a frame.
    void setEndEvent(std::string type) { _endEvent = std::move(type); }
    void setLoops(int loops) { getRepeater().setCycles(loops); }

    void reset() override;
    void skipTo(double frame) override;
    void update(platform::Milliseconds frameTime) override;

private:
    void parseOnStart(const platform::Xml& element) override;
    void beginCycle() override;
    void halt() override;
    void onPause() override;
    void onResume() override;

    void endBefore(std::string_view label);
    void resolveFrames();
    void noteDirection();
    void playFrom(const FrameValue& frame);
    void endRun();

    FrameValue _startFrame;
    FrameValue _endFrame;
    std::string _endEvent;
    bool _playingReverse = false;
    bool _rewindPending = false;
};

/// Puts a clip on a frame, and completes once it shows that frame and has all the named children.
class MCStopAction final : public ClipAction {
public:
    static constexpr std::string_view PARSER_ID = "stop-mc";
    static Ref<IAction> parseFromXML(const ActionDescription& description, ActionXMLParser& parser);

    MCStopAction(std::string_view id, Ref<platform::MovieClip> target, FrameValue stopFrame,
                 std::vector<std::string> childrenNames = {});

    void setStopFrame(FrameValue frame) { _stopFrame = std::move(frame); }

    void skipTo(double frame) override;
    void update(platform::Milliseconds frameTime) override;

private:
    void beginCycle() override;
    void completeIfThere();

    FrameValue _stopFrame;
    std::vector<std::string> _childrenNames;
};

} // namespace zorbel::actions
