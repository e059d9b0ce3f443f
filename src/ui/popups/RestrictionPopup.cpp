/*
 * Asks a server whether the app, or one level of it, may be used, and turns the reply into a
 * callback or a veil over the stage. Each question goes through sendRequest(), and its loader
 * reports to onRequestComplete() or onRequestFailed(). A failure puts up the no-network veil and
 * starts a timer that asks again until a reply takes both away. The list of requests in flight
 * decides which replies still count. init() comes first, since it supplies the stage and the
 * device id.
 */
#include "ui/popups/RestrictionPopup.h"

#include "foundation/helpers/MovieClipHelpers.h"
#include "foundation/settings/Settings.h"
#include "platform/core/Json.h"
#include "platform/core/Text.h"
#include "platform/device/Device.h"
#include "platform/device/Extension.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "platform/display/TextField.h"
#include "platform/net/URLLoader.h"

#include <algorithm>
#include <limits>

namespace zorbel::ui {

using namespace platform;
using foundation::Settings;
using foundation::MovieClipHelpers::removeFromParent;

namespace {

Value parseReply(std::string_view text) {
    try {
        return parseJson(text);
    } catch (const Error&) {
        // Text that is not JSON becomes an empty value, which matches neither status: no refusal
        // shows and no callback runs.
        return {};
    }
}

} // namespace

/// A white veil with a message, which covers the stage whatever its size and takes every touch.
class RestrictionPopup::Overlay final : public Sprite {
public:
    static Ref<Overlay> show(Stage& stage, std::string_view message) {
        auto overlay = create<Overlay>();
        overlay->_field->setDefaultTextFormat({.size = 24});
        overlay->_field->setWordWrap(true);
        overlay->_field->setWidth(400);
        overlay->_field->setHeight(100);
        overlay->_field->setText(message);
        overlay->addChild(overlay->_field);
        // Taps on the text then count as taps on the veil itself, whose click listener dismisses a
        // refusal.
        overlay->setMouseChildren(false);
        stage.addChild(overlay);
        stage.addEventListener(Event::RESIZE, overlay.get(), &Overlay::fit);
        // No resize event has come yet, so the first layout is done by hand.
        overlay->fit();
        return overlay;
    }

private:
    void fit() {
        const double width = Stage::getInstance().stageWidth();
        const double height = Stage::getInstance().stageHeight();
        graphics().clear();
        graphics().beginFill(0xFFFFFF, 0.5);
        graphics().drawRect(0, 0, width, height);
        graphics().endFill();
        // On an 800 by 600 stage the text starts at x 230, y 100.
        _field->setPosition({width / 2 - 170, height / 6});
    }

