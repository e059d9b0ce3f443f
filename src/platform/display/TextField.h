// A box of formatted text.
#pragma once

#include "platform/display/DisplayObject.h"
#include "platform/render/TextFormat.h"

namespace zorbel::platform {

class TextPicture;

/// Its origin is the top left corner of its box, which is its bounds. Text that overflows the box still shows, unless
/// the box shrinks it to fit.
/// Texts are UTF-8, lines end in "\n", and positions count characters.
class TextField : public InteractiveObject {
public:
    [[nodiscard]] std::string text() const;
    /// In the default format.
    void setText(std::string_view text);
    /// In the format of the last character.
    void appendText(std::string_view text);
    /// Each run in its own format.
    void setFormattedText(std::vector<TextRun> runs);
    [[nodiscard]] int length() const;

    /// The markup that was set, or else the text, escaped.
    [[nodiscard]] std::string htmlText() const;
    /// Knows b, i, u, br, p (align), font (face, size, color) and entities. Other tags are dropped; nothing is refused.
    void setHtmlText(std::string_view html);

    /// The format of text that is set from now on.
    [[nodiscard]] const TextFormat& defaultTextFormat() const { return _defaultFormat; }
    void setDefaultTextFormat(TextFormat format);
    /// The format of one character; the default format when there is no such character.
    [[nodiscard]] TextFormat getTextFormat(int index = 0) const;
    /// Formats the characters from `begin` up to `end`, or to the last when that is -1.
    void setTextFormat(const TextFormat& format, int begin = 0, int end = -1);
    /// Colours all the text, and the default format.
    void setTextColor(std::uint32_t color);

    [[nodiscard]] double textWidth() const;
    [[nodiscard]] double textHeight() const;
    [[nodiscard]] int numLines() const;
    /// Where a caret before that character stands: a rectangle without width, as high as the line.
    [[nodiscard]] Rectangle caretAt(int index) const;
    /// The caret position nearest to a point.
    [[nodiscard]] int indexAt(Point point) const;

    /// These resize the box, which is 100 by 100 at first, and leave the letters as they are.
    void setWidth(double width) override;
    void setHeight(double height) override;
    [[nodiscard]] TextFieldAutoSize autoSize() const { return _box.autoSize; }
    void setAutoSize(TextFieldAutoSize autoSize) { boxToChange().autoSize = autoSize; }
    [[nodiscard]] bool wordWrap() const { return _box.wraps; }
    void setWordWrap(bool wrap) { boxToChange().wraps = wrap; }
    void setCentersVertically(bool center) { boxToChange().centersVertically = center; }
    /// Shrinks a text that would not fit the box.
    void setShrinksToFit(bool shrink) { boxToChange().shrinksToFit = shrink; }
    /// Fills, or outlines, the box in a 0xRRGGBB colour.
    void setBackground(std::optional<std::uint32_t> color) { boxToChange().background = color; }
    void setBorder(std::optional<std::uint32_t> color) { boxToChange().border = color; }

    /// Whether a field that edits lets its text be selected.
    [[nodiscard]] bool selectable() const { return _selectable; }
    void setSelectable(bool selectable) { _selectable = selectable; }

protected:
    [[nodiscard]] Ref<const Picture> picture() const override;
    [[nodiscard]] Rectangle ownBounds() const override;
    [[nodiscard]] bool ownShapeContains(Point point) const override { return ownBounds().contains(point); }

    /// The text as it is laid out at present.
    [[nodiscard]] const Ref<const TextPicture>& layout() const;

private:
    void setRuns(std::vector<TextRun> runs);
    TextBox& boxToChange();

    std::vector<TextRun> _runs;
    std::optional<std::string> _html;
    TextFormat _defaultFormat;
    TextBox _box;
    bool _selectable = true;
    mutable Ref<const TextPicture> _layout;
};

} // namespace zorbel::platform
