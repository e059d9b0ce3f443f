/*
 * Gives the stage an offscreen window and plays the user's part with touches, keys, text and
 * requests for pictures. A tap on an object is first turned into a stage point, found by trying a
 * grid of points over its visible box, and then sent as a plain press and release. Input goes
 * straight to the stage and runs no frame, while resize does run one.
 */
#include "platform/core/Text.h"
#include "platform/display/Window.h"
#include "support/Harness.h"

#include <algorithm>

namespace zorbel::test {

using namespace platform;

void Harness::installWindow() {
    _window = create<OffscreenWindow>(_options.width, _options.height, _options.drawsEveryFrame);
    stage().setWindow(_window);
}

void Harness::resize(int width, int height) {
    _window->resize(width, height);
    runFrames();
}

void Harness::tap(Point point) {
    press(point);
    release(point);
}

void Harness::tap(const Ref<DisplayObject>& object) {
    tap(pointOn(object));
}

std::optional<Point> Harness::reachablePoint(const Ref<DisplayObject>& object) {
    if (!object || !object->stage()) {
        return std::nullopt;
    }
    // Cut to the stage, so that the middle is that of the part in view.
    const Rectangle box = object->getBounds(stage()).intersection(
        PixelBox{0, 0, stage().stageWidth(), stage().stageHeight()}.toRectangle());
    constexpr int REACH = 8;
    std::vector<Point> offsets;
    for (int row = -REACH; row <= REACH; ++row) {
        for (int column = -REACH; column <= REACH; ++column) {
            // The 17 steps each way stop short of the edges: a box 170 wide is tried from -80 to
            // 80 in steps of 10.
            offsets.push_back({box.width * column / (2 * REACH + 1), box.height * row / (2 * REACH + 1)});
        }
    }
    // Nearest the middle first. Equal distances keep their grid order, so the same layout gives
    // the same point.
    std::ranges::stable_sort(offsets, {}, &Point::length);
    const auto container = refCast<DisplayObjectContainer>(object);
    for (const Point offset : offsets) {
        const Point point = box.center() + offset;
        // The object must cover the point itself, and the pointer's target there must be the
        // object or something inside it. The second test rules out points that another object
        // covers.
        const auto target = object->hitTestPoint(point, true) ? stage().pointer().targetAt(point) : nullptr;
        if (target && (target == object || (container && container->contains(target)))) {
            return point;
        }
    }
    return std::nullopt;
}

Point Harness::pointOn(const Ref<DisplayObject>& object) {
    if (!object || !object->stage()) {
        throw ArgumentError("An object that is not on the stage cannot be touched");
    }
    return reachablePoint(object).value_or(object->getBounds(stage()).center());
}

bool Harness::pressKey(const KeyboardEvent::Key& key) {
    const bool allowed = stage().sendKey(KeyboardEvent(KeyboardEvent::KEY_DOWN, key));
    // Sent even after a veto, so that no key stays down.
    stage().sendKey(KeyboardEvent(KeyboardEvent::KEY_UP, key));
    return allowed;
}

void Harness::type(std::string_view text) {
    for (const char32_t character : toCodePoints(text)) {
        if (character == '\n' || character == '\t') {
            pressKey(character == '\n' ? Keyboard::ENTER : Keyboard::TAB);
            continue;
        }
        stage().sendKey(KeyboardEvent(KeyboardEvent::KEY_DOWN, {.charCode = character}));
        stage().sendText(fromCodePoints({&character, 1}));
        stage().sendKey(KeyboardEvent(KeyboardEvent::KEY_UP, {.charCode = character}));
    }
}

const Pixels& Harness::snapshot() {
    stage().invalidate();
    stage().render();
    return _window->picture();
}

void Harness::savePng(const std::filesystem::path& path) {
    writeFile(std::filesystem::absolute(path), asText(snapshot().toPng()));
}

} // namespace zorbel::test
