/*
 * Shows a menu strip with frame rate, memory and command buttons, and below it a log that can be
 * folded away. Buttons and keys lead to the same methods; sleep, wakeup and destroy only mark a
 * button and dispatch an event, so acting on it is left to the listener. The children are put
 * together in onCreate(), but sizes, frame counting and keys wait until the panel is first added
 * to the stage. From then on the listeners stay until destroy().
 */
#include "console/output_panel/OutputPanel.h"

#include "console/topNav/TopNavigationBar.h"
#include "platform/device/Device.h"
#include "platform/display/Stage.h"

#include <fmt/core.h>

namespace zorbel::console {

using namespace platform;

namespace {

constexpr std::uint32_t MAX_LINES = 400;
constexpr double CONTROL_WIDTH = 120;
constexpr double CONTROL_HEIGHT = 22;
constexpr double MENU_HEIGHT = CONTROL_HEIGHT + OutputPanel::CONST_BORDER;
/// Dark enough for red and the pale colours, and light enough for black.
constexpr std::uint32_t TEXT_BACKGROUND = 0x464C53;

Ref<Label> makeLabel(std::string_view text) {
    auto label = create<Label>(text);
    // The menu is laid out in columns of one width, so a label must not grow or shrink with its
    // text.
    label->setAutoSize(TextFieldAutoSize::None);
    label->setWidth(CONTROL_WIDTH);
    label->setHeight(CONTROL_HEIGHT);
    return label;
}

void drawBackground(Sprite& holder, double width, double height) {
    // The fill is translucent: without clearing, each new layout would add a layer and darken it.
    holder.graphics().clear();
    holder.graphics().beginFill(0x8CFBFB, 0.3);
    holder.graphics().drawRect(0, 0, width, height);
}

} // namespace

OutputPanel::OutputPanel(double width, double height, bool autoResize)
    : _fixedWidth(width), _fixedHeight(height), _autoResize(autoResize), _frameRate(makeLabel("Frame Counter")),
      _memory(makeLabel("Mem:")), _hideHint(makeLabel(fmt::format("Press [{}] to hide", KEY_TOGGLE))),
      _textArea(create<TextArea>(TextFormat{.font = "Courier New", .bold = true}, TEXT_BACKGROUND)) {
    // Resizing is on by default, so a caller that fixes both sizes has to pass false. With one
    // size fixed, the other can still follow the stage.
    if (width > 0 && height > 0 && autoResize) {
        throw ArgumentError("Both width and height are fixed. Can't resize. Please adjust.");
    }
}

void OutputPanel::onCreate() {
    Sprite::onCreate();
    // The order of adding is the order on screen, since layOutMenu() walks the children from left
    // to right.
    _menu->addChild(_frameRate);
    _menu->addChild(_memory);
    _sleepButton = addButton(*_menu, "1 - Sleep", &OutputPanel::requestSleepCommand);
    _wakeupButton = addButton(*_menu, "2 - Wakeup", &OutputPanel::requestWakeupCommand);
    _destroyButton = addButton(*_menu, "3 - Destroy", &OutputPanel::requestDestroyCommand);
    _menu->addChild(_hideHint);
    _gcButton = addButton(*_menu, "5 - Garbage Collector", &OutputPanel::collectGarbage);
    _logButton = addButton(*_menu, "4 - Log Messages", &OutputPanel::toggleOutput);
    _wakeupButton->setEmphasized(true);
    _menu->setY(CONST_BORDER);

    _clearButton = addButton(*_output, "Clear Text Area", &OutputPanel::clearText);
    _textArea->setName("log");
    _output->addChild(_textArea);
    // The log starts folded, yet appendText() fills it all the same.
    _output->setVisible(false);

    addChild(_menu);
    addChild(_output);
    addEventListener(Event::ADDED_TO_STAGE, this, &OutputPanel::onAddedToStage);
}

Ref<Button> OutputPanel::addButton(Sprite& holder, std::string_view label, void (OutputPanel::*onClick)()) {
    auto button = create<Button>(label, CONTROL_WIDTH, CONTROL_HEIGHT);
    button->setName(std::string(label));
    button->addEventListener(MouseEvent::CLICK, this, onClick);
    holder.addChild(button);
    return button;
}

void OutputPanel::destroy() {
    removeEventListeners(this);
    // The stage and the frame source are shared and do not go with the panel, so its listeners
    // there have to be taken off by hand.
    Stage::getInstance().removeEventListeners(this);
    Runtime::current().frames().removeEventListeners(this);
    for (const auto& button : {_sleepButton, _wakeupButton, _destroyButton, _gcButton, _logButton, _clearButton}) {
        button->removeEventListeners(this);
    }
    removeChildren();
}

void OutputPanel::onAddedToStage() {
    // Coming onto the stage a second time must not set up the listeners below again.
    removeEventListener(Event::ADDED_TO_STAGE, this, &OutputPanel::onAddedToStage);
    Runtime::current().frames().addEventListener(Event::ENTER_FRAME, this, &OutputPanel::onFrame);
    Stage::getInstance().addEventListener(KeyboardEvent::KEY_UP, this, &OutputPanel::onKeyUp);
    if (_autoResize) {
        Stage::getInstance().addEventListener(Event::RESIZE, this, &OutputPanel::layOut);
    }
    layOut();
}

void OutputPanel::layOut() {
    const Stage& screen = Stage::getInstance();
    const double width = _fixedWidth > 0 ? _fixedWidth : screen.stageWidth();
    const double height = _fixedHeight > 0 ? _fixedHeight : screen.stageHeight() / STAGE_HEIGHT_FACTOR;
    layOutMenu(width);
    _output->setY(_menu->y() + MENU_HEIGHT + 1);
    _textArea->setPosition({CONST_BORDER, CONST_BORDER});
    // One control height is for the menu and one for the clear button. On a stage 800 high the
    // panel gets 200, the text 200 - 6 - 44 = 150, and the button sits at 3 + 150 + 2 = 155.
    _textArea->setSize(width - 2 * CONST_BORDER, height - 2 * CONST_BORDER - 2 * CONTROL_HEIGHT);
    _clearButton->setPosition({CONST_BORDER, _textArea->y() + _textArea->height() + 2});
    drawBackground(*_output, width, _textArea->height() + CONTROL_HEIGHT + 3 * CONST_BORDER);
}

void OutputPanel::layOutMenu(double width) {
    constexpr double STEP = CONTROL_WIDTH + CONST_BORDER;
    drawBackground(*_menu, width, MENU_HEIGHT);
    double x = CONST_BORDER;
    for (const auto& control : _menu->children()) {
        control->setPosition({x, (MENU_HEIGHT - CONTROL_HEIGHT) / 2});
        x += STEP;
    }
    // These two leave their places in the row for the right edge: at a width of 1000 and a step of
    // 123, the log button lands at 754 and the garbage collector at 877.
    _gcButton->setX(width - STEP);
    _logButton->setX(width - 2 * STEP);
}

void OutputPanel::appendText(std::string_view text, std::uint32_t color) {
    if (_lineCounter % MAX_LINES == 0) {
        _textArea->clear();
    }
    _textArea->append(fmt::format("{}  {}", _lineCounter++, text), color);
}

void OutputPanel::clearText() {
    _textArea->clear();
    _lineCounter = 0;
}

void OutputPanel::requestSleepCommand() {
    _sleepButton->setEmphasized(true);
    _wakeupButton->setEmphasized(false);
    dispatchEvent(OutputPanelEvent(OutputPanelEvent::SLEEP));
}

void OutputPanel::requestWakeupCommand() {
    _sleepButton->setEmphasized(false);
    _wakeupButton->setEmphasized(true);
    dispatchEvent(OutputPanelEvent(OutputPanelEvent::WAKEUP));
}

// Nothing is torn down here; destroy() is a separate call.
void OutputPanel::requestDestroyCommand() {
    _sleepButton->setEmphasized(false);
    _wakeupButton->setEmphasized(false);
    _destroyButton->setEmphasized(true);
    dispatchEvent(OutputPanelEvent(OutputPanelEvent::DESTROY));
}

void OutputPanel::collectGarbage() {
    appendText("Garbage Collector Called");
    Device::collectGarbage();
}

void OutputPanel::toggleOutput() {
    _output->setVisible(!_output->visible());
    _logButton->setEmphasized(_output->visible());
}

void OutputPanel::onFrame() {
    const Milliseconds time = now();
    // The time is stored on every frame, so that the difference covers just the latest one. The
    // minimum of 1 ms keeps the division below from meeting zero; a frame of 16 ms reads as 62, as
    // the division is between whole numbers.
    const Milliseconds frame = std::max(time - std::exchange(_previousFrameTime, time), Milliseconds(1));
    // Refreshes once per nominal second, counted in frames and not by the clock.
    if (++_frameCounter == Stage::frameRate()) {
        _frameCounter = 0;
        _frameRate->setText(fmt::format("FPS: {}", std::chrono::seconds(1) / frame));
        _memory->setText(memoryReadout());
    }
}

void OutputPanel::onKeyUp(KeyboardEvent& event) {
    switch (event.charCode()) {
    case '1': requestSleepCommand(); break;
    case '2': requestWakeupCommand(); break;
    case '3': requestDestroyCommand(); break;
    case '4': toggleOutput(); break;
    case '5': collectGarbage(); break;
    // Hiding leaves the key listener in place, which lets the same key bring the panel back.
    case KEY_TOGGLE: setVisible(!visible()); break;
    default: break;
    }
}

} // namespace zorbel::console
