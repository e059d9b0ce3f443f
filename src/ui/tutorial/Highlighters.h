// The ways in which a tutorial points at things on the screen.
#pragma once

#include "foundation/interfaces/Lifecycle.h"
#include "platform/display/MovieClip.h"

namespace zorbel::ui {

namespace TutorialConsts {
inline constexpr platform::GlowFilter GLOW_FILTER{
    .color = 0xFFFFFF, .alpha = 1, .blurX = 16, .blurY = 16, .strength = 10};
}

class IHighlightable : public virtual foundation::IDestroy {
public:
    virtual void highlight() = 0;
    virtual void unhighlight() = 0;
};

/// Passes a change of state on to each of its targets. Destroying it unhighlights them.
template <class Target>
class AbstractHighlightable : public IHighlightable {
public:
    /// Each argument is a target or a list of targets.
    template <class... Arguments>
    explicit AbstractHighlightable(const Arguments&... arguments) {
        (collect(arguments), ...);
    }

    void highlight() final { setHighlighted(true); }
    void unhighlight() final { setHighlighted(false); }

    void destroy() final {
        unhighlight();
        _targets.clear();
    }

protected:
    virtual void show(Target& target, bool highlighted) = 0;

private:
    void collect(const Ref<Target>& target) {
        if (target) {
            _targets.push_back(target);
        }
    }

    template <class T>
    void collect(const std::vector<Ref<T>>& targets) {
        for (const auto& target : targets) {
            collect(target);
        }
    }

    void setHighlighted(bool highlighted) {
        if (std::exchange(_isHighlighted, highlighted) != highlighted) {
            for (const auto& target : std::vector(_targets)) {
                show(*target, highlighted);
            }
        }
    }

    std::vector<Ref<Target>> _targets;
    bool _isHighlighted = false;
};

/// Surrounds its targets with a white glow.
class HLGlow final : public AbstractHighlightable<platform::DisplayObject> {
public:
    using AbstractHighlightable::AbstractHighlightable;

private:
    void show(platform::DisplayObject& target, bool highlighted) override {
        target.setGlow(highlighted ? std::optional(TutorialConsts::GLOW_FILTER) : std::nullopt);
    }
};

/// Plays its targets from the label "over" or "out", unless they are in that segment already.
class HLOverOut final : public AbstractHighlightable<platform::MovieClip> {
public:
    using AbstractHighlightable::AbstractHighlightable;

private:
    void show(platform::MovieClip& target, bool highlighted) override {
        if (const std::string_view label = highlighted ? "over" : "out"; target.currentLabel() != label) {
            target.gotoAndPlay(label);
        }
    }
};

} // namespace zorbel::ui
