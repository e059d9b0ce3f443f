// Drives numeric properties of a display object from start values to end values.
#pragma once

#include "actions/motion/DisplayProperty.h"
#include "actions/motion/MotionAction.h"

#include <variant>

namespace zorbel::actions {

/// A number, or a text such as "0.5", "+=100", "-=50" or "*=2", which is relative to the value at registration.
using TweenValue = std::variant<std::string, double>;

struct TweenProperty {
    std::string name;
    /// The empty text stands for the present value.
    TweenValue start;
    TweenValue end;

    bool operator==(const TweenProperty&) const = default;
};

/// Where other actions throw for being started or changed while they run, a tween only logs and goes on.
class TweenAction final : public MotionAction {
public:
    static constexpr std::string_view PARSER_ID = "tween";
    static Ref<IAction> parseFromXML(const ActionDescription& description, ActionXMLParser& parser);
    /// The properties that a "tween" element lists. Throws when its names and its end values differ in number.
    [[nodiscard]] static std::vector<TweenProperty> readProperties(const platform::Xml& element);

    /// A null easing is the linear default. Without a target, the properties are not registered.
    TweenAction(std::string_view id, Ref<platform::DisplayObject> target,
                platform::Milliseconds duration = DEFAULT_DURATION, int loops = 1, Easing easing = nullptr,
                const std::vector<TweenProperty>& properties = {});

    void setTarget(Ref<platform::DisplayObject> target) { replaceTarget(std::move(target)); }
    /// Throws for a name that is unknown or registered already, and for an empty end.
    void registerActiveProperty(const TweenProperty& property);
    bool unregisterProperty(std::string_view name);
    /// The property with its two values as numbers.
    [[nodiscard]] std::optional<TweenProperty> getRegisteredProperty(std::string_view name) const;

    void pause() override;
    void resume() override;
    void reset() override;
    /// Goes on from that many milliseconds into the cycle.
    void skipTo(double time) override;
    [[nodiscard]] bool isHandling(const std::vector<std::string>& propertyNames) const override;

private:
    struct Track {
        const DisplayProperty* property = nullptr;
        double start = 0;
        double end = 0;
    };

    [[nodiscard]] std::vector<std::string> activeProperties() const override;
    [[nodiscard]] Ref<platform::DisplayObject> findTarget(const ParseOnStartObject& object) const override;
    void parseOnStart(const platform::Xml& element) override;
    void refuseStart() const override;
    void release() override;
    void showStart() override;
    void show(platform::Milliseconds elapsed) override;
    void showEnd() override;
    [[nodiscard]] bool isOver(platform::Milliseconds elapsed) const override { return elapsed > duration(); }

    [[nodiscard]] bool mayChange() const;
    [[nodiscard]] const Track* findTrack(std::string_view name) const;

    std::vector<Track> _tracks;
};

} // namespace zorbel::actions
