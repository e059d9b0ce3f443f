/*
 * Lays out runs of text with Pango and paints them as filled Cairo outlines. The constructor cuts
 * the runs to the limits and fills the layout; then fit chooses a scale, and arrange derives the
 * box, the origin, the bounds and the clip from what fit measured last, so their order matters.
 * The layout knows nothing of the scale: a place in the box is the origin plus the layout's point
 * times the scale. The methods that paint, place a caret or find a character all convert by that
 * rule.
 */
#include "platform/render/TextPicture.h"

#include "platform/core/Limits.h"
#include "platform/core/Numbers.h"
#include "platform/render/Canvas.h"
#include "platform/render/Font.h"

#include <algorithm>
#include <pango/pangocairo.h>

namespace zorbel::platform {
namespace {

constexpr double MAX_FONT_SIZE = 1000;

// Pango counts in whole units of 1/1024, so 12 becomes 12288. At the clamp of a million the
// product is about 1.02 billion, which still fits an int.
int toPangoUnits(double length) {
    constexpr double MAX_LENGTH = 1e6;
    return toInt(std::clamp(length, -MAX_LENGTH, MAX_LENGTH) * PANGO_SCALE);
}

Rectangle fromPango(const PangoRectangle& box) {
    return {pango_units_to_double(box.x), pango_units_to_double(box.y), pango_units_to_double(box.width),
            pango_units_to_double(box.height)};
}

// Hinting would fit shapes and advances to the pixels of one size. Without it, and with unrounded
// positions, the layout scales evenly and its line breaks hold at any zoom. The layout keeps its
// own reference to the context, so the local one may go.
Owned<PangoLayout, g_object_unref> unhintedLayout() {
    const Owned<PangoContext, g_object_unref> context(
        pango_font_map_create_context(pango_cairo_font_map_get_default()));
    const Owned<cairo_font_options_t, cairo_font_options_destroy> options(cairo_font_options_create());
    cairo_font_options_set_hint_style(options.get(), CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options.get(), CAIRO_HINT_METRICS_OFF);
    pango_cairo_context_set_font_options(context.get(), options.get());
    pango_context_set_round_glyph_positions(context.get(), FALSE);
    // A fixed language keeps the layout independent of the device's locale.
    pango_context_set_language(context.get(), pango_language_from_string("en"));
    return Owned<PangoLayout, g_object_unref>(pango_layout_new(context.get()));
}

auto describe(const TextFormat& format) {
    Owned<PangoFontDescription, pango_font_description_free> font(pango_font_description_new());
    pango_font_description_set_family(font.get(), Font::deviceFamily(format.font).c_str());
    // An absolute size is in the picture's units, not in points, so no screen resolution enters. A
    // size of zero or less becomes one Pango unit.
    pango_font_description_set_absolute_size(font.get(),
                                             std::max(1, toPangoUnits(std::min(format.size, MAX_FONT_SIZE))));
    pango_font_description_set_weight(font.get(), format.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    pango_font_description_set_style(font.get(), format.italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    return font;
}

// Joins the runs into one text and gives each run's attributes its range of bytes: "Hé" and "llo"
// get 0 to 3 and 3 to 6. There must be at least one run. formatAt counts through the same runs to
// find the way back.
void setRuns(PangoLayout* layout, const std::vector<TextRun>& runs) {
    const Owned<PangoAttrList, pango_attr_list_unref> attributes(pango_attr_list_new());
    std::string text;
    for (const auto& run : runs) {
        // Pango paints nothing here. Its colour attribute only makes it end a glyph run where the look changes.
        const auto look = static_cast<guint16>(&run - runs.data());
        // The look is the run's index, so neighbours differ even where 16 bits wrap from 65535 to
        // 0. The list takes ownership of each attribute.
        for (auto* attribute :
             {pango_attr_font_desc_new(describe(run.format).get()), pango_attr_foreground_new(look, 0, 0)}) {
            attribute->start_index = text.size();
            attribute->end_index = text.size() + run.text.size();
            pango_attr_list_insert(attributes.get(), attribute);
        }
        text += run.text;
    }
    pango_layout_set_text(layout, text.c_str(), -1);
    pango_layout_set_attributes(layout, attributes.get());
    // The first run's font is also the layout's default, which gives an empty text the line height
    // of that font.
    pango_layout_set_font_description(layout, describe(runs.front().format).get());
}

// A carriage return with a line feed counts as two breaks here, so the count errs towards too many
// lines. Lines that come from wrapping are not counted.
bool breaksLine(gunichar character) {
    return character == '\n' || character == '\r' || character == '\v' || character == '\f' || character == 0x85 ||
           character == 0x2028 || character == 0x2029;
}

/// Shaping costs the square of a row of marks, and the layout and the outlines grow with the characters and the lines,
/// so what is beyond the limits never reaches Pango. A mark beyond the limit is left out, and so is all the text after
/// the last character or line that is allowed.
std::vector<TextRun> bounded(std::vector<TextRun> runs) {
    // The counts carry on from run to run, so splitting a text into many runs does not widen the
    // limits.
    std::size_t characters = 0;
    std::size_t lines = 1;
    std::size_t marks = 0;
    for (auto run = runs.begin(); run != runs.end(); ++run) {
        const std::string_view text = run->text;
        std::string kept;
        for (std::size_t at = 0, size = 0; at < text.size(); at += size) {
            // The first byte tells the length, cut off where the run ends so that a broken last
            // character is not read past it. The table gives at least 1 for any byte, so the loop
            // always advances.
            size = std::min<std::size_t>(g_utf8_skip[static_cast<unsigned char>(text[at])], text.size() - at);
            const gunichar character = g_utf8_get_char_validated(&text[at], static_cast<gssize>(size));
            marks = g_unichar_ismark(character) ? marks + 1 : 0;
            // The row goes on counting while its marks are dropped, until another character resets
            // it. If the limit were 3, a letter with five marks would keep the first three.
            if (marks > limits::MARKS_IN_A_ROW) {
                continue;
            }
            lines += breaksLine(character) ? 1 : 0;
            // The break that would begin a line too many is itself left out.
            if (characters == limits::LAID_OUT_CHARACTERS || lines > limits::LAID_OUT_LINES) {
                run->text = std::move(kept);
                // The current run stays even if nothing of it was kept, so there is still a first
                // run for the other methods to read.
                runs.erase(std::next(run), runs.end());
                return runs;
            }
            ++characters;
            kept += text.substr(at, size);
        }
        run->text = std::move(kept);
    }
    return runs;
}

/// Narrows a run's glyphs, which start at `start` and stand in the box, to those that stand within the area, and moves
/// the start to the first of them. False when none does. The outlines of the others would only be clipped away.
bool keepWithin(PangoGlyphString& glyphs, double& start, const Rectangle& box, const Rectangle& area) {
    if (box.y > area.bottom() || box.bottom() < area.y || box.x > area.right() || box.right() < area.x) {
        return false;
    }
    const auto width = [&](int glyph) { return pango_units_to_double(glyphs.glyphs[glyph].geometry.width); };
    // Pango keeps glyphs in visual order, so adding widths gives positions from left to right. Ten
    // glyphs of width 10 from 0 and an area from 25 to 52: the first loop skips two and moves the
    // start to 20, the second stops at glyph 6, and glyphs 2 to 5 remain.
    int first = 0;
    for (; first < glyphs.num_glyphs && start + width(first) < area.x; ++first) {
        start += width(first);
    }
    int end = first;
    for (double x = start; end < glyphs.num_glyphs && x <= area.right(); ++end) {
        x += width(end);
    }
    // Only the pointers and the count in the caller's copy move. The arrays still belong to the
    // layout, and the two advance together because they hold one entry per glyph.
    glyphs.glyphs += first;
    glyphs.log_clusters += first;
    glyphs.num_glyphs = end - first;
    return true;
}

/// The share of the spare width that lies to the left.
double leftShare(TextAlign align) {
    return align == TextAlign::Left ? 0 : align == TextAlign::Center ? 0.5 : 1;
}

double leftShare(TextFieldAutoSize autoSize) {
    return autoSize == TextFieldAutoSize::Right ? 1 : autoSize == TextFieldAutoSize::Center ? 0.5 : 0;
}

} // namespace

// Both rectangles are in the layout's own units, before the scale, and date from the last measure.
// The ink is what the glyphs mark; the lines are the space they are set in.
struct TextPicture::Layout {
    Owned<PangoLayout, g_object_unref> pango = unhintedLayout();
    Rectangle ink;
    Rectangle lines;

    void measure(std::optional<double> wrapWidth) {
        // Pango takes -1 as no wrapping, so a real width is held at one unit or more and cannot be
        // mistaken for it.
        pango_layout_set_width(pango.get(), wrapWidth ? std::max(1, toPangoUnits(*wrapWidth)) : -1);
        PangoRectangle inkBox;
        PangoRectangle linesBox;
        pango_layout_get_extents(pango.get(), &inkBox, &linesBox);
        ink = fromPango(inkBox);
        lines = fromPango(linesBox);
    }
};

TextPicture::TextPicture(std::vector<TextRun> runs, const TextBox& box)
    : _runs(bounded(std::move(runs))), _style(box), _layout(std::make_unique<Layout>()) {
    PangoLayout* const layout = _layout->pango.get();
    const TextFormat& format = _runs.front().format;
    setRuns(layout, _runs);
    pango_layout_set_spacing(layout, toPangoUnits(format.leading));
    // Breaking only between words leaves a word that is too wide sticking out, which fit sees as a
    // reason to shrink. Otherwise such a word is broken between letters.
    pango_layout_set_wrap(layout, box.shrinksToFit ? PANGO_WRAP_WORD : PANGO_WRAP_WORD_CHAR);
    pango_layout_set_alignment(layout, format.align == TextAlign::Left     ? PANGO_ALIGN_LEFT
                                       : format.align == TextAlign::Center ? PANGO_ALIGN_CENTER
                                                                           : PANGO_ALIGN_RIGHT);
    fit();
    arrange();
}

// Stands here because the unique_ptr can only delete a Layout whose definition is known.
TextPicture::~TextPicture() = default;

int TextPicture::lineCount() const {
    return pango_layout_get_line_count(_layout->pango.get());
}

// Pango counts in bytes, so the index is converted: character 2 of "Hé!" is byte 3. An index
// outside the text is clamped to its nearest end.
Rectangle TextPicture::caretAt(int index) const {
    PangoLayout* const layout = _layout->pango.get();
    const char* const text = pango_layout_get_text(layout);
    const char* const at =
        g_utf8_offset_to_pointer(text, std::clamp(index, 0, pango_layout_get_character_count(layout)));
    PangoRectangle caret;
    pango_layout_get_cursor_pos(layout, static_cast<int>(at - text), &caret, nullptr);
    const Rectangle place = fromPango(caret);
    return {_origin.x + place.x * _scale, _origin.y + place.y * _scale, 0, place.height * _scale};
}

// Undoes the origin and the scale before asking Pango. The trailing count moves the result past a
// character when the point is nearer its far edge, and a point outside the text gets the closest
// position.
int TextPicture::indexAt(Point point) const {
    PangoLayout* const layout = _layout->pango.get();
    const Point inLayout = (point - _origin) * (1 / _scale);
    int byteOffset = 0;
    int trailing = 0;
    pango_layout_xy_to_index(layout, toPangoUnits(inLayout.x), toPangoUnits(inLayout.y), &byteOffset, &trailing);
    return static_cast<int>(g_utf8_strlen(pango_layout_get_text(layout), byteOffset)) + trailing;
}

// A box that follows its text grows instead, so auto-sizing overrides shrinking.
bool TextPicture::shrinks() const {
    return _style.shrinksToFit && _style.autoSize == TextFieldAutoSize::None;
}

double TextPicture::headroom() const {
    return 0.4 * _runs.front().format.size;
}

void TextPicture::fit() {
    constexpr double SMALLEST_SCALE = 0.2;
    constexpr double SHRINK = 0.95;
    // Tries 1, 0.95, 0.9025 and so on. The wrap width is divided by the scale, since smaller text
    // fits more on a line: a box of 200 wraps at 400 when the scale is 0.5. Each try therefore
    // measures anew, and the last one stays in the layout for arrange. The final try is at about
    // 0.194, and is kept whether it fits or not.
    for (;; _scale *= SHRINK) {
        _layout->measure(_style.wraps ? std::optional(_style.width / _scale) : std::nullopt);
        const Rectangle& lines = _layout->lines;
        const bool fits = lines.width * _scale <= _style.width && (lines.height - headroom()) * _scale <= _style.height;
        if (!shrinks() || fits || _scale < SMALLEST_SCALE) {
            return;
        }
    }
}

void TextPicture::arrange() {
    const Matrix scaling = Matrix::scaling(_scale, _scale);
    const Rectangle lines = scaling.apply(_layout->lines);
    _box = {0, 0, _style.width, _style.height};
    if (_style.autoSize != TextFieldAutoSize::None) {
        _box.width = _style.wraps ? _style.width : lines.width;
        _box.height = lines.height;
        // The spare width may be negative. In a box 100 wide, lines of 130 that follow Right give
        // x = -30, so the right edge stays at 100.
        _box.x = (_style.width - _box.width) * leftShare(_style.autoSize);
    }
    _text = {_box.x + (_box.width - lines.width) * leftShare(_runs.front().format.align),
             _style.centersVertically ? (_box.height - lines.height) / 2 : 0, lines.width, lines.height};
    // The lines need not begin at 0 in the layout. A centred line of 60 wrapped at 100 stands at
    // 20 there; the text's left edge is also 20, so the origin is 0 and nothing is shifted twice.
    _origin = _text.topLeft() - lines.topLeft();
    const Rectangle ink = scaling.then(Matrix::translation(_origin.x, _origin.y)).apply(_layout->ink);
    _bounds = ink.isEmpty() ? Rectangle() : ink.inflated(1);
    // paint draws the underlines itself, so Pango's ink does not include them.
    if (std::ranges::any_of(_runs, [](const TextRun& run) { return run.format.underline; })) {
        _bounds = _bounds.united(_text);
    }
    if (_style.background || _style.border) {
        _bounds = _bounds.united(_box);
    }
    // Even at its smallest a text may not fit, nor may its marks: it shows no further than the room for accents.
    if (const Rectangle room = _box.inflated(headroom() * _scale); shrinks() && !room.encloses(_bounds)) {
        // Left unset when everything lies within the room, which spares paint the clip and the
        // search for glyphs inside it.
        _clip = room;
        _bounds = _bounds.intersection(room);
    }
}

// With runs of 3 and 4 bytes, offset 5 becomes 2 and then -2, so the second run is meant. Empty
// runs are passed over, and an offset at or beyond the end gets the last format.
const TextFormat& TextPicture::formatAt(int byteOffset) const {
    for (const auto& run : _runs) {
        byteOffset -= static_cast<int>(run.text.size());
        if (byteOffset < 0) {
            return run.format;
        }
    }
    return _runs.back().format;
}

void TextPicture::paintBox(const Canvas& canvas) const {
    cairo_t* const cairo = canvas.cairo();
    if (_style.background) {
        canvas.setColor(*_style.background);
        cairo_rectangle(cairo, _box.x, _box.y, _box.width, _box.height);
        cairo_fill(cairo);
    }
    if (_style.border) {
        canvas.setColor(*_style.border);
        // Half a unit inwards keeps the whole line inside the box: at a width of 100 its middle
        // runs from 0.5 to 99.5.
        cairo_rectangle(cairo, _box.x + 0.5, _box.y + 0.5, _box.width - 1, _box.height - 1);
        cairo_set_line_width(cairo, 1);
        cairo_stroke(cairo);
    }
}

void TextPicture::paint(Canvas& canvas) const {
    // Comes before the clip and the transform, as the box is not in the layout's units and is not
    // cut to the room.
    paintBox(canvas);
    if (_clip) {
        cairo_rectangle(canvas.cairo(), _clip->x, _clip->y, _clip->width, _clip->height);
        cairo_clip(canvas.cairo());
    }
    cairo_translate(canvas.cairo(), _origin.x, _origin.y);
    cairo_scale(canvas.cairo(), _scale, _scale);
    // The clip, where the lines stand.
    const auto shown = _clip ? std::optional(Matrix::translation(-_origin.x, -_origin.y)
                                                 .then(Matrix::scaling(1 / _scale, 1 / _scale))
                                                 .apply(*_clip))
                             : std::nullopt;
    // The outlines are made untransformed, or Cairo would keep a font for every angle.
    const Canvas scratch;
    const Owned<PangoLayoutIter, pango_layout_iter_free> cursor(pango_layout_get_iter(_layout->pango.get()));
    do {
        // Pango ends each line with a null run, which has nothing to paint.
        if (const PangoLayoutRun* const run = pango_layout_iter_get_run_readonly(cursor.get())) {
            const TextFormat& format = formatAt(run->item->offset);
            PangoRectangle extents;
            pango_layout_iter_get_run_extents(cursor.get(), nullptr, &extents);
            const Rectangle box = fromPango(extents);
            const double baseline = pango_units_to_double(pango_layout_iter_get_baseline(cursor.get()));
            // Copies the struct but shares its arrays, so narrowing it leaves the layout as it was
            // for the next painting.
            PangoGlyphString glyphs = *run->glyphs;
            double start = box.x;
            // The area is widened by the font size because a glyph may reach beyond its advance.
            // The continue still runs the loop's condition, which moves the cursor on.
            if (shown && !keepWithin(glyphs, start, box, shown->inflated(format.size))) {
                continue;
            }
            cairo_new_path(scratch.cairo());
            cairo_move_to(scratch.cairo(), start, baseline);
            pango_cairo_glyph_string_path(scratch.cairo(), run->item->analysis.font, &glyphs);
            const Owned<cairo_path_t, cairo_path_destroy> outlines(cairo_copy_path(scratch.cairo()));
            // The copied points are in layout units, and the canvas's transform applies as they
            // are appended.
            cairo_append_path(canvas.cairo(), outlines.get());
            canvas.setColor(format.color);
            cairo_fill(canvas.cairo());
            if (format.underline) {
                // At size 14 the line lies 1.4 below the baseline and is 1 thick. It spans the
                // whole run, not just the glyphs that were kept.
                cairo_rectangle(canvas.cairo(), box.x, baseline + format.size / 10, box.width, format.size / 14);
                cairo_fill(canvas.cairo());
            }
        }
    } while (pango_layout_iter_next_run(cursor.get()));
}

} // namespace zorbel::platform
