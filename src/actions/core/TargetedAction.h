// The base of the actions that drive properties of one display object, frame by frame.
#pragma once

#include "actions/core/AbstractAction.h"
#include "platform/core/Xml.h"

#include <optional>

namespace zorbel::platform {
class DisplayObject;
class MovieClip;
} // namespace zorbel::platform

namespace zorbel::actions {

/// Where an action that was made without a target finds it when it starts.
struct ParseOnStartObject {
    platform::Xml xml;
    Ref<platform::MovieClip> baseMC;
    /// Look again at every start, not only until the target is found.
    bool always = false;
};

class TargetedAction : public AbstractAction, public IUpdatable, public IOverlappable {
public:
    [[nodiscard]] const Ref<platform::DisplayObject>& target() const { return _target; }
    void setParseOnStartObject(ParseOnStartObject object) { _parseOnStartObject = std::move(object); }

    [[nodiscard]] std::vector<OverlappableTarget> getActiveTargets() const final;
    void releaseHandling() final { stop(); }
    [[nodiscard]] std::string toString() const final;

protected:
    /// The kind is the name of the class, for messages.
    TargetedAction(std::string_view kind, std::string_view id, Ref<platform::DisplayObject> target, int loops);

    /// Throws for a null target, and while the action runs.
    void replaceTarget(Ref<platform::DisplayObject> target);
    [[nodiscard]] virtual std::vector<std::string> activeProperties() const = 0;
    /// What stands at the element's target path, if the action can drive it. A path that leads nowhere gives null.
    [[nodiscard]] virtual Ref<platform::DisplayObject> findTarget(const ParseOnStartObject& object) const;
    /// Completes the action for the target that its start has just found.
    virtual void parseOnStart(const platform::Xml& /*element*/) {}

    void refuseStart() const override;
    void prepare() override;
    void release() override;

private:
    std::string_view _kind;
    Ref<platform::DisplayObject> _target;
    std::optional<ParseOnStartObject> _parseOnStartObject;
};

} // namespace zorbel::actions
