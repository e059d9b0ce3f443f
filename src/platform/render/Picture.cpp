/*
 * Implements the kinds of picture: pixels, vector figures, and the glow around a list of drawn
 * items. Each gives its bounds in its own units and paints itself through the canvas's transform.
 * Figures are traced anew by `outline` for measuring, hit testing and painting, so that all three
 * agree. A glow draws its content into pixels of its own, blurs their alpha and paints the result
 * in one colour.
 */
#include "platform/render/Picture.h"

#include "platform/core/Numbers.h"
#include "platform/render/Canvas.h"
#include "platform/render/Figure.h"
#include "platform/render/GlowFilter.h"
#include "platform/render/Renderer.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>

namespace zorbel::platform {
namespace {

class PixelPicture final : public Picture {
public:
    explicit PixelPicture(Ref<const Pixels> pixels) : _pixels(std::move(pixels)) {}

    [[nodiscard]] Rectangle bounds() const override {
        return PixelBox{0, 0, _pixels->width(), _pixels->height()}.toRectangle();
    }
    [[nodiscard]] Ref<const Pixels> pixels() const override { return _pixels; }

    void paint(Canvas& canvas) const override {
        cairo_t* const cairo = canvas.cairo();
        // Cairo's source holds its own reference to the surface, so the handle may go at once; the
        // pixels themselves stay alive through `_pixels`.
        cairo_set_source_surface(cairo, surfaceOver(*_pixels).get(), 0, 0);
        // When the picture is scaled, samples beyond the edge repeat the edge pixels instead of
        // fading into transparency. The rectangle below keeps this padding from showing outside.
        // It must follow the line above, as it applies to the current source.
        cairo_pattern_set_extend(cairo_get_source(cairo), CAIRO_EXTEND_PAD);
        cairo_rectangle(cairo, 0, 0, _pixels->width(), _pixels->height());
        cairo_fill(cairo);
    }

private:
    Ref<const Pixels> _pixels;
};

class FigurePicture final : public Picture {
public:
    explicit FigurePicture(std::vector<Figure> figures) : _figures(std::move(figures)) {
        const Canvas canvas;
        for (const auto& figure : _figures) {
            outline(canvas.cairo(), figure);
            Point from;
            Point to;
            cairo_path_extents(canvas.cairo(), &from.x, &from.y, &to.x, &to.y);
            const Rectangle box{from.x, from.y, to.x - from.x, to.y - from.y};
            // Cairo's path extents leave out the line's width, so half of it is added: 2 for a
            // thickness of 4. That is enough because caps and joins are round; a pointed join
            // could reach further.
            _bounds = _bounds.united(box.inflated(figure.style.line ? figure.style.thickness / 2 : 0));
        }
    }

    [[nodiscard]] Rectangle bounds() const override { return _bounds; }

    // Asks whether a fill or line exists, not whether it can be seen: a fill with alpha 0 still
    // covers its points, though `isBlank` may be true.
    [[nodiscard]] bool covers(Point point) const override {
        const Canvas canvas;
        return std::ranges::any_of(_figures, [&](const Figure& figure) {
            outline(canvas.cairo(), figure);
            return (figure.style.fill && cairo_in_fill(canvas.cairo(), point.x, point.y)) ||
                   (figure.style.line && cairo_in_stroke(canvas.cairo(), point.x, point.y));
        });
    }

    [[nodiscard]] bool isBlank() const override {
        const auto shows = [](const auto& paint) { return paint && paint->alpha > 0; };
        return std::ranges::none_of(
            _figures, [&](const Figure& figure) { return shows(figure.style.fill) || shows(figure.style.line); });
    }

