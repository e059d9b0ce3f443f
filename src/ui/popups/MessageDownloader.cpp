/*
 * Requests an XML list of messages on creation, keeps their markup and cycles through it in a text
 * field. Control passes from onCreate to onComplete or onError, which tell the owner through a
 * callback; the owner then calls startTimer to begin the display. _timer holds either a posted
 * error or the display interval, so destroy has one handle to cancel.
 */
#include "ui/popups/MessageDownloader.h"

#include "foundation/logging/Logger.h"
#include "foundation/settings/Settings.h"
#include "platform/core/Text.h"
#include "platform/core/Xml.h"
#include "platform/device/Device.h"
#include "platform/display/TextField.h"
#include "platform/net/URLLoader.h"

namespace zorbel::ui {

using namespace platform;
using foundation::Settings;

namespace {

auto logger() {
    return foundation::LogFactory::getLogger("MessageDownloader");
}

std::string markupOf(const Xml& message) {
    // Child elements are kept as markup; a message without any gives its plain text. Line breaks
    // are removed without a space in their place, so words split by one are joined.
    return std::string(trim(replaceAll(message.children().empty() ? message.text() : message.innerXml(), "\n", "")));
}

} // namespace

MessageDownloader::MessageDownloader(std::string language, std::function<void()> callback, Ref<TextField> placeholder,
                                     std::function<void()> errorCallback)
    : _language(std::move(language)), _callback(std::move(callback)), _errorCallback(std::move(errorCallback)),
      _placeholder(std::move(placeholder)) {}

void MessageDownloader::startTimer() {
    if (_placeholder && !_messages.empty()) {
        _messageIndex = 0;
        showNext();
        _timer = setInterval(MESSAGE_TIME, weakCallback(this, &MessageDownloader::showNext));
    }
}

void MessageDownloader::destroy() {
    // The timer goes before the messages, since showNext cannot run on an empty list.
    _timer.cancel();
    _loader.reset();
    _messages.clear();
    _callback = {};
    _errorCallback = {};
    _placeholder.reset();
}

void MessageDownloader::onCreate() {
    auto& device = Device::getInstance();
    const auto url =
        Settings::addressOf(Settings::current().contentServer,
                            fmt::format("/promo.php?locale={}&appID={}&os={}", _language, device.descriptor().id,
                                        contains(device.capabilities().os, "Linux") ? "android" : "ios"));
    logger()->fatal(url);
    _loader = create<URLLoader>(limits::DATA_REPLY);
    _loader->addEventListener(Event::COMPLETE, this, &MessageDownloader::onComplete);
    _loader->addEventListener(ErrorEvent::IO_ERROR, this, &MessageDownloader::onError);
    _loader->addEventListener(ErrorEvent::SECURITY_ERROR, this, &MessageDownloader::onError);
    try {
        _loader->load(URLRequest(url));
    } catch (const Error&) {
        // Posted, not called, so that the owner's error callback does not run while this object is
        // still being created.
        _timer = post(weakCallback(this, &MessageDownloader::onError));
    }
}

void MessageDownloader::onComplete() {
    try {
        // The whole reply is parsed before the first message is stored, so a malformed one adds
        // none.
        for (const auto& message : Xml::parse(std::exchange(_loader, nullptr)->text()).children("message")) {
            _messages.push_back(markupOf(message));
        }
    } catch (const Error& error) {
        logger()->error("The reply is not XML: {}", error.what());
        return;
    }
    // The messages are in place by now, so the callback may call startTimer. A reply without
    // messages also gets here.
    if (const auto callback = std::exchange(_callback, {})) {
        callback();
    }
}

void MessageDownloader::onError() {
    if (const auto callback = std::exchange(_errorCallback, {})) {
        callback();
    }
}

void MessageDownloader::showNext() {
    _placeholder->setHtmlText(_messages[_messageIndex]);
    // Wraps around: three messages show as 0, 1, 2, 0. The list must not be empty, which
    // startTimer checks.
    _messageIndex = (_messageIndex + 1) % _messages.size();
}

} // namespace zorbel::ui
