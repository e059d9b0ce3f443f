// Plain ready-made controls, for developers' tools.
#pragma once

#include "platform/display/MouseEvent.h"
#include "platform/display/Sprite.h"
#include "platform/display/TextField.h"

namespace zorbel::platform {

/// A control fills a box that begins at its origin. Setting its width or height resizes the box, and scales nothing.
class Widget : public Sprite {
public:
    static constexpr std::uint32_t BORDER_COLOR = 0x7A828A;

    void setSize(double width, double height);
    void setWidth(double width) override { setSize(width, _box.height); }
    void setHeight(double height) override { setSize(_box.width, height); }

protected:
    Widget(double width, double height) : _box{0, 0, width, height} {}

    void onCreate() override;
    /// Brings the art and the children in line with the box and the state.
    virtual void redraw() = 0;
    /// Replaces the art by the box, filled and with a thin border.
    void drawFrame(std::uint32_t fill);

    [[nodiscard]] const Rectangle& box() const { return _box; }
    [[nodiscard]] Rectangle ownBounds() const override { return _box; }

private:
    Rectangle _box;
};

/// One line of text, in a box that fits it until it is told not to.
class Label : public TextField {
public:
    explicit Label(std::string_view text = {}, double fontSize = 11);
};

/// Listen to `MouseEvent::CLICK`.
class Button : public Widget {
public:
    explicit Button(std::string_view label = {}, double width = 100, double height = 22, double fontSize = 11);

    [[nodiscard]] std::string label() const { return _caption->text(); }
    void setLabel(std::string_view label) { _caption->setText(label); }
    /// A highlighted look.
    [[nodiscard]] bool emphasized() const { return _emphasized; }
    void setEmphasized(bool emphasized);
    /// A drawing over the face.
    [[nodiscard]] Graphics& glyph() { return _glyph->graphics(); }

protected:
    void onCreate() override;
    void redraw() override;

private:
    void onPointer(MouseEvent& event);

    const Ref<Label> _caption;
    const Ref<Shape> _glyph = create<Shape>();
    bool _emphasized = false;
    bool _hovered = false;
    bool _pressed = false;
};

/// A button that drops down a list. It dispatches `Event::CHANGE` when the user picks another entry.
class ComboBox : public Button {
public:
    ComboBox(double width, double height) : Button({}, width, height) {}

    void addItem(std::string label);
    [[nodiscard]] const std::vector<std::string>& items() const { return _items; }
    [[nodiscard]] std::size_t selectedIndex() const { return _selectedIndex; }
    void setSelectedIndex(std::size_t index);
    /// The rows, while they show. They lie on the stage itself, so that nothing covers them.
    [[nodiscard]] const Ref<Sprite>& dropDown() const { return _dropDown; }

protected:
    void onCreate() override;
    void redraw() override;

private:
    void toggle();
    void close();
    void onStagePress(MouseEvent& event);
    void onRowClick(MouseEvent& event);

    std::vector<std::string> _items;
    std::size_t _selectedIndex = 0;
    Ref<Sprite> _dropDown;
};

/// Upright, with positions from 0 to a maximum. An arrow moves it by a line; a press on the track takes the thumb
/// there.
class ScrollBar : public Widget {
public:
    static constexpr std::string_view SCROLL = "scroll";

    ScrollBar(double width, double height) : Widget(width, height) {}

    [[nodiscard]] double scrollPosition() const { return _position; }
    /// Sends no event.
    void setScrollPosition(double position);
    /// Moves as the user does: dispatches `SCROLL` when the position has changed.
    void scrollTo(double position);

    void setMaxScrollPosition(double maximum);
    /// The share of the range that the thumb covers.
    [[nodiscard]] double pageSize() const { return _pageSize; }
    void setPageSize(double pageSize);
    void setLineScrollSize(double lineSize) { _lineSize = lineSize; }

protected:
    void onCreate() override;
    void redraw() override;

private:
    [[nodiscard]] Rectangle track() const;
    [[nodiscard]] Rectangle thumb() const;
    void onPress();
    void onDrag();
    void onRelease();

    double _position = 0;
    double _maximum = 100;
    double _pageSize = 100;
    double _lineSize = 1;
    /// How far below its top the thumb is held.
    double _grip = 0;
};

} // namespace zorbel::platform
