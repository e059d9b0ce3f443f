#include "console/controller/ViewController.h"

#include "console/input/view/ConsoleInputView.h"
#include "console/output/view/ConsoleOutputView.h"
#include "console/topNav/TopNavigationBar.h"
#include "foundation/errors/Errors.h"
#include "foundation/helpers/MovieClipHelpers.h"
#include "foundation/logging/Logger.h"
#include "platform/display/Stage.h"

namespace zorbel::console {

using namespace platform;
using namespace foundation;
using MovieClipHelpers::removeFromParent;

namespace {

constexpr double OUTPUT_TOP = 22;
constexpr double STRIP_HEIGHT = 25;
constexpr double STRIP_ALPHA = 0.6;
constexpr std::uint32_t BACKGROUND_COLOR = 0xDEE2E6;

constexpr double GESTURE_HEIGHT = 30;
constexpr int GESTURE_CLICKS = 3;
constexpr Milliseconds GESTURE_PAUSE{250};

} // namespace

ViewController::ViewController(const Ref<DisplayObjectContainer>& parent, Ref<ConsoleOutputView> outputView,
                               Ref<ConsoleInputView> inputView, Ref<TopNavigationBar> topNav, ViewState startState,
                               bool alwaysOnTop)
    : _parent(parent), _outputView(std::move(outputView)), _inputView(std::move(inputView)), _topNav(std::move(topNav)),
      _startState(startState), _alwaysOnTop(alwaysOnTop) {
    if (!parent) {
        throw ArgumentNullError("parent");
    }
}

void ViewController::onCreate() {
    if (const auto parent = _parent.lock(); parent->stage()) {
        onParentAddedToStage();
    } else {
        parent->addEventListener(Event::ADDED_TO_STAGE, this, &ViewController::onParentAddedToStage);
    }
}

void ViewController::onParentAddedToStage() {
    const auto parent = _parent.lock();
    if (!parent) {
        return;
    }
    parent->removeEventListeners(this);
    parent->addEventListener(MouseEvent::CLICK, this, &ViewController::onParentClick);
    _container = create<Sprite>();
    _container->setName("console");
    _container->addEventListener(MouseEvent::MOUSE_WHEEL, this, &ViewController::onMouseWheel);
    show();
    _container->addChild(_topNav);
    addContainer();
    if (_startState == ViewState::Hidden) {
        close();
    } else if (_startState == ViewState::Minimized) {
        toggleMinMax();
    }
}

void ViewController::addContainer() {
    Stage& screen = Stage::getInstance();
    screen.addEventListener(Event::RESIZE, this, &ViewController::onStageResize);
    if (_alwaysOnTop) {
        Runtime::current().frames().addEventListener(Event::ENTER_FRAME, this, &ViewController::keepOnTop);
        screen.addChild(_container);
    } else if (const auto parent = _parent.lock()) {
        parent->addChild(_container);
    }
    onStageResize();
}

void ViewController::removeContainer() {
    Stage::getInstance().removeEventListeners(this);
    Runtime::current().frames().removeEventListeners(this);
    removeFromParent(_container);
}

void ViewController::keepOnTop() {
    if (_container && !_closed) {
        Stage::getInstance().addChild(_container);
    }
}

void ViewController::onStageResize() {
    if (!_container) {
        return;
    }
    if (const auto screen = _container->stage()) {
        _width = screen->stageWidth() * _container->parent()->scaleX();
        _height = _userHeight.value_or(screen->stageHeight());
    }
    adjust();
}

void ViewController::adjust() {
    const bool isWide = _width > MIN_WIDTH;
    if (_state == ViewState::Maximized) {
        _outputView->setY(OUTPUT_TOP);
        if (isWide) {
            _inputView->adjust(_width);
            _outputView->adjust(_width, _height);
        }
        _inputView->setY(_outputView->y() + _outputView->height());
    }
    if (_state != ViewState::Hidden && isWide) {
        _topNav->adjust(_width);
    }
    Graphics& background = _container->graphics();
    background.clear();
    background.beginFill(BACKGROUND_COLOR, _minimized ? STRIP_ALPHA : 1);
    background.drawRect(0, 0, _width, _minimized ? STRIP_HEIGHT : _inputView->y() + _inputView->height());
}

void ViewController::show() {
    _minimized = false;
    _state = ViewState::Maximized;
    _topNav->drawMinMax(TopNavigationBar::MIN_STATE);
    _container->addChild(_outputView);
    _outputView->wakeup();
    _container->addChild(_inputView);
    _inputView->setFocus(true);
}

void ViewController::hide() {
    _minimized = true;
    _state = ViewState::Minimized;
    _topNav->drawMinMax(TopNavigationBar::MAX_STATE);
    removeFromParent(_outputView);
    _outputView->sleep();
    _inputView->setFocus(false);
    removeFromParent(_inputView);
}

void ViewController::open() {
    _state = ViewState::Maximized;
    _closed = false;
    addContainer();
    _topNav->wakeup();
    if (!_minimized) {
        _inputView->setFocus(true);
    }
}

void ViewController::close() {
    _state = ViewState::Hidden;
    _closed = true;
    removeContainer();
    _topNav->sleep();
}

void ViewController::toggleCloseOpen(Change change) {
    if (_container && _closed && change != CLOSE_VIEW) {
        open();
    } else if (_container && !_closed && change != OPEN_VIEW) {
        close();
    }
}

void ViewController::toggleMinMax() {
    if (_container) {
        _minimized ? show() : hide();
        onStageResize();
    }
}

void ViewController::toggleClickthrough() {
    if (!_container) {
        return;
    }
    _clickthroughEnabled = !_clickthroughEnabled;
    _clickthroughEnabled ? _inputView->removeListeners() : _inputView->addListeners();
    _container->setMouseEnabled(!_clickthroughEnabled);
    _container->setMouseChildren(!_clickthroughEnabled);
}

void ViewController::setAlpha(double alpha) {
    if (_container) {
        _container->setAlpha(alpha);
    }
}

bool ViewController::setLinesOnScreen(std::optional<int> lines) {
    if (!_container) {
        return false;
    }
    if (lines && _outputView->heightFor(*lines) >= 2 * Stage::getInstance().height()) {
        LogFactory::getLogger("VIEW CONTROLLER")->error("Cannot show so many lines!");
        return false;
    }
    _userHeight = lines ? std::optional(_outputView->heightFor(*lines)) : std::nullopt;
    onStageResize();
    return true;
}

void ViewController::onParentClick(MouseEvent& event) {
    const auto parent = _parent.lock();
    // The click on the close button arrives here too, and must not begin a gesture.
    if (!parent || _topNav->contains(event.target<DisplayObject>()) || parent->mouseY() > GESTURE_HEIGHT ||
        _state != ViewState::Hidden) {
        return;
    }
    const bool tooLate = _consecutiveClicks > 0 && now() - _lastClickFired >= GESTURE_PAUSE;
    _consecutiveClicks = tooLate ? 0 : _consecutiveClicks + 1;
    _lastClickFired = now();
    if (_consecutiveClicks == GESTURE_CLICKS) {
        _consecutiveClicks = 0;
        open();
    }
}

void ViewController::onMouseWheel(MouseEvent& event) {
    _outputView->updateScrollPosition(event.delta());
}

void ViewController::destroy() {
    if (const auto parent = std::exchange(_parent, {}).lock()) {
        parent->removeEventListeners(this);
    }
    if (_container) {
        removeContainer();
        _container->removeEventListeners(this);
        std::exchange(_container, nullptr)->removeChildren();
    }
    _state = ViewState::Hidden;
}

} // namespace zorbel::console
