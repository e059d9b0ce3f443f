/*
 * Runs the console's top strip: it measures frame rate, memory and download speed, and turns
 * clicks and chosen shortcuts into events for others to act on. The constructor builds the
 * controls, and init() adds them on the first arrival on the stage, finds the engine's asset
 * manager and calls wakeup(). Listeners are attached in wakeup() and taken off in sleep(), so a
 * sleeping bar keeps its last readouts. A button's place in the list is its action, which both
 * drawing and click handling rely on.
 */
#include "console/topNav/TopNavigationBar.h"

#include "assets/loaders/manager/AssetManager.h"
#include "assets/loaders/manager/AssetManagerProgressEvent.h"
#include "console/input/view/ConsoleInputView.h"
#include "engine/model/GameEngineProxy.h"
#include "platform/core/Numbers.h"
#include "platform/device/Device.h"
#include "platform/mvc/Facade.h"

#include <algorithm>

namespace zorbel::console {

using namespace platform;
using namespace std::chrono_literals;
using assets::AssetManagerProgressEvent;

namespace {

constexpr std::string_view IDLE = "DLD: IDLE";
constexpr double TOP = 2;
constexpr double BUTTON_HEIGHT = 18;
constexpr double CAPTION_SIZE = 10;
constexpr double GLYPH_STROKE = 1.5;

struct ButtonLayout {
    const char* name;
    std::string_view caption;
    double x;
    double width;
};

// The rows must stay in the order of NavigationAction: button() uses the action as an index, and
// onButtonClick() turns the index back into an action. The x of the last two holds only until
// adjust() moves them to the right edge.
constexpr ButtonLayout BUTTONS[] = {{"sleep", "Sleep", 240, 50},     {"wakeup", "Wakeup", 292, 55},
                                    {"destroy", "Destroy", 349, 55}, {"gc", "GC", 406, 35},
                                    {"minMax", "", 0, 20},           {"close", "", 20, 20}};

/// A long figure shrinks, so that it never runs into its neighbour.
const Ref<Label>& placeReadout(const Ref<Label>& readout, double x, double neighbourX) {
    constexpr double GAP = 6;
    readout->setAutoSize(TextFieldAutoSize::None);
    readout->setShrinksToFit(true);
    readout->setPosition({x, TOP});
    // The frame rate, at 5 with its neighbour at 60, gets a width of 49.
    readout->setWidth(neighbourX - x - GAP);
    readout->setHeight(BUTTON_HEIGHT);
    return readout;
}

/// The facade does not show its managers yet while the engine makes the console, but its proxy does.
Ref<EventDispatcher> engineAssetManager() {
    // Gives null when there is no facade, proxy or manager; the bar then works without a download
    // speed.
    const auto facade = Facade::current();
    const auto proxy = facade ? facade->retrieveProxy<engine::GameEngineProxy>(engine::GameEngineProxy::NAME) : nullptr;
    return proxy ? proxy->managers().assetManager : nullptr;
}

} // namespace

std::string memoryReadout() {
    constexpr double MEGABYTE = 1024 * 1024;
    return "MEM: " + toFixed(static_cast<double>(Device::totalMemory()) / MEGABYTE, 2) + " MB";
}

// Adds up time and bytes over several reports until more than 300 ms have passed, then starts a
// new period. 204800 bytes in 400 ms are 512 bytes per millisecond, shown as "DLD: 500.0 KB/s".
std::optional<std::string> DownloadMeter::report(Milliseconds time, double bytesInFlight) {
    constexpr double KILOBYTES_PER_SECOND = 0.9765; // in a byte per millisecond
    // The first report has no earlier one to measure from and adds no time.
    _period += time - std::exchange(_lastReport, time).value_or(time);
    // The sum can fall, as when an asset leaves the list; that counts as nothing new, not as
    // negative bytes.
    _periodBytes += std::max(0.0, bytesInFlight - std::exchange(_lastBytes, bytesInFlight));
    if (_period <= 300ms) {
        return std::nullopt;
    }
    const double speed = std::exchange(_periodBytes, 0) / static_cast<double>(std::exchange(_period, 0ms).count());
    return "DLD: " + toFixed(speed * KILOBYTES_PER_SECOND, 1) + " KB/s";
}

TopNavigationBar::TopNavigationBar() : _download(create<Label>(IDLE)), _shortcutBox(create<ComboBox>(150, 20)) {
    for (const auto& layout : BUTTONS) {
        _buttons.push_back(create<Button>(layout.caption, layout.width, BUTTON_HEIGHT, CAPTION_SIZE));
        _buttons.back()->setName(layout.name);
        _buttons.back()->setPosition({layout.x, TOP});
    }
    Graphics& cross = button(NavigationAction::Close).glyph();
    cross.lineStyle(GLYPH_STROKE);
    cross.moveTo(5, 15);
    cross.lineTo(15, 4);
    cross.moveTo(5, 4);
    cross.lineTo(15, 15);
    drawMinMax();

    _shortcutBox->setName("shortcuts");
    _shortcutBox->setPosition({445, 1});
    // This prompt takes item 0, so the shortcut at index i of _shortcuts is item i + 1 in the box.
    _shortcutBox->addItem("Select Shortcut");
}

void TopNavigationBar::onCreate() {
    Sprite::onCreate();
    addEventListener(Event::ADDED_TO_STAGE, this, &TopNavigationBar::init);
}

void TopNavigationBar::init() {
    removeEventListener(Event::ADDED_TO_STAGE, this, &TopNavigationBar::init);
    // Without a start time, the first frame rate would be spread over all the time since the
    // clock's zero.
    _periodStart = now();
    for (const auto& control : _buttons) {
        addChild(control);
    }
    addChild(placeReadout(_frameRate, 5, 60));
    addChild(placeReadout(_memory, 60, 145));
    addChild(placeReadout(_download, 145, BUTTONS[0].x));
    addChild(_shortcutBox);
    // Has to come before wakeup(), which attaches the progress listener to this manager.
    _assetManager = engineAssetManager();
    wakeup();
}

Button& TopNavigationBar::button(NavigationAction action) const {
    return *_buttons.at(static_cast<std::size_t>(action));
}

void TopNavigationBar::adjust(double width) {
    // Both buttons are 20 wide and touch: on a bar of 800, the toggle spans 755 to 775 and the
    // cross 775 to 795.
    button(NavigationAction::Close).setX(width - 25);
    button(NavigationAction::Toggle).setX(width - 45);
}

void TopNavigationBar::drawMinMax(Offer offer) {
    Graphics& glyph = button(NavigationAction::Toggle).glyph();
    // The old symbol has to go, or the line and the frame would lie on top of each other.
    glyph.clear();
    glyph.lineStyle(GLYPH_STROKE);
    if (offer == MIN_STATE) {
        glyph.moveTo(3, 15);
        glyph.lineTo(17, 15);
    } else {
        glyph.drawRect(3, 3, 14, 12);
    }
}

void TopNavigationBar::addBindingShortcut(const CommandBinding& binding) {
    // The list and the box must grow together, or a chosen item would lead to the wrong binding.
    _shortcuts.push_back(binding);
    _shortcutBox->addItem(binding.label.value_or(binding.description));
}

void TopNavigationBar::sleep() {
    for (const auto& control : _buttons) {
        control->removeEventListeners(this);
    }
    _shortcutBox->removeEventListeners(this);
    if (const auto manager = _assetManager.lock()) {
        manager->removeEventListeners(this);
    }
    if (stage()) {
        Runtime::current().frames().removeEventListeners(this);
    }
}

void TopNavigationBar::wakeup() {
    if (stage()) {
        Runtime::current().frames().addEventListener(Event::ENTER_FRAME, this, &TopNavigationBar::onFrame);
    }
    for (const auto& control : _buttons) {
        control->addEventListener(MouseEvent::CLICK, this, &TopNavigationBar::onButtonClick);
    }
    if (const auto manager = _assetManager.lock()) {
        manager->addEventListener(AssetManagerProgressEvent::PROGRESS_EVENT, this, &TopNavigationBar::onProgress);
    }
    _shortcutBox->addEventListener(Event::CHANGE, this, &TopNavigationBar::onShortcutChosen);
}

void TopNavigationBar::destroy() {
    sleep();
    // sleep() leaves the frame listener alone when the bar is off the stage, so it is removed here
    // in any case.
    Runtime::current().frames().removeEventListeners(this);
    _assetManager.reset();
    removeAllEventListeners();
    removeChildren();
}

void TopNavigationBar::onButtonClick(MouseEvent& event) {
    // The search finds its button, because only those in _buttons get this listener.
    const auto clicked = std::ranges::find(_buttons, event.currentTarget<Button>());
    dispatchEvent(TopNavigationBarEvent(static_cast<NavigationAction>(clicked - _buttons.begin())));
}

void TopNavigationBar::onShortcutChosen() {
    if (const std::size_t index = _shortcutBox->selectedIndex(); index > 0) {
        const CommandBinding& binding = _shortcuts.at(index - 1);
        // Back to the prompt, so that the same shortcut can be chosen again. Should this raise
        // another change, the test for an index above 0 ends it.
        _shortcutBox->setSelectedIndex(0);
        dispatchEvent(
            ConsoleInputViewBindingEvent(binding.shortcutKey, binding.needAlt, binding.needControl, binding.needShift));
    }
}

void TopNavigationBar::onFrame() {
    ++_frames;
    if (const Milliseconds elapsed = now() - _periodStart; elapsed >= 500ms) {
        // An average over at least half a second: 30 frames in 500 ms give "FPS: 60.00".
        _frameRate->setText("FPS: " + toFixed(1000.0 * _frames / static_cast<double>(elapsed.count()), 2));
        _memory->setText(memoryReadout());
        _periodStart += elapsed;
        _frames = 0;
    }
}

void TopNavigationBar::onProgress(AssetManagerProgressEvent& event) {
    if (event.overallProgress() == 1) {
        // A fresh meter forgets the last report, so the idle time before the next download does
        // not lower its speed.
        _meter = {};
        _download->setText(IDLE);
        return;
    }
    double bytes = 0;
    for (const auto& asset : event.loadingItemsList()) {
        bytes += asset->bytesLoaded();
    }
    if (const auto readout = _meter.report(now(), bytes)) {
        _download->setText(*readout);
    }
}

} // namespace zorbel::console
