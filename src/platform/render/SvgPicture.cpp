/*
 * Checks the text of an SVG drawing, paints it through librsvg and answers whether a point hits
 * it. The constructor reads the text as XML and throws before librsvg has seen it; librsvg parses
 * it at the first render. The picture holds the parsed handle only weakly, while a shared queue of
 * limited size holds it strongly, so a picture whose handle has been dropped parses its text
 * again. Hits are read from a small map, painted once on the first question.
 */
#include "platform/core/Numbers.h"
#include "platform/core/Runtime.h"
#include "platform/core/Text.h"
#include "platform/core/Xml.h"
#include "platform/render/Canvas.h"
#include "platform/render/Picture.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <deque>
#include <librsvg/rsvg.h>

namespace zorbel::platform {
namespace {

/// A parsed drawing takes many times the memory of its text, so only the latest ones are kept.
class ParsedDrawings {
public:
    // Adds the newest drawing and drops the oldest ones until the sum fits. Texts of 30,000,
    // 20,000 and 25,000 bytes make 75,000, so the first goes and 45,000 remain. A text above the
    // budget empties the queue, itself included, and then lives only as long as the caller's
    // reference.
    void keep(Ref<RsvgHandle> handle, std::size_t textSize) {
        _kept.emplace_back(std::move(handle), textSize);
        for (_textSize += textSize; _textSize > TEXT_BUDGET; _kept.pop_front()) {
            _textSize -= _kept.front().second;
        }
    }

private:
    static constexpr std::size_t TEXT_BUDGET = 64'000;

    std::deque<std::pair<Ref<RsvgHandle>, std::size_t>> _kept;
    std::size_t _textSize = 0;
};

// Commas count as spaces and empty words are skipped, so "0,0, 20 10" gives four numbers. Both
// sizes must be above zero, as covers divides by the longer one. A NaN fails the range test too.
Rectangle viewBoxOf(const Xml& svg) {
    constexpr double MAX_COORDINATE = 1e6;
    std::vector<double> numbers;
    for (const auto& word : split(replaceAll(svg.attribute("viewBox"), ",", " "), " ")) {
        if (!word.empty()) {
            numbers.push_back(toNumber(word));
        }
    }
    const bool sane = std::ranges::all_of(numbers, [](double number) { return std::abs(number) <= MAX_COORDINATE; });
    if (svg.name() != "svg" || numbers.size() != 4 || !sane || numbers[2] <= 0 || numbers[3] <= 0) {
        throw Error("it is no <svg> with a viewBox");
    }
    return {numbers[0], numbers[1], numbers[2], numbers[3]};
}

/// The parser is given no base address, so it opens no file. It would still unpack what is embedded, at any size.
void refuseOutsideContent(const Xml& svg, std::string_view text) {
    // The raw text is searched, so these words are refused even within a comment.
    if (contains(text, "<!ENTITY") || contains(text, "<?xml-stylesheet") || contains(text, "@import")) {
        throw Error("it declares entities or imports styles");
    }
    for (const auto& element : svg.descendants()) {
        for (const auto& [name, value] : element.attributes()) {
            // The suffix also catches prefixed names such as xlink:href. A value such as #a, which
            // names a part of the same drawing, passes.
            if (name.ends_with("href") && !value.starts_with('#')) {
                throw Error("<" + element.name() + "> refers to something outside the drawing");
            }
        }
    }
}

/// Whether some part may be drawn on a surface of its own first.
bool mayHaveLayers(std::string_view svg) {
    // This turns fill-opacity into fill, so that only a bare opacity counts. The words match
    // anywhere, even in an id; a false match costs no more than the recording in paint.
    const std::string text = replaceAll(svg, "-opacity", "");
    return std::ranges::any_of(std::array{"opacity", "clip", "mask", "filter", "pattern", "marker", "style"},
                               [&](const char* word) { return contains(text, word); });
}

class SvgPicture final : public Picture {
public:
    explicit SvgPicture(std::string text) : _text(std::move(text)), _hasLayers(mayHaveLayers(_text)) {
        const Xml svg = Xml::parse(_text);
        _viewBox = viewBoxOf(svg);
        refuseOutsideContent(svg, _text);
    }