    Ref<TextField> _field = create<TextField>();
};

void RestrictionPopup::init(const DisplayObject& container) {
    _stage = container.stage();
    _deviceId = create<DeviceId>();
    _deviceId->request(Settings::current().deviceIdSalt);
    sendRequest();
}

void RestrictionPopup::checkSchedule(std::function<void()> callback, std::string_view levelId) {
    // What the earlier requests will be told is no answer about this level; dropping them cancels them.
    _requests.clear();
    _onRequestCompleteCallback = std::move(callback);
    // Kept for the timer's repeats, which so ask about the same level. An empty id asks about the
    // app alone.
    _currentLevelId = levelId;
    sendRequest();
}

void RestrictionPopup::sendRequest() {
    // The device id is sent as "null" while it is not known. For an app "my.app" and level "7" the
    // path is then "/request-app-permissions/?&appId=my.app&deviceId=null&levelId=7".
    auto path = std::string(REQUEST_PATH) + "?&appId=" + Device::getInstance().descriptor().id +
                "&deviceId=" + (_deviceId ? _deviceId->value() : std::nullopt).value_or("null");
    if (!_currentLevelId.empty()) {
        path += "&levelId=" + _currentLevelId;
    }
    const auto request = create<URLLoader>(limits::SHORT_REPLY);
    request->addEventListener(Event::COMPLETE, this, &RestrictionPopup::onRequestComplete);
    request->addEventListener(ErrorEvent::IO_ERROR, this, &RestrictionPopup::onRequestFailed);
    try {
        URLRequest asking(Settings::addressOf(Settings::current().monitorServer, path));
        asking.timeLimit = REQUEST_TIME_LIMIT;
        request->load(asking);
        // Listed only after load() has returned. If the address or the load throws, the error is
        // traced and neither veil nor timer starts, though a timer already running will try again.
        _requests.push_back(request);
    } catch (const Error& error) {
        trace(error.what());
    }
}

void RestrictionPopup::onRequestComplete(Event& event) {
    // This reference keeps the loader alive after the erase below, since its text is read later.
    const auto request = event.target<URLLoader>();
    const auto answered = std::ranges::find(_requests, request);
    // A request dropped earlier is no longer listed, so its reply is ignored. With A, B and C in
    // flight, an answer to B removes A and B and leaves C to be heard.
    if (answered == _requests.end()) {
        return;
    }
    // This answer is newer than any that the requests sent before it could still bring, so they are dropped unheard.
    _requests.erase(_requests.begin(), answered + 1);

    const auto text = request->text();
    trace("Request successful");
    trace(shortened(text));
    // Whatever the reply says, it proves that the server can be reached.
    hideNoNetworkOverlay();

    const auto reply = parseReply(text);
    if (const auto& message = reply.get("message"); reply.get("status") == Value(NOT_ALLOWED)) {
        showNotAllowedOverlay(message.isNull() ? "Aplicatia ce trebuie jucata este " : message.toText());
    } else if (const auto callback = _onRequestCompleteCallback; callback && reply.get("status") == Value(ALLOWED)) {
        callback();
    }
}

void RestrictionPopup::onRequestFailed(Event& event) {
    std::erase(_requests, event.target<URLLoader>());
    trace("Request failed");
    // Only the first failure in a row gets here; later ones find the veil up, so there is one
    // veil, one frame listener and one timer. Without a stage none of them starts.
    if (const auto stage = _stage.lock(); stage && !_noNetworkOverlay) {
        _noNetworkOverlay = Overlay::show(*stage, "Nu exista conexiune la Internet!");
        // Last in every turn, so whatever has been added is below it before it can be seen or touched.
        Runtime::current().frames().addEventListener(Event::ENTER_FRAME, this, &RestrictionPopup::keepOnTop,
                                                     {.priority = std::numeric_limits<int>::min()});
        _timer = setInterval(NETWORK_CHECK_RATE, weakCallback(this, &RestrictionPopup::sendRequest));
    }
}

void RestrictionPopup::hideNoNetworkOverlay() {
    _timer.cancel();
    Runtime::current().frames().removeEventListeners(this);
    // Emptying the member lets the next failure put up a new veil.
    if (const auto overlay = std::exchange(_noNetworkOverlay, nullptr)) {
        removeFromParent(overlay);
    }
}

void RestrictionPopup::keepOnTop() {
    // The index may be set only while the veil is a child of this stage. With five children it
    // moves to index 4, the top.
    if (const auto stage = _stage.lock(); stage && _noNetworkOverlay && _noNetworkOverlay->parent() == stage) {
        stage->setChildIndex(_noNetworkOverlay, stage->numChildren() - 1);
    }
}

void RestrictionPopup::showNotAllowedOverlay(std::string_view message) {
    // A repeated refusal replaces the earlier veil, so one tap is enough to dismiss it.
    hideNotAllowedOverlay();
    if (const auto stage = _stage.lock()) {
        _notAllowedOverlay = Overlay::show(*stage, message);
        _notAllowedOverlay->addEventListener(MouseEvent::CLICK, this, &RestrictionPopup::hideNotAllowedOverlay);
    }
}

void RestrictionPopup::hideNotAllowedOverlay() {
    if (const auto overlay = std::exchange(_notAllowedOverlay, nullptr)) {
        removeFromParent(overlay);
    }
}

} // namespace zorbel::ui