    // Recognises one rectangle with level and upright sides and no line: a jump, then four
    // straight steps, the first along x. Ends at (0,0), (10,0), (10,5), (0,5), (0,0) give `from`
    // (0,0) and `to` (10,5), and match. The same rectangle traced along y first does not, nor does
    // one that is left open.
    [[nodiscard]] bool isPlain() const override {
        if (_figures.size() != 1 || _figures.front().style.line || _figures.front().steps.size() != 5) {
            return false;
        }
        const auto& steps = _figures.front().steps;
        const Point from = steps[0].end;
        const Point to = steps[2].end;
        const std::array<Point, 4> corners{{{to.x, from.y}, to, {from.x, to.y}, from}};
        return std::ranges::equal(std::span(steps).subspan(1), corners, [](const Figure::Step& step, Point corner) {
            return step.draws && step.firstControl == corner && step.secondControl == corner && step.end == corner;
        });
    }

    void paint(Canvas& canvas) const override {
        for (const auto& figure : _figures) {
            outline(canvas.cairo(), figure);
            if (const auto& fill = figure.style.fill) {
                canvas.setColor(fill->color, fill->alpha);
                // Keeps the path for the line, which then lies over the fill's edge.
                cairo_fill_preserve(canvas.cairo());
            }
            if (const auto& line = figure.style.line) {
                canvas.setColor(line->color, line->alpha);
                cairo_stroke(canvas.cairo());
            }
        }
    }

private:
    static void outline(cairo_t* cairo, const Figure& figure) {
        // Drops the path of the figure before, which would otherwise be measured or painted again.
        // The line settings below matter to `cairo_in_stroke` as much as to painting.
        cairo_new_path(cairo);
        cairo_set_line_width(cairo, figure.style.thickness);
        cairo_set_line_cap(cairo, CAIRO_LINE_CAP_ROUND);
        cairo_set_line_join(cairo, CAIRO_LINE_JOIN_ROUND);
        for (const auto& [draws, first, second, end] : figure.steps) {
            if (!draws) {
                cairo_move_to(cairo, end.x, end.y);
            } else if (first == end && second == end) {
                cairo_line_to(cairo, end.x, end.y);
            } else {
                cairo_curve_to(cairo, first.x, first.y, second.x, second.y, end.x, end.y);
            }
        }
    }

    std::vector<Figure> _figures;
    Rectangle _bounds;
};

/// Replaces each of `count` values, `step` apart, by the mean of its neighbours within the radius.
void blurLine(float* values, int count, std::ptrdiff_t step, int radius) {
    // `sums[i]` is the total of the first `i` values, so a window costs one subtraction whatever
    // its radius. It also lets the results overwrite the values in place.
    std::vector<float> sums(count + 1);
    for (int index = 0; index < count; ++index) {
        sums[index + 1] = sums[index] + values[index * step];
    }
    for (int index = 0; index < count; ++index) {
        const float sum = sums[std::min(index + radius + 1, count)] - sums[std::max(index - radius, 0)];
        // The divisor stays the same at the ends, where missing neighbours count as 0. With radius
        // 1, the values 0 0 255 0 0 become 0 85 85 85 0.
        values[index * step] = sum / static_cast<float>(2 * radius + 1);
    }
}

class GlowPicture final : public Picture {
public:
    GlowPicture(DrawList content, const GlowFilter& glow) : _content(std::move(content)), _glow(glow) {
        for (const auto& item : _content) {
            // Clips are not considered, so the bounds may be larger than the halo but allow for
            // all of its blur.
            _bounds = _bounds.united(item.matrix.apply(item.picture->bounds()).inflated(reach()));
        }
    }

    [[nodiscard]] bool shows(const DrawList& content, const GlowFilter& glow) const {
        return _glow == glow && _content == content;
    }

    [[nodiscard]] Rectangle bounds() const override { return _bounds; }

