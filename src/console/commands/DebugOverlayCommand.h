// An overlay that outlines and labels display objects, which the pointer picks.
#pragma once

#include "console/commands/BaseCommand.h"
#include "platform/core/Clock.h"
#include "platform/display/MouseEvent.h"
#include "platform/display/Sprite.h"

namespace zorbel::actions {
class FrameTick;
}

namespace zorbel::platform {
class TextField;
}

namespace zorbel::console {

/// In inspect mode the overlay takes the pointer from the app. Resting it offers the objects below, the wheel cycles
/// through them, a press offers the chosen one's parents instead, and the release makes the chosen one a target, or
/// no longer one.
class DebugOverlayCommand final : public WordCommand {
public:
    /// The overlay can show once the seed has been on the stage.
    explicit DebugOverlayCommand(const Ref<platform::DisplayObject>& stageSeed);

    [[nodiscard]] std::string getAuto(std::string_view prefix) const override;
    void run(Console& console, std::string_view args) override;
    void destroy() override;

private:
    class RenderTarget;
    using Markers = std::vector<Ref<RenderTarget>>;

    void onCreate() override;
    void onSeedAdded() { _knowsStage = true; }
    void setVisible(bool visible);
    /// Takes the pointer while the overlay shows in inspect mode, and gives it back otherwise.
    void updatePointerListeners();

    void onFrame(const actions::FrameTick& tick);
    void showStatus();
    void onPointer(platform::MouseEvent& event);
    void cycle(int delta);
    void offerParents();
    void toggleChosen();

    void offer(const std::vector<Ref<platform::DisplayObject>>& objects);
    void choose(std::size_t index);
    void dropPossibleTargets();
    void forgetDeadMarkers();
    [[nodiscard]] bool isTarget(const Ref<RenderTarget>& marker) const;

    const WeakRef<platform::DisplayObject> _seed;
    const Ref<platform::Sprite> _overlay = create<platform::Sprite>();
    const Ref<platform::TextField> _status;
    Markers _targets;
    Markers _possibleTargets;
    std::size_t _chosenIndex = 0;
    platform::Milliseconds _currentFrameTime{};
    platform::Milliseconds _lastMoveFrameTime{};
    bool _knowsStage = false;
    bool _visible = false;
    bool _inspectMode = false;
    bool _showStats = true;
    bool _buttonDown = false;
    bool _hovering = false;
};

} // namespace zorbel::console
