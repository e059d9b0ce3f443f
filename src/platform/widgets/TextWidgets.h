// Boxes of text that can be selected, typed into and scrolled.
#pragma once

#include "platform/display/TextEvent.h"
#include "platform/widgets/Controls.h"

namespace zorbel::platform {

/// A line of a log as it is shown: tabs become blanks, and an endless line, whose layout would stall the app, is cut.
[[nodiscard]] std::string toRowText(std::string_view line);

/// Read-only, unwrapped text in a frame. A press takes the focus. Dragging, Shift with the arrows, and Ctrl+A select;
/// Ctrl+C copies. The text slides sideways to keep the caret in the box. Positions count characters.
class SelectableText : public Widget, public TextEditor {
public:
    static constexpr double PADDING = 2;

    SelectableText(const TextFormat& format, double width, double height);

    [[nodiscard]] std::string text() const { return _field->text(); }
    /// Both put the caret at the start, unless the text is the same as before.
    void setText(std::string_view text) { setRuns({{std::string(text), format()}}); }
    void setRuns(std::vector<TextRun> runs);
    [[nodiscard]] const TextFormat& format() const { return _field->defaultTextFormat(); }
    [[nodiscard]] double lineHeight() const { return _lineHeight; }
    void setBackground(std::uint32_t color);

    [[nodiscard]] int length() const { return _field->length(); }
    [[nodiscard]] int caretIndex() const { return _caret; }
    /// The selection lies between the anchor and the caret.
    void setSelection(int anchor, int caret);
    [[nodiscard]] std::string selectedText() const;

    void applyKey(const KeyboardEvent& key) override;
    void insertText(std::string_view /*text*/) override {}

protected:
    void onCreate() override;
    void redraw() override;

    [[nodiscard]] TextField& field() const { return *_field; }
    [[nodiscard]] int selectionBegin() const { return std::min(_anchor, _caret); }
    [[nodiscard]] int selectionEnd() const { return std::max(_anchor, _caret); }
    /// The letter of a Ctrl shortcut; 0 for any other key.
    [[nodiscard]] static char32_t shortcutOf(const KeyboardEvent& key);
    [[nodiscard]] virtual bool showsCaret() const { return false; }
    void drawMarks();

private:
    void moveCaret(const KeyboardEvent& key);
    void drawSelection();
    void onPress();
    void onDrag();
    void onRelease();

    const Ref<Sprite> _content = create<Sprite>();
    const Ref<TextField> _field = create<TextField>();
    double _lineHeight = 0;
    std::uint32_t _background = 0xFFFFFF;
    int _anchor = 0;
    int _caret = 0;
};

/// One editable line, with Backspace, Delete, Ctrl+X and Ctrl+V.
class TextInput : public SelectableText {
public:
    TextInput(const TextFormat& format, double width, double height);

    void applyKey(const KeyboardEvent& key) override;
    /// Replaces the selection. Line breaks and other control characters become blanks.
    void insertText(std::string_view text) override;

protected:
    void onCreate() override;
    [[nodiscard]] bool showsCaret() const override { return _focused; }

private:
    void onFocusChange(Event& event);

    bool _focused = false;
};

/// Read-only coloured lines beside a scroll bar. Only those in view are laid out.
class TextArea : public Widget {
public:
    struct Line {
        std::string text;
        std::uint32_t color = 0;

        bool operator==(const Line&) const = default;
    };

    explicit TextArea(const TextFormat& format, std::uint32_t background = 0xFFFFFF);

    [[nodiscard]] const std::vector<Line>& lines() const { return _lines; }
    /// Adds a line for each that the text has, and scrolls to the last.
    void append(std::string_view text, std::uint32_t color);
    void clear();
    [[nodiscard]] std::string textInView() const { return _view->text(); }

protected:
    void onCreate() override;
    void redraw() override;

private:
    [[nodiscard]] std::size_t rowCount() const;
    void showRows();
    void onWheel(MouseEvent& event);

    std::vector<Line> _lines;
    const Ref<SelectableText> _view;
    const Ref<ScrollBar> _bar;
};

} // namespace zorbel::platform
