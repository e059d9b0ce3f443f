// The timer that, while it is active, makes assets send their events in batches.
#pragma once

#include "foundation/interfaces/Lifecycle.h"
#include "platform/core/Timer.h"

namespace zorbel::assets {

// A shared timer with a period of half a second and a separate flag. Setting the flag neither
// starts nor stops the timer: a caller sets it first and then calls startIfActive, which does
// nothing while the flag is off. Sleep and destroy both merely stop the timer.
class DelayAssetTimer final : public platform::Timer, public virtual foundation::ISleepWakeupDestroy {
public:
    static constexpr platform::Milliseconds PERIOD{500};

    static DelayAssetTimer& getInstance() { return platform::instance<DelayAssetTimer>(); }

    [[nodiscard]] bool isActive() const { return _isActive; }
    void setIsActive(bool active) { _isActive = active; }

    void startIfActive() {
        if (_isActive) {
            start();
        }
    }

    void sleep() override { stop(); }
    void wakeup() override { start(); }
    void destroy() override { stop(); }

private:
    friend struct platform::Factory;
    explicit DelayAssetTimer(platform::SingletonKey<DelayAssetTimer> /*key*/) : Timer(PERIOD) {}

    bool _isActive = false;
};

} // namespace zorbel::assets
