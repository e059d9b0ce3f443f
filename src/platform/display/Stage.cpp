#include "platform/display/Stage.h"

#include "platform/device/Device.h"
#include "platform/display/KeyboardEvent.h"
#include "platform/display/TextEvent.h"
#include "platform/display/Window.h"
#include "platform/render/Renderer.h"

namespace zorbel::platform {

Stage::Stage(SingletonKey<Stage> /*key*/) : _renderer(std::make_unique<Renderer>()) {}

Stage::~Stage() = default;

void Stage::onCreate() {
    DisplayObjectContainer::onCreate();
    Runtime::current().attach(refTo(this));
}

void Stage::setWindow(Ref<Window> window) {
    _window = std::move(window);
    _width = _window->width();
    _height = _window->height();
    _sizeIsNews = true;
    invalidate();
}

void Stage::setColor(std::uint32_t color) {
    _color = color;
    invalidate();
}

Ref<InteractiveObject> Stage::focus() const {
    const auto object = _focus.lock();
    return contains(object) ? object : nullptr;
}

void Stage::setFocus(const Ref<InteractiveObject>& object) {
    const auto previous = std::exchange(_focus, object).lock();
    if (previous && previous != object) {
        previous->dispatchEvent(Event(FocusEvent::FOCUS_OUT));
    }
    if (object && previous != object) {
        object->dispatchEvent(Event(FocusEvent::FOCUS_IN));
    }
}

void Stage::sendText(std::string_view text) {
    const auto focused = focus();
    const auto editor = refCast<TextEditor>(focused);
    if (!std::exchange(_keyTypesNothing, false) && editor && focused->dispatchEvent(TextEvent(text))) {
        editor->insertText(text);
    }
}

bool Stage::sendKey(const KeyboardEvent& event) {
    const auto focused = focus();
    const bool allowedOnStage = (focused ? *focused : *this).dispatchEvent(KeyboardEvent(event));
    const bool isDown = event.type() == KeyboardEvent::KEY_DOWN;
    _keyTypesNothing = isDown && (!allowedOnStage || (event.ctrlKey() && !event.altKey()));
    if (const auto editor = refCast<TextEditor>(focused); editor && isDown && allowedOnStage) {
        editor->applyKey(event);
    }
    const bool allowedOnDevice = Device::getInstance().dispatchEvent(KeyboardEvent(event));
    return allowedOnStage && allowedOnDevice;
}

void Stage::invalidate() {
    _renderer->invalidate();
}

void Stage::render() {
    const PixelView target = _window ? _window->pixels() : PixelView();
    if (target.box().isEmpty()) {
        return;
    }
    DrawList list;
    flatten(list, {});
    const auto changed = _renderer->draw(target, std::move(list), _color);
    if (!changed.empty()) {
        _window->present(changed);
    }
}

bool Stage::isPreparing() const {
    return isShowing() && _renderer->isPreparing();
}

bool Stage::isShowing() const {
    return _window && _window->isShowing();
}

void Stage::pumpInput() {
    if (!_window) {
        return;
    }
    _window->pumpEvents(*this);
    if (std::exchange(_sizeIsNews, false) || _window->width() != _width || _window->height() != _height) {
        _width = _window->width();
        _height = _window->height();
        invalidate();
        dispatchEvent(Event(Event::RESIZE));
    }
    _pointer.refresh();
    _window->showHandCursor(_pointer.wantsHandCursor());
}

void Stage::draw() {
    if (isShowing()) {
        render();
    }
}

PixelView OffscreenWindow::pixels() {
    if (_pixels.width() != _width || _pixels.height() != _height) {
        _pixels = Pixels(_width, _height);
    }
    return _pixels.view();
}

void OffscreenWindow::resize(int width, int height) {
    _width = width;
    _height = height;
}

} // namespace zorbel::platform
