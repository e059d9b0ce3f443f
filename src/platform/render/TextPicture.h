// Text, laid out in a box.
#pragma once

#include "platform/render/Picture.h"
#include "platform/render/TextFormat.h"

namespace zorbel::platform {

/// The layout is the same at every scale. The letters are painted as outlines, so they can turn and glide.
/// A text beyond the limits of a layout is cut to them. One that shrinks to fit stays in its box, with the room that
/// its lines have for accents.
class TextPicture final : public Picture {
public:
    /// There is at least one run, if only an empty one.
    TextPicture(std::vector<TextRun> runs, const TextBox& box);
    ~TextPicture() override;

    /// The box, after it has followed the text.
    [[nodiscard]] const Rectangle& box() const { return _box; }
    /// Where the lines stand.
    [[nodiscard]] const Rectangle& textBounds() const { return _text; }
    /// What is laid out: the runs, less what the limits cut off.
    [[nodiscard]] const std::vector<TextRun>& runs() const { return _runs; }
    [[nodiscard]] int lineCount() const;
    /// From a position in the text, counted in characters, to its place in the box, and back.
    [[nodiscard]] Rectangle caretAt(int index) const;
    [[nodiscard]] int indexAt(Point point) const;

    [[nodiscard]] Rectangle bounds() const override { return _bounds; }
    void paint(Canvas& canvas) const override;

private:
    struct Layout;

    [[nodiscard]] bool shrinks() const;
    /// A line has room for accents above and below, which the box need not hold.
    [[nodiscard]] double headroom() const;
    void fit();
    void arrange();
    void paintBox(const Canvas& canvas) const;
    [[nodiscard]] const TextFormat& formatAt(int byteOffset) const;

    std::vector<TextRun> _runs;
    TextBox _style;
    std::unique_ptr<Layout> _layout;
    double _scale = 1;
    Point _origin;
    Rectangle _box;
    Rectangle _text;
    Rectangle _bounds;
    std::optional<Rectangle> _clip;
};

} // namespace zorbel::platform