    [[nodiscard]] Rectangle bounds() const override { return _viewBox; }

    [[nodiscard]] bool covers(Point point) const override {
        const double scale = std::min(1.0, SHAPE_SIDE / std::max(_viewBox.width, _viewBox.height));
        const Matrix toShape = Matrix::translation(-_viewBox.x, -_viewBox.y).then(Matrix::scaling(scale, scale));
        // The extra cell takes points on the far edge. A viewBox of 0 0 1000 500 gives a scale of
        // 0.4 and 401 by 201 cells; the point 250, 100 falls on cell 100, 40, at index 40 * 401 +
        // 100 = 16140.
        const int width = toInt(_viewBox.width * scale) + 1;
        if (_shape.empty()) {
            Pixels pixels(width, toInt(_viewBox.height * scale) + 1);
            Canvas canvas(pixels, toShape);
            paint(canvas);
            _shape.assign(pixels.data().begin(), pixels.data().end());
        }
        const Point cell = toShape.apply(point);
        const auto index = static_cast<std::size_t>(toInt(cell.y)) * width + toInt(cell.x);
        return index < _shape.size() && _shape[index];
    }

    void paint(Canvas& canvas) const override {
        const Matrix& matrix = canvas.transform();
        if (!_hasLayers || (matrix.b == 0 && matrix.c == 0 && matrix.a > 0 && matrix.d > 0)) {
            render(canvas.cairo());
            return;
        }
        // Librsvg loses translucent and clipped shapes under a mirror or a turn, so record upright and replay.
        const double scale = std::max(std::hypot(matrix.a, matrix.b), std::hypot(matrix.c, matrix.d));
        const Canvas recording;
        // The replay shrinks by the same factor, so the canvas's own transform is what remains.
        // With a = -2, d = 3 and no turn, the drawing is recorded at 3 and replayed at a third.
        cairo_scale(recording.cairo(), scale, scale);
        render(recording.cairo());
        cairo_save(canvas.cairo());
        cairo_scale(canvas.cairo(), 1 / scale, 1 / scale);
        cairo_set_source_surface(canvas.cairo(), cairo_get_target(recording.cairo()), 0, 0);
        cairo_paint(canvas.cairo());
        cairo_restore(canvas.cairo());
    }

private:
    /// The longer side, in cells, of the map of where the drawing takes taps.
    static constexpr double SHAPE_SIDE = 400;

    void render(cairo_t* cairo) const {
        const RsvgRectangle viewport{_viewBox.x, _viewBox.y, _viewBox.width, _viewBox.height};
        const auto handle = parsed();
        // A failure is only traced, and the caller is not told.
        if (!handle || !rsvg_handle_render_document(handle.get(), cairo, &viewport, nullptr)) {
            trace("A drawing cannot be rendered: " + _text.substr(0, 100));
        }
    }

    [[nodiscard]] Ref<RsvgHandle> parsed() const {
        if (auto known = _parsed.lock()) {
            return known;
        }
        RsvgHandle* const made = rsvg_handle_new_from_data(asBytes(_text).data(), _text.size(), nullptr);
        if (!made) {
            return nullptr;
        }
        Ref<RsvgHandle> handle(made, g_object_unref);
        _parsed = handle;
        instance<ParsedDrawings>().keep(handle, _text.size());
        return handle;
    }

    // Must stay declared before _hasLayers, whose initializer reads it after the parameter has
    // been moved from.
    std::string _text;
    bool _hasLayers;
    Rectangle _viewBox;
    mutable WeakRef<RsvgHandle> _parsed;
    mutable std::vector<bool> _shape;
};

} // namespace

// Throws Error when the text fails the constructor's checks. What librsvg itself rejects shows
// only at the first render.
Ref<const Picture> makeSvgPicture(std::string svg) {
    return create<SvgPicture>(std::move(svg));
}

} // namespace zorbel::platform
