/*
 * Shows text that can be selected, edits a single line of it, and lists coloured lines beside a
 * scroll bar. A selection is an anchor and a caret counted in code points; presses, drags and
 * caret keys go through setSelection, which clamps them and repaints the marks. TextInput lets its
 * base class handle a key first, then edits through insertText, which does the deleting too.
 * TextArea keeps the lines itself and hands its view just the rows at the bar's position, so a
 * change of lines, size or position has to lead to showRows.
 */
#include "platform/widgets/TextWidgets.h"

#include "platform/core/Numbers.h"
#include "platform/core/Text.h"
#include "platform/device/Device.h"
#include "platform/display/Stage.h"

#include <algorithm>
#include <cmath>

namespace zorbel::platform {
namespace {

constexpr std::uint32_t SELECTION_COLOR = 0xB5D5FF;
constexpr double SCROLL_BAR_WIDTH = 20;

} // namespace

std::string toRowText(std::string_view line) {
    constexpr std::size_t LONGEST_ROW = 1000;
    // The cut comes before the tabs are widened, so 1000 tabs still give 4000 blanks.
    return replaceAll(replaceAll(line.substr(0, LONGEST_ROW), "\r", ""), "\t", "    ");
}

SelectableText::SelectableText(const TextFormat& format, double width, double height) : Widget(width, height) {
    _field->setDefaultTextFormat(format);
    // A sample, set after the format, yields the line height that TextArea divides by; it is
    // removed again at once.
    _field->setText("Wqx");
    _lineHeight = _field->textHeight();
    _field->setText("");
    setMouseChildren(false);
}

void SelectableText::onCreate() {
    Widget::onCreate();
    _content->addChild(_field);
    addChild(_content);
    addEventListener(MouseEvent::MOUSE_DOWN, this, &SelectableText::onPress);
}

void SelectableText::setRuns(std::vector<TextRun> runs) {
    const std::string before = text();
    _field->setFormattedText(std::move(runs));
    // The same text in new colours keeps its selection, whose positions still fit.
    if (text() != before) {
        setSelection(0, 0);
    }
}

void SelectableText::setBackground(std::uint32_t color) {
    _background = color;
    redraw();
}

void SelectableText::setSelection(int anchor, int caret) {
    const int last = length();
    // Callers rely on this clamp: moveCaret and TextInput pass -1 or length + 1 at the ends of the
    // text.
    _anchor = std::clamp(anchor, 0, last);
    _caret = std::clamp(caret, 0, last);
    drawMarks();
}

std::string SelectableText::selectedText() const {
    // Cut in code points, since the positions would be wrong as byte offsets once a character
    // takes several bytes.
    return fromCodePoints(toCodePoints(text()).substr(selectionBegin(), selectionEnd() - selectionBegin()));
}

char32_t SelectableText::shortcutOf(const KeyboardEvent& key) {
    // Alt rules a shortcut out because Windows reports AltGr, which types characters, as Ctrl with
    // Alt.
    return key.ctrlKey() && !key.altKey() ? key.charCode() : 0;
}

void SelectableText::applyKey(const KeyboardEvent& key) {
    const char32_t shortcut = shortcutOf(key);
    if (shortcut == 'a') {
        setSelection(0, length());
    } else if ((shortcut == 'c' || shortcut == 'x') && _anchor != _caret) {
        // Ctrl+X only copies here; TextInput removes the text afterwards. With nothing selected
        // the clipboard keeps what it has.
        Device::getInstance().setClipboardText(selectedText());
    } else {
        moveCaret(key);
    }
}

void SelectableText::moveCaret(const KeyboardEvent& key) {
    // With anchor 2 and caret 6, Left goes to 2 and Right to 6, while Shift+Left keeps the anchor
    // and moves the caret to 5.
    const bool collapses = _anchor != _caret && !key.shiftKey();
    int caret = 0;
    switch (key.keyCode()) {
    case Keyboard::LEFT: caret = collapses ? selectionBegin() : _caret - 1; break;
    case Keyboard::RIGHT: caret = collapses ? selectionEnd() : _caret + 1; break;
    case Keyboard::LINE_START: caret = 0; break;
    case Keyboard::LINE_END: caret = length(); break;
    default: return;
    }
    setSelection(key.shiftKey() ? _anchor : caret, caret);
}

void SelectableText::redraw() {
    drawFrame(_background);
    _content->setClip(box().inflated(-1));
    _content->setY(PADDING);
    _field->setWidth(box().width);
    _field->setHeight(box().height - 2 * PADDING);
    drawMarks();
}

void SelectableText::drawMarks() {
    Graphics& art = _content->graphics();
    art.clear();
    // Text that nobody has touched is not measured here, so writing many lines in one frame lays out only the last.
    const double caretX = _caret > 0 ? std::round(_field->caretAt(_caret).x) : 0;
    // Slides no further than the caret needs. In a box 100 wide, a caret at 150 gives a slide of
    // -55 and shows at 97; moved back to 30, it gives -30 and shows at 2. The cap at 0 keeps the
    // text from drifting right of the padding.
    const double slide = std::min(std::max(_content->x() - PADDING, -caretX), box().width - 2 * PADDING - 1 - caretX);
    _content->setX(PADDING + std::min(0.0, slide));
    if (_anchor != _caret) {
        drawSelection();
    } else if (showsCaret()) {
        const Rectangle caret = _field->caretAt(_caret);
        art.beginFill(format().color);
        art.drawRect(caretX, caret.y, 1, caret.height);
    }
}

void SelectableText::drawSelection() {
    // The content's own art lies beneath its child, the field, so the marks stay behind the
    // letters.
    Graphics& art = _content->graphics();
    art.beginFill(SELECTION_COLOR);
    int begin = selectionBegin();
    for (const auto& row : split(selectedText(), "\n")) {
        const int end = begin + static_cast<int>(toCodePoints(row).size());
        const Rectangle from = _field->caretAt(begin);
        art.drawRect(from.x, from.y, _field->caretAt(end).x - from.x, from.height);
        // Steps over the line break, which split has dropped: for "ab\ncd" the rows are 0 to 2 and
        // 3 to 5.
        begin = end + 1;
    }
}

void SelectableText::onPress() {
    Stage& screen = Stage::getInstance();
    screen.setFocus(refTo(this));
    screen.addEventListener(MouseEvent::MOUSE_MOVE, this, &SelectableText::onDrag);
    screen.addEventListener(MouseEvent::MOUSE_UP, this, &SelectableText::onRelease);
    // Taken in the field's own coordinates, so the sideways slide is already accounted for.
    const int index = _field->indexAt(_field->mousePosition());
    setSelection(index, index);
}

void SelectableText::onDrag() {
    setSelection(_anchor, _field->indexAt(_field->mousePosition()));
}

void SelectableText::onRelease() {
    Stage::getInstance().removeEventListeners(this);
}

TextInput::TextInput(const TextFormat& format, double width, double height) : SelectableText(format, width, height) {
    field().setCentersVertically(true);
}

void TextInput::onCreate() {
    SelectableText::onCreate();
    addEventListener(FocusEvent::FOCUS_IN, this, &TextInput::onFocusChange);
    addEventListener(FocusEvent::FOCUS_OUT, this, &TextInput::onFocusChange);
}

void TextInput::onFocusChange(Event& event) {
    _focused = event.type() == FocusEvent::FOCUS_IN;
    drawMarks();
}

void TextInput::applyKey(const KeyboardEvent& key) {
    // Has to run first: Ctrl+X must copy the selection before it is deleted below.
    SelectableText::applyKey(key);
    if (key.keyCode() == Keyboard::BACKSPACE || key.keyCode() == Keyboard::DELETE) {
        if (selectionBegin() == selectionEnd()) {
            // Selects the one character to delete: at caret 3, Backspace takes 2 to 3 and Delete 3
            // to 4. At the ends the clamp leaves an empty selection, and nothing goes.
            setSelection(caretIndex() + (key.keyCode() == Keyboard::DELETE ? 1 : -1), caretIndex());
        }
        insertText("");
    } else if (shortcutOf(key) == 'x') {
        insertText("");
    } else if (shortcutOf(key) == 'v') {
        // Listeners get the pasted text first; it is inserted only if dispatchEvent returns true.
        if (const std::string pasted = Device::getInstance().clipboardText(); dispatchEvent(TextEvent(pasted))) {
            insertText(pasted);
        }
    }
}

void TextInput::insertText(std::string_view text) {
    std::u32string inserted = toCodePoints(makeValidUtf8(text));
    // One blank for each character keeps the count, so "\r\n" becomes two.
    std::ranges::replace_if(
        inserted, [](char32_t character) { return character < U' '; }, U' ');
    const int begin = selectionBegin();
    const std::u32string edited = toCodePoints(this->text()).replace(begin, selectionEnd() - begin, inserted);
    field().setText(fromCodePoints(edited));
    const int caret = begin + static_cast<int>(inserted.size());
    // The old positions may lie beyond the new text. Replacing 1 to 3 of "hello" with four
    // characters puts the caret at 5.
    setSelection(caret, caret);
}

TextArea::TextArea(const TextFormat& format, std::uint32_t background)
    : Widget(100, 100), _view(create<SelectableText>(format, 0, 0)), _bar(create<ScrollBar>(0, 0)) {
    _view->setBackground(background);
}

void TextArea::onCreate() {
    Widget::onCreate();
    addChild(_view);
    addChild(_bar);
    _bar->addEventListener(ScrollBar::SCROLL, this, &TextArea::showRows);
    addEventListener(MouseEvent::MOUSE_WHEEL, this, &TextArea::onWheel);
}

void TextArea::append(std::string_view text, std::uint32_t color) {
    for (auto& line : split(text, "\n")) {
        _lines.push_back({std::move(line), color});
    }
    showRows();
    // Needs the maximum that showRows has just raised; the line count lies beyond it and is
    // clamped to the end.
    _bar->scrollTo(static_cast<double>(_lines.size()));
}

void TextArea::clear() {
    _lines.clear();
    showRows();
}

void TextArea::redraw() {
    _view->setSize(box().width - SCROLL_BAR_WIDTH, box().height);
    _bar->setSize(SCROLL_BAR_WIDTH, box().height);
    _bar->setX(box().width - SCROLL_BAR_WIDTH);
    showRows();
}

std::size_t TextArea::rowCount() const {
    // At least one row, however low the box.
    return std::max(1, toInt((box().height - 2 * SelectableText::PADDING) / _view->lineHeight()));
}

void TextArea::showRows() {
    const std::size_t rows = std::min(rowCount(), _lines.size());
    const auto hidden = static_cast<double>(_lines.size() - rows);
    // Clamps the position before it is used below, so the first row plus the row count stays
    // within the lines.
    _bar->setMaxScrollPosition(hidden);
    // Scaled so that page to maximum equals rows to lines: 20 of 100 lines give 80 and 16, a thumb
    // of a fifth.
    _bar->setPageSize(hidden * static_cast<double>(rows) / std::max(1.0, static_cast<double>(_lines.size())));
    std::vector<TextRun> runs;
    for (const auto& line : std::span(_lines).subspan(toUint(roundHalfUp(_bar->scrollPosition())), rows)) {
        runs.push_back({toRowText(line.text) + "\n", _view->format()});
        runs.back().format.color = line.color;
    }
    _view->setRuns(std::move(runs));
}

void TextArea::onWheel(MouseEvent& event) {
    _bar->scrollTo(_bar->scrollPosition() - event.delta());
}

} // namespace zorbel::platform
