/*
 * Obtains a push token from a native extension, registers it with a server, and later reports a
 * newer version or another language. init sets the extension up; the token then arrives as a
 * status event, and onToken either registers it in full or, if the store already holds it, sends
 * just the differences. The store is written in onRequestEnded alone, once a request has
 * completed, so a failed one leaves the difference there for the next comparison. Requests under
 * way are kept in _requests until they end.
 */
#include "shell/managers/PushNotificationManager.h"

#include "analytics/tracking/TrackingConsts.h"
#include "foundation/settings/Settings.h"
#include "platform/codec/Digest.h"
#include "platform/core/Numbers.h"
#include "platform/core/Text.h"
#include "platform/device/Device.h"
#include "platform/storage/LocalStore.h"

#include <algorithm>

namespace zorbel::shell {

using namespace platform;
using foundation::Settings;
namespace TrackingConsts = analytics::TrackingConsts;

namespace {

constexpr std::string_view ADD_TOKEN = "add_app_token.php";
constexpr std::string_view UPDATE_VERSION = "update_version_token.php";
constexpr std::string_view UPDATE_LANGUAGE = "update_lang_token.php";
constexpr std::string_view UPDATE_BOTH = "update_lang_vers_token.php";
constexpr std::size_t EXCLAMATION_MARKS = 145;

LocalStore& store() {
    return LocalStore::getLocal(PushNotificationManager::SHARED_OBJ_NAME, FileAccess::OwnerOnly);
}

/// Without trailing zeros, so that 1.2 equals 1.2.0. None unless the version is dotted integers.
std::optional<std::vector<double>> numbersOf(std::string_view version) {
    std::vector<double> numbers;
    for (const auto& piece : split(version, ".")) {
        if (piece.empty() || piece.find_first_not_of("0123456789") != std::string::npos) {
            return std::nullopt;
        }
        numbers.push_back(toNumber(piece));
    }
    while (!numbers.empty() && numbers.back() == 0) {
        numbers.pop_back();
    }
    return numbers;
}

// The lists compare number by number, not as text: 1.10 is newer than 1.9 because {1, 10} > {1,
// 9}. If either version cannot be read, the answer is false.
bool isNewer(std::string_view version, std::string_view other) {
    const auto mine = numbersOf(version);
    const auto theirs = numbersOf(other);
    return mine && theirs && *mine > *theirs;
}

/// Empty when the device has no id.
std::string hashedDeviceId(bool isApple) {
    const auto id = create<DeviceId>();
    if (isApple) {
        id->requestAdvertisingId();
    } else {
        id->request(Settings::current().deviceIdSalt);
    }
    const auto& value = id->value();
    return value ? md5Hex(asBytes(*value)) : "";
}

} // namespace

PushNotificationManager& PushNotificationManager::getInstance() {
    return instance<PushNotificationManager>();
}

void PushNotificationManager::init(std::string_view language) {
    // Set before anything else, since both the registration and the comparison with the store read
    // it.
    _language = language;
    if (!_extension) {
        setUp();
    } else if (isTokenAccepted()) {
        reportChanges();
    }
}

// Any early return leaves _extension null, so the next init tries again.
void PushNotificationManager::setUp() {
    const auto extension = ExtensionContext::createExtensionContext(EXTENSION_ID);
    if (!extension || !extension->call("isSupported").isTruthy() ||
        !extension->call("areNotificationsAvailable").isTruthy()) {
        return;
    }
    // These fields go into the registration, so they are filled before the extension is started
    // and can deliver a token.
    auto& device = Device::getInstance();
    const bool isApple = device.capabilities().isApple();
    _appId = device.descriptor().id;
    _version = device.descriptor().versionNumber;
    _platform = isApple ? TrackingConsts::PLATFORM_IOS : TrackingConsts::PLATFORM_ANDROID;
    _deviceId = hashedDeviceId(isApple);

    _extension = extension;
    // The listener is added before the start call, so that a token reported at once is not missed.
    _extension->addEventListener(StatusEvent::STATUS, this, &PushNotificationManager::onStatus);
    _extension->call("startManualMode", {Settings::current().pushSenderNumber, false});
}

void PushNotificationManager::onStatus(StatusEvent& event) {
    if (event.code() == TOKEN_REGISTERED) {
        onToken(event.level());
    } else if (event.code() == ALERT_DISMISSED) {
        _logger->error("Alert dismissed");
    } else if (event.code() == RECEIVED_IN_FOREGROUND) {
        _logger->error("onNotificationReceivedInForeground");
    } else if (event.code() == RESUMED_FROM_NOTIFICATION) {
        _logger->error("onNotificationReceivedInBackground");
    }
}

void PushNotificationManager::onToken(const std::string& token) {
    _token = token;
    // A token the store already holds needs no second registration. A first or replaced token
    // sends all the fields again.
    if (isTokenAccepted()) {
        reportChanges();
        return;
    }
    _logger->error("Notification registered" + std::string(EXCLAMATION_MARKS, '!'));
    send(ADD_TOKEN, {{"token", _token},
                     {"platform", _platform},
                     {"appId", _appId},
                     {"version", _version},
                     {"language", _language},
                     {"deviceId", _deviceId}});
}

bool PushNotificationManager::isTokenAccepted() const {
    // An empty token means that none has arrived in this run, so it never counts as accepted,
    // whatever the store holds.
    return !_token.empty() && store().data().get("token") == Value(_token);
}

// With 1.2 and "en" in the store, running 1.3 in "en" sends UPDATE_VERSION, and running 1.3 in
// "de" sends one UPDATE_BOTH instead of two requests. An older version is not reported, but a
// language is as soon as it differs.
void PushNotificationManager::reportChanges() {
    const Value& known = store().data();
    const bool hasNewVersion = isNewer(_version, known.get("version").toText());
    const bool hasNewLanguage = known.get("language") != Value(_language);
    if (hasNewVersion && hasNewLanguage) {
        send(UPDATE_BOTH, {{"token", _token}, {"language", _language}, {"version", _version}, {"appId", _appId}});
    } else if (hasNewVersion) {
        send(UPDATE_VERSION, {{"token", _token}, {"version", _version}, {"appId", _appId}});
    } else if (hasNewLanguage) {
        send(UPDATE_LANGUAGE, {{"token", _token}, {"language", _language}, {"appId", _appId}});
    }
}

void PushNotificationManager::send(std::string_view path, const URLVariables& fields) {
    const auto loader = create<URLLoader>(limits::SHORT_REPLY);
    // Success and both kinds of failure share one handler, because each of them must take the
    // request off the list.
    for (const auto type : {Event::COMPLETE, ErrorEvent::IO_ERROR, ErrorEvent::SECURITY_ERROR}) {
        loader->addEventListener(type, this, &PushNotificationManager::onRequestEnded);
    }
    try {
        auto request = URLRequest::form(Settings::addressOf(Settings::current().pushServer, path), fields);
        request.timeLimit = REQUEST_TIME_LIMIT;
        loader->load(request);
        // The entry holds the loader and a copy of the fields until the reply comes. The path is
        // kept as a view, so callers must pass text that outlives the request, as the constants
        // above do. A throw before this point leaves no entry behind.
        _requests.push_back({loader, path, fields});
    } catch (const ArgumentError&) { // no server is set
        logFailure(path, ErrorEvent::IO_ERROR);
    }
}

void PushNotificationManager::onRequestEnded(Event& event) {
    // Several requests may be under way, so the loader identifies the one that ended. Its entry is
    // moved out and erased first, which covers the failure return too, and the local copy holds
    // the loader until the handler is done.
    const auto found = std::ranges::find(_requests, event.target<URLLoader>(), &Request::loader);
    const Request request = std::move(*found);
    _requests.erase(found);
    if (event.type() != Event::COMPLETE) {
        logFailure(request.path, event.type());
        return;
    }
    // What was sent, which need not be what holds by now.
    for (const auto& [name, value] : request.fields) {
        // If the language changes from "en" to "de" while "en" is being sent, "en" is stored, and
        // the next comparison still finds "de" to report. Updates carry a token as well, but it is
        // stored from a registration alone, as that is what isTokenAccepted stands for.
        if (name == "version" || name == "language" || (name == "token" && request.path == ADD_TOKEN)) {
            store().data()[name] = value;
        }
    }
    store().flush();
    if (request.path == ADD_TOKEN) {
        _logger->error("Token saved or updated in database");
    }
}

void PushNotificationManager::logFailure(std::string_view path, std::string_view kind) const {
    _logger->error("The request {} failed: {}", path, kind);
}

} // namespace zorbel::shell