    // Needs a canvas over pixels: the halo is made in the canvas's size, which a recording surface
    // does not have.
    void paint(Canvas& canvas) const override {
        Pixels halo = silhouette(canvas);
        const PixelView view = halo.view();
        std::vector<float> spread(halo.data().size());
        // Only alpha counts for a glow, so the content's colours are dropped here.
        std::ranges::transform(halo.data(), spread.begin(), [](std::uint32_t pixel) { return pixel >> 24; });
        const Matrix& transform = canvas.transform();
        // The root of the determinant is the mean scale of the transform. A blur of 6 at scale 2
        // gives a radius of 6 pixels; the clamp keeps a negative or huge blur from spoiling the
        // indexes in `blurLine`.
        const double scale = std::sqrt(std::abs(transform.a * transform.d - transform.b * transform.c));
        const auto radius = [&](double blur) { return toInt(std::clamp(blur * scale / 2, 0.0, 1000.0)); };
        for (std::ptrdiff_t y = 0; y < view.height; ++y) {
            blurLine(&spread[y * view.width], view.width, 1, radius(_glow.blurX));
        }
        // A column's neighbours lie one row width apart. Blurring rows and then columns gives the
        // mean over a whole box.
        for (int x = 0; x < view.width; ++x) {
            blurLine(&spread[x], view.height, view.width, radius(_glow.blurY));
        }
        for (std::size_t index = 0; index < spread.size(); ++index) {
            // `view.data` still holds the unblurred silhouette here, and each pixel is read before
            // it is overwritten. A spread of 85 at strength 2 gives 170 where the content is
            // clear, and 0 where it is opaque, so the halo stays outside.
            const double outside = 1 - (view.data[index] >> 24) / 255.0;
            view.data[index] = toUint(std::clamp(spread[index] * _glow.strength, 0.0, 255.0) * outside) << 24;
        }
        // The halo is already in canvas pixels; the transform would otherwise be applied a second
        // time. The matrix stays so after the call.
        cairo_identity_matrix(canvas.cairo());
        canvas.setColor(_glow.color, _glow.alpha);
        cairo_mask_surface(canvas.cairo(), surfaceOver(halo).get(), 0, 0);
    }

private:
    // Half the larger blur is the radius in the object's units; the 1 is a margin.
    [[nodiscard]] double reach() const { return std::max(_glow.blurX, _glow.blurY) / 2 + 1; }

    [[nodiscard]] Pixels silhouette(const Canvas& canvas) const {
        DrawList content = _content;
        // A transform that cannot be inverted leaves the clips as they were.
        const Matrix back = canvas.transform().inverted().value_or(Matrix());
        for (auto& item : content) {
            item.matrix = item.matrix.then(canvas.transform());
            if (item.clip) {
                // An upright clip may be tilted once transformed, so it becomes a tilted one that
                // starts with the identity. This must come before the loop below, which gives it
                // the way back from canvas pixels along with the others.
                item.tiltedClips.push_back({*std::exchange(item.clip, std::nullopt), {}});
            }
            for (auto& clip : item.tiltedClips) {
                // From canvas pixels back to the object's units first, then on to the clip's own.
                clip.fromScreen = back.then(clip.fromScreen);
            }
        }
        Pixels pixels(canvas.width(), canvas.height());
        Renderer::drawOver(pixels.view(), content);
        return pixels;
    }

    DrawList _content;
    GlowFilter _glow;
    Rectangle _bounds;
};

// Ids begin at 1, and the atomic count keeps them distinct across threads.
std::uint64_t nextPictureId() {
    static std::atomic<std::uint64_t> last;
    return ++last;
}

} // namespace

Picture::Picture() : _id(nextPictureId()) {}

Ref<const Picture> makePixelPicture(Ref<const Pixels> pixels) {
    return create<PixelPicture>(std::move(pixels));
}

Ref<const Picture> makeFigurePicture(std::vector<Figure> figures) {
    return create<FigurePicture>(std::move(figures));
}

Ref<const Picture> makeGlowPicture(DrawList content, const GlowFilter& glow, const Ref<const Picture>& previous) {
    const auto known = refCast<const GlowPicture>(previous);
    // An equal glow is handed back as it is, so it keeps its id. Without a previous picture, or
    // with one of another kind, a new one is made.
    return known && known->shows(content, glow) ? previous : create<GlowPicture>(std::move(content), glow);
}

} // namespace zorbel::platform
