// Moves a display container in a straight line.
#pragma once

#include "actions/motion/MotionAction.h"
#include "platform/core/Numbers.h"

#include <variant>

namespace zorbel::actions {

/// A coordinate, or a text such as "800", "+=50" or "-=20". NaN leaves the axis still; the empty text keeps the
/// destination that the axis had.
using Destination = std::variant<std::string, double>;

struct MoveCoordinates {
    /// NaN stands for where the target is when the coordinates are set, or when it is found.
    double beginX = platform::NOT_A_NUMBER;
    double beginY = platform::NOT_A_NUMBER;
    Destination destinationX;
    Destination destinationY;
};

/// Writes and claims only the axes that move. Its begin is settled once: every start returns the target there.
class MoveAction final : public MotionAction {
public:
    static constexpr std::string_view PARSER_ID = "move";
    static constexpr std::string_view X_AXIS = "x";
    static constexpr std::string_view Y_AXIS = "y";
    static Ref<IAction> parseFromXML(const ActionDescription& description, ActionXMLParser& parser);

    MoveAction(std::string_view id, const Ref<platform::DisplayObject>& target, const MoveCoordinates& coordinates = {},
               platform::Milliseconds duration = DEFAULT_DURATION, int loops = 1);

    void setTarget(Ref<platform::DisplayObject> target) { replaceTarget(std::move(target)); }
    /// Aims the move anew. Throws while it runs.
    void parseCoordinates(const MoveCoordinates& coordinates = {});

    void reset() override;

private:
    class Axis {
    public:
        /// The position is NaN while there is no target.
        void aim(double begin, const Destination& destination, double position);
        /// Settles what has been waiting for the target's position.
        void settle(double position);

        [[nodiscard]] double begin() const { return _begin; }
        [[nodiscard]] double destination() const { return _destination; }
        [[nodiscard]] bool moves() const;

    private:
        double _begin = platform::NOT_A_NUMBER;
        double _destination = platform::NOT_A_NUMBER;
        std::optional<double> _pendingOffset;
    };

    [[nodiscard]] std::vector<std::string> activeProperties() const override;
    [[nodiscard]] Ref<platform::DisplayObject> findTarget(const ParseOnStartObject& object) const override;
    void parseOnStart(const platform::Xml& element) override;
    void showStart() override;
    void show(platform::Milliseconds elapsed) override;
    void showEnd() override;

    Axis _x;
    Axis _y;
};

} // namespace zorbel::actions
