#include "platform/display/Graphics.h"

#include <algorithm>
#include <cmath>

namespace zorbel::platform {

void Graphics::clear() {
    *this = Graphics();
}

void Graphics::beginFill(std::uint32_t color, double alpha) {
    _style.fill = {color, alpha};
    _continuesFigure = false;
}

void Graphics::endFill() {
    _style.fill.reset();
    _continuesFigure = false;
}

void Graphics::lineStyle(double thickness, std::uint32_t color, double alpha) {
    _style.line = {color, alpha};
    _style.thickness = thickness > 0 ? thickness : 1;
    _continuesFigure = false;
}

void Graphics::lineStyle() {
    _style.line.reset();
    _continuesFigure = false;
}

void Graphics::moveTo(double x, double y) {
    add({.end = {x, y}});
}

void Graphics::lineTo(double x, double y) {
    const Point end{x, y};
    add({true, end, end, end});
}

void Graphics::curveTo(double controlX, double controlY, double x, double y) {
    bend({controlX, controlY}, {x, y}, 2.0 / 3);
}

void Graphics::drawRect(double x, double y, double width, double height) {
    moveTo(x, y);
    lineTo(x + width, y);
    lineTo(x + width, y + height);
    lineTo(x, y + height);
    lineTo(x, y);
}

void Graphics::drawRoundRect(double x, double y, double width, double height, double radius) {
    constexpr double QUARTER_CIRCLE = 0.5522847498;
    const double inset = std::min({radius, width / 2, height / 2});
    const double right = x + width;
    const double bottom = y + height;
    moveTo(x + inset, y);
    lineTo(right - inset, y);
    bend({right, y}, {right, y + inset}, QUARTER_CIRCLE);
    lineTo(right, bottom - inset);
    bend({right, bottom}, {right - inset, bottom}, QUARTER_CIRCLE);
    lineTo(x + inset, bottom);
    bend({x, bottom}, {x, bottom - inset}, QUARTER_CIRCLE);
    lineTo(x, y + inset);
    bend({x, y}, {x + inset, y}, QUARTER_CIRCLE);
}

void Graphics::drawCircle(double x, double y, double radius) {
    drawRoundRect(x - radius, y - radius, 2 * radius, 2 * radius, radius);
}

Ref<const Picture> Graphics::picture() const {
    if (!_picture && !_figures.empty()) {
        _picture = makeFigurePicture(_figures);
    }
    return _picture;
}

void Graphics::bend(Point corner, Point end, double pull) {
    add({true, _pen + (corner - _pen) * pull, end + (corner - end) * pull, end});
}

void Graphics::add(const Figure::Step& step) {
    if (!std::isfinite(step.firstControl.length() + step.secondControl.length() + step.end.length())) {
        return;
    }
    if (!_continuesFigure && step.draws && (_style.fill || _style.line)) {
        _figures.push_back({_style, {{.end = _pen}}});
        _continuesFigure = true;
    }
    if (_continuesFigure) {
        _figures.back().steps.push_back(step);
        _picture = nullptr;
    }
    _pen = step.end;
}

} // namespace zorbel::platform
