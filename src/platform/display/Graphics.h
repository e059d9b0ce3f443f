// Vector art drawn by code.
#pragma once

#include "platform/render/Figure.h"

namespace zorbel::platform {

/// Colours are 0xRRGGBB. A fill takes taps even when its alpha is 0.
class Graphics {
public:
    /// Forgets the art, the fill and the line style.
    void clear();

    void beginFill(std::uint32_t color, double alpha = 1);
    void endFill();
    /// Outlines what is drawn from now on. A thickness of 0 gives a line one unit wide.
    void lineStyle(double thickness, std::uint32_t color = 0, double alpha = 1);
    /// Draws no outlines from now on.
    void lineStyle();

    void moveTo(double x, double y);
    void lineTo(double x, double y);
    /// A quadratic curve.
    void curveTo(double controlX, double controlY, double x, double y);
    void drawRect(double x, double y, double width, double height);
    void drawRoundRect(double x, double y, double width, double height, double radius);
    void drawCircle(double x, double y, double radius);

    /// Null while nothing is drawn.
    [[nodiscard]] Ref<const Picture> picture() const;

private:
    void add(const Figure::Step& step);
    /// A curve from the pen to the end, whose controls lie that share of the way to the corner.
    void bend(Point corner, Point end, double pull);

    std::vector<Figure> _figures;
    Figure::Style _style;
    Point _pen;
    bool _continuesFigure = false;
    mutable Ref<const Picture> _picture;
};

} // namespace zorbel::platform
