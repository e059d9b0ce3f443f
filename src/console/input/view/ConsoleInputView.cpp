#include "console/input/view/ConsoleInputView.h"

#include "console/output/view/ConsoleOutputView.h"
#include "platform/core/Text.h"
#include "platform/display/Stage.h"

namespace zorbel::console {

using namespace platform;

namespace {

constexpr double PROMPT_WIDTH = 75;
constexpr double LINE_HEIGHT = 25;
constexpr std::uint32_t BACKGROUND_COLOR = 0xF4F6F8;
/// The app's own key handlers come first.
constexpr ListenerOptions LATE{.priority = -1};

Ref<TextField> makePrompt() {
    auto prompt = create<TextField>();
    TextFormat format = consoleFormat();
    format.align = TextAlign::Center;
    prompt->setDefaultTextFormat(format);
    prompt->setText("command:>");
    prompt->setWidth(PROMPT_WIDTH);
    prompt->setHeight(LINE_HEIGHT);
    prompt->setCentersVertically(true);
    prompt->setBackground(BACKGROUND_COLOR);
    prompt->setBorder(Widget::BORDER_COLOR);
    return prompt;
}

} // namespace

ConsoleInputView::ConsoleInputView() : _input(create<TextInput>(consoleFormat(), 350, LINE_HEIGHT)) {}

void ConsoleInputView::init() {
    _input->setName("input");
    _input->setX(PROMPT_WIDTH + 1);
    _input->setBackground(BACKGROUND_COLOR);
    _input->addEventListener(Event::ADDED_TO_STAGE, this, &ConsoleInputView::onInputAdded);
    _input->addEventListener(TextEvent::TEXT_INPUT, this, &ConsoleInputView::onTextInput);
    _input->addEventListener(FocusEvent::FOCUS_IN, this, &ConsoleInputView::onFocusChange);
    _input->addEventListener(FocusEvent::FOCUS_OUT, this, &ConsoleInputView::onFocusChange);
    addChild(_input);
    addChild(makePrompt());
}

void ConsoleInputView::destroy() {
    _focusTimeout.cancel();
    _input->removeEventListeners(this);
    Stage::getInstance().removeEventListeners(this);
    removeAllEventListeners();
    removeChildren();
}

void ConsoleInputView::onInputAdded() {
    _input->addEventListener(KeyboardEvent::KEY_DOWN, this, &ConsoleInputView::onKeyDown);
    Stage::getInstance().addEventListener(KeyboardEvent::KEY_DOWN, this, &ConsoleInputView::onStageKeyDown, LATE);
}

void ConsoleInputView::addListeners() {
    if (const auto screen = _input->stage()) {
        _input->addEventListener(KeyboardEvent::KEY_DOWN, this, &ConsoleInputView::onKeyDown, LATE);
        screen->addEventListener(KeyboardEvent::KEY_DOWN, this, &ConsoleInputView::onKeyDown, LATE);
    } else {
        _input->addEventListener(Event::ADDED_TO_STAGE, this, &ConsoleInputView::onInputAdded);
    }
}

void ConsoleInputView::removeListeners() {
    Stage::getInstance().removeEventListener(KeyboardEvent::KEY_DOWN, this, &ConsoleInputView::onKeyDown);
    _input->removeEventListener(KeyboardEvent::KEY_DOWN, this, &ConsoleInputView::onKeyDown);
    _input->removeEventListener(Event::ADDED_TO_STAGE, this, &ConsoleInputView::onInputAdded);
}

void ConsoleInputView::adjust(double width) {
    if (stage()) {
        _input->setWidth(width - _input->x());
    }
}

void ConsoleInputView::setFocus(bool enable) {
    _inputEnabled = enable;
    _focusTimeout.cancel();
    if (enable) {
        _focusTimeout = setTimeout(Milliseconds(0), weakCallback(this, &ConsoleInputView::takeFocus));
    } else if (const auto screen = _input->stage()) {
        screen->setFocus(nullptr);
    }
}

void ConsoleInputView::takeFocus() {
    if (const auto screen = _input->stage()) {
        screen->setFocus(_input);
    }
}

void ConsoleInputView::setAutoComplete(std::string_view text) {
    _input->setText(text);
    _input->setSelection(_input->length(), _input->length());
}

void ConsoleInputView::setHistory(std::string_view text) {
    if (!text.empty()) {
        setAutoComplete(text);
    }
}

void ConsoleInputView::onFocusChange(Event& event) {
    _inputEnabled = event.type() == FocusEvent::FOCUS_IN;
}

void ConsoleInputView::onTextInput(TextEvent& event) {
    if (!_inputEnabled) {
        event.preventDefault();
    }
}

void ConsoleInputView::onKeyDown(KeyboardEvent& event) {
    const std::string line = _input->text();
    if (!_bindingsActive || !line.empty()) {
        event.stopImmediatePropagation();
    }
    switch (event.keyCode()) {
    case Keyboard::ENTER:
        if (!line.empty()) {
            _input->setText("");
            dispatchEvent(ConsoleInputViewEvent(InputAction::Command, line));
        }
        break;
    case Keyboard::UP: dispatchEvent(ConsoleInputViewEvent(InputAction::HistoryUp)); break;
    case Keyboard::DOWN: dispatchEvent(ConsoleInputViewEvent(InputAction::HistoryDown)); break;
    case Keyboard::TAB: dispatchEvent(ConsoleInputViewEvent(InputAction::AutoComplete, line)); break;
    default: break;
    }
}

void ConsoleInputView::onStageKeyDown(KeyboardEvent& event) {
    if (!_bindingsActive) {
        return;
    }
    event.stopImmediatePropagation();
    const char32_t character = event.charCode();
    const std::string shortcut = character != 0 ? fromCodePoints({&character, 1}) : "";
    if (!dispatchEvent(ConsoleInputViewBindingEvent(shortcut, event.altKey(), event.ctrlKey(), event.shiftKey()))) {
        event.preventDefault();
    }
}

} // namespace zorbel::console
