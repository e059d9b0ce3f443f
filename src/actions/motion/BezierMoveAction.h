// Moves a display object along a smooth curve of quadratic segments.
#pragma once

#include "actions/motion/MotionAction.h"
#include "actions/motion/QuadraticCurve.h"

#include <cstdint>

namespace zorbel::platform {
class Graphics;
}

namespace zorbel::actions {

struct BezierOptions {
    platform::Milliseconds duration = MotionAction::DEFAULT_DURATION;
    /// Leave out the target's position, which is otherwise the first point.
    bool ignoreMCStartPoint = false;
    /// Pass through the points, rather than be shaped by them.
    bool throughPoints = false;
    /// Turn the target in the direction of travel.
    bool orientToPath = false;
    int loops = 1;
};

/// Every segment takes an equal share of the progress, whatever its length. A start with fewer than two points throws.
class BezierMoveAction final : public MotionAction {
public:
    static constexpr std::string_view PARSER_ID = "bezier";
    static Ref<IAction> parseFromXML(const ActionDescription& description, ActionXMLParser& parser);

    BezierMoveAction(std::string_view id, Ref<platform::DisplayObject> target, std::vector<platform::Point> points,
                     const BezierOptions& options = {});

    void setTarget(Ref<platform::DisplayObject> target) { replaceTarget(std::move(target)); }
    /// The points, after the target's position when the curve was built from that too.
    [[nodiscard]] std::vector<platform::Point> getControlPoints() const;
    [[nodiscard]] bool throughPoints() const { return _options.throughPoints; }
    [[nodiscard]] bool ignoreMCStartPoint() const { return _options.ignoreMCStartPoint; }

    // These three rebuild the curve from where the target is now, and throw while the action runs.
    void setControlPoints(std::vector<platform::Point> points);
    void setThroughPoints(bool through);
    void setIgnoreMCStartPoint(bool ignore);

    void reset() override;
    void debugDrawBezier(platform::Graphics& graphics, std::uint32_t pointColor = 0xff0000,
                         std::uint32_t curveColor = 0x00ff00) const;

private:
    [[nodiscard]] std::vector<std::string> activeProperties() const override { return {"x", "y"}; }
    void parseOnStart(const platform::Xml& element) override;
    void prepare() override;
    void showStart() override;
    void show(platform::Milliseconds elapsed) override;
    void showEnd() override;

    void buildCurve();
    [[nodiscard]] platform::Point pointAt(double progress) const;
    void place(platform::Point position, double progress);

    std::vector<platform::Point> _points;
    std::optional<platform::Point> _origin;
    BezierOptions _options;
    std::vector<QuadraticCurve> _curve;
};

} // namespace zorbel::actions
