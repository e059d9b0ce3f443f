/*
 * Draws simple controls and turns mouse events into their state. Changes of size or look end in
 * the virtual redraw, which wipes the art and builds it anew from the box and the fields. An open
 * combo box puts its list on the stage, and a dragged scroll bar listens there, so close and
 * onRelease have to undo this. Setters work silently; events come from onRowClick, when another
 * entry is picked, and from scrollTo, when the position really moves.
 */
#include "platform/widgets/Controls.h"

#include "platform/display/Stage.h"

#include <algorithm>

namespace zorbel::platform {
namespace {

constexpr std::uint32_t FACE_COLOR = 0xF1F3F5;
constexpr std::uint32_t HOVER_COLOR = 0xDDEBFA;
constexpr std::uint32_t ACTIVE_COLOR = 0xA9CFF5;
constexpr std::uint32_t ARROW_COLOR = 0x343A40;
constexpr std::uint32_t THUMB_COLOR = 0x9AA3AC;

/// The direction is 1 for down and -1 for up.
void drawArrow(Graphics& art, Point center, double direction) {
    art.beginFill(ARROW_COLOR);
    // At y 11, direction 1 puts the flat side at 9 and the tip at 14; -1 puts them at 13 and 8.
    art.moveTo(center.x - 4, center.y - 2 * direction);
    art.lineTo(center.x + 4, center.y - 2 * direction);
    art.lineTo(center.x, center.y + 3 * direction);
    art.endFill();
}

} // namespace

void Widget::onCreate() {
    Sprite::onCreate();
    // The first drawing waits until here, as redraw is pure virtual in Widget and its constructor
    // cannot call it.
    redraw();
}

void Widget::setSize(double width, double height) {
    _box = {0, 0, std::max(0.0, width), std::max(0.0, height)};
    redraw();
}

void Widget::drawFrame(std::uint32_t fill) {
    Graphics& art = graphics();
    // This wipes the subclasses' art too, so they draw arrows and thumb after calling drawFrame.
    art.clear();
    art.beginFill(BORDER_COLOR);
    art.drawRect(0, 0, _box.width, _box.height);
    art.beginFill(fill);
    art.drawRect(1, 1, _box.width - 2, _box.height - 2);
    art.endFill();
}

Label::Label(std::string_view text, double fontSize) {
    setDefaultTextFormat({.font = "Arial", .size = fontSize});
    setAutoSize(TextFieldAutoSize::Left);
    setCentersVertically(true);
    setMouseEnabled(false);
    setText(text);
}

Button::Button(std::string_view label, double width, double height, double fontSize)
    : Widget(width, height), _caption(create<Label>(label, fontSize)) {
    // Redraw sets the caption's size, so the fitting box that Label chose is turned off.
    _caption->setAutoSize(TextFieldAutoSize::None);
    _caption->setShrinksToFit(true);
    TextFormat format = _caption->defaultTextFormat();
    format.align = TextAlign::Center;
    _caption->setDefaultTextFormat(format);
    // The default covers text set later; the caption's text is already there and needs the format
    // itself.
    _caption->setTextFormat(format);
    setMouseChildren(false);
    setButtonMode(true);
}

void Button::onCreate() {
    Widget::onCreate();
    addChild(_caption);
    addChild(_glyph);
    for (const auto type :
         {MouseEvent::ROLL_OVER, MouseEvent::ROLL_OUT, MouseEvent::MOUSE_DOWN, MouseEvent::MOUSE_UP}) {
        addEventListener(type, this, &Button::onPointer);
    }
}

void Button::setEmphasized(bool emphasized) {
    _emphasized = emphasized;
    redraw();
}

void Button::onPointer(MouseEvent& event) {
    _hovered = event.type() != MouseEvent::ROLL_OUT;
    // Rolling out ends the pressed look, and returning with the mouse button still down does not
    // bring it back.
    _pressed = event.type() == MouseEvent::MOUSE_DOWN;
    redraw();
}

void Button::redraw() {
    const std::uint32_t restingColor = _hovered ? HOVER_COLOR : FACE_COLOR;
    drawFrame(_pressed || _emphasized ? ACTIVE_COLOR : restingColor);
    _caption->setWidth(box().width);
    _caption->setHeight(box().height);
}

void ComboBox::onCreate() {
    Button::onCreate();
    addEventListener(MouseEvent::CLICK, this, &ComboBox::toggle);
    // The list is a child of the stage, not of this box, so it would stay behind when the box
    // goes.
    addEventListener(Event::REMOVED_FROM_STAGE, this, &ComboBox::close);
}

void ComboBox::redraw() {
    Button::redraw();
    drawArrow(graphics(), {box().width - box().height / 2, box().height / 2}, 1);
}

void ComboBox::addItem(std::string label) {
    _items.push_back(std::move(label));
    // Shows the first entry as soon as it is added; later additions set the same label again.
    setSelectedIndex(_selectedIndex);
}

void ComboBox::setSelectedIndex(std::size_t index) {
    // An index out of range throws here, before the selection changes.
    setLabel(_items.at(index));
    _selectedIndex = index;
}

void ComboBox::toggle() {
    const auto screen = stage();
    if (_dropDown || !screen) {
        close();
        return;
    }
    _dropDown = create<Sprite>();
    _dropDown->setPosition(localToGlobal({0, box().height}));
    for (const auto& item : _items) {
        const auto row = create<Button>(item, box().width, box().height);
        // Counted before the row is added: with a height of 22, rows land at 0, 22 and 44.
        row->setY(_dropDown->numChildren() * box().height);
        row->addEventListener(MouseEvent::CLICK, this, &ComboBox::onRowClick);
        _dropDown->addChild(row);
    }
    screen->addChild(_dropDown);
    screen->addEventListener(MouseEvent::MOUSE_DOWN, this, &ComboBox::onStagePress);
}

void ComboBox::close() {
    // The field is emptied first, so a nested or repeated call finds nothing left to close.
    const auto rows = std::exchange(_dropDown, nullptr);
    if (const auto screen = rows ? rows->parent() : nullptr) {
        screen->removeEventListeners(this);
        screen->removeChild(rows);
    }
}

void ComboBox::onStagePress(MouseEvent& event) {
    const auto target = event.target<DisplayObject>();
    // A press on the box itself is left to toggle; closing here would make the click that follows
    // open the list again.
    if (_dropDown && !_dropDown->contains(target) && !contains(target)) {
        close();
    }
}

void ComboBox::onRowClick(MouseEvent& event) {
    if (!_dropDown) {
        return;
    }
    // Rows were added in the order of the items, so a row's child index is its item's index. It is
    // read before close lets go of the list.
    const auto index = static_cast<std::size_t>(_dropDown->getChildIndex(event.currentTarget<DisplayObject>()));
    close();
    if (index != _selectedIndex) {
        setSelectedIndex(index);
        dispatchEvent(Event(Event::CHANGE));
    }
}

void ScrollBar::onCreate() {
    Widget::onCreate();
    addEventListener(MouseEvent::MOUSE_DOWN, this, &ScrollBar::onPress);
}

void ScrollBar::setScrollPosition(double position) {
    // NaN fails the comparison and becomes 0 as well.
    _position = position > 0 ? std::min(position, _maximum) : 0;
    redraw();
}

void ScrollBar::scrollTo(double position) {
    const double before = _position;
    setScrollPosition(position);
    // Compared after clamping, so pushing on at either end sends nothing.
    if (_position != before) {
        dispatchEvent(Event(SCROLL));
    }
}

void ScrollBar::setMaxScrollPosition(double maximum) {
    _maximum = std::max(0.0, maximum);
    setScrollPosition(_position);
}

void ScrollBar::setPageSize(double pageSize) {
    _pageSize = pageSize;
    redraw();
}

Rectangle ScrollBar::track() const {
    // Arrows are square until the bar gets too short: 20 by 100 leaves a track of 60, 20 by 30
    // leaves none.
    const double arrowLength = std::min(box().width, box().height / 2);
    return {0, arrowLength, box().width, box().height - 2 * arrowLength};
}

Rectangle ScrollBar::thumb() const {
    Rectangle thumb = track();
    if (_maximum > 0) {
        // At least as long as the bar is wide, at most the track. In a bar of 20 by 200 the track
        // is 160 long from 20; with maximum 100, page 25 and position 50, the thumb is 40 long at
        // 80.
        const double length = std::min(thumb.height, std::max(box().width, thumb.height * _pageSize / _maximum));
        thumb.y += (thumb.height - length) * _position / _maximum;
        thumb.height = length;
    }
    return thumb;
}

void ScrollBar::redraw() {
    constexpr double INSET = 4;
    drawFrame(FACE_COLOR);
    Graphics& art = graphics();
    drawArrow(art, {box().width / 2, track().y / 2}, -1);
    drawArrow(art, {box().width / 2, box().height - track().y / 2}, 1);
    art.beginFill(THUMB_COLOR);
    art.drawRoundRect(INSET, thumb().y, box().width - 2 * INSET, thumb().height, INSET);
}

void ScrollBar::onPress() {
    const Point point = mousePosition();
    if (!track().contains(point)) {
        scrollTo(_position + (point.y < track().y ? -_lineSize : _lineSize));
        return;
    }
    // Listening on the stage keeps the drag alive when the pointer leaves the bar.
    Stage::getInstance().addEventListener(MouseEvent::MOUSE_MOVE, this, &ScrollBar::onDrag);
    Stage::getInstance().addEventListener(MouseEvent::MOUSE_UP, this, &ScrollBar::onRelease);
    if (thumb().contains(point)) {
        _grip = point.y - thumb().y;
    } else {
        // Holding the thumb by its middle makes onDrag centre it on the pointer.
        _grip = thumb().height / 2;
        onDrag();
    }
}

void ScrollBar::onDrag() {
    if (const double travel = track().height - thumb().height; travel > 0) {
        // The inverse of thumb: in that bar, a pointer at 90 with a grip of 10 gives 100 * 60 /
        // 120 = 50. A thumb that fills the track has no travel to divide by.
        scrollTo(_maximum * (mouseY() - _grip - track().y) / travel);
    }
}

void ScrollBar::onRelease() {
    Stage::getInstance().removeEventListeners(this);
}

} // namespace zorbel::platform
