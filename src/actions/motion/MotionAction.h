// The base of the actions whose cycles last a number of milliseconds on the frame clock.
#pragma once

#include "actions/core/TargetedAction.h"

namespace zorbel::actions {

/// The first frame of a cycle shows elapsed time 0, the last writes the end values exactly, and a pause costs no
/// motion.
class MotionAction : public TargetedAction {
public:
    static constexpr platform::Milliseconds DEFAULT_DURATION{1000};

    void update(platform::Milliseconds frameTime) final;
    void skipTo(double time) override;
    [[nodiscard]] bool isHandling(const std::vector<std::string>& /*propertyNames*/) const override { return false; }

protected:
    MotionAction(std::string_view kind, std::string_view id, Ref<platform::DisplayObject> target,
                 platform::Milliseconds duration, int loops);

    /// The default for 10 ms or less, in which no movement could be seen.
    [[nodiscard]] static platform::Milliseconds visibleDuration(platform::Milliseconds duration);

    virtual void showStart() = 0;
    virtual void show(platform::Milliseconds elapsed) = 0;
    virtual void showEnd() = 0;
    [[nodiscard]] virtual bool isOver(platform::Milliseconds elapsed) const { return elapsed >= _duration; }

    [[nodiscard]] platform::Milliseconds duration() const { return _duration; }
    /// The eased value at that time.
    [[nodiscard]] double valueAt(platform::Milliseconds elapsed, double begin, double change) const;
    /// Shows that time, and goes on from it.
    void seek(platform::Milliseconds elapsed);

private:
    void beginCycle() final;
    void onPause() final;
    void onResume() final;

    platform::Milliseconds _duration;
    /// Unset until the cycle has had its first frame.
    std::optional<platform::Milliseconds> _startTime;
    platform::Milliseconds _pausedAt{};
};

} // namespace zorbel::actions
