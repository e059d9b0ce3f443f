// The two transitions that cover a level switch with the loading screen.
#pragma once

#include "engine/transition/BaseTransition.h"

namespace zorbel::game {

/// Plays until the engine stops it, when the new level is ready.
class NVOLoaderTransition : public engine::BaseTransition {
public:
    using BaseTransition::BaseTransition;

    /// Makes a clip of its own, whatever it is given.
    void init(const Ref<platform::DisplayObject>& display) override;
    /// The clip that is on display, or else a new one, so that a newly picked character shows at once.
    [[nodiscard]] Ref<platform::DisplayObject> getTransitionDisplayObject() override;

protected:
    void startTransition() override;
    void stopTransition() override { pauseTransition(); }
    void pauseTransition() override;
    void resumeTransition() override;
};

/// Ends by itself after half a second's frames, not counting sleep.
class NVOPlayTransition final : public NVOLoaderTransition {
public:
    static constexpr int FRAMES = 15;

    using NVOLoaderTransition::NVOLoaderTransition;

private:
    void startTransition() override;
    void pauseTransition() override;
    void resumeTransition() override;
    void onFrame();

    int _frames = 0;
};

} // namespace zorbel::game
