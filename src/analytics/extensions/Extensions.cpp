/*
 * Passes calls on to native extensions by function name; with no context, callIfPresent answers
 * with an empty Value instead. AdWords, Speech and OpenApp take their contexts from a map in
 * Shared, keyed by extension id, while Track makes its own in onCreate and enters itself there as
 * the current track. Speech also listens to its context and turns status events into
 * speechToTextEvents.
 */
#include "analytics/extensions/Extensions.h"

#include "platform/core/Runtime.h"

#include <map>

namespace zorbel::analytics {

using namespace platform;

namespace {

struct Shared {
    std::map<std::string_view, Ref<ExtensionContext>> contexts;
    Ref<Track> track;
};

/// The one context of an extension, made on first need.
Ref<ExtensionContext> sharedContext(std::string_view extensionId, std::string_view contextType = {}) {
    // Indexing adds a null entry for a new id, and a context that could not be made stays null, so
    // the next call tries again. The keys are views: an id must outlive the map, as the
    // EXTENSION_ID constants do.
    auto& context = instance<Shared>().contexts[extensionId];
    if (!context) {
        context = ExtensionContext::createExtensionContext(extensionId, contextType);
    }
    return context;
}

Ref<ExtensionContext> openAppContext() {
    return sharedContext(OpenApp::EXTENSION_ID, "openApp");
}

Value callIfPresent(const Ref<ExtensionContext>& context, std::string_view function, const Arguments& arguments = {}) {
    return context ? context->call(function, arguments) : Value();
}

} // namespace

Track& Track::current() {
    const auto& track = instance<Shared>().track;
    // The Ref from create ends with this statement; the object lives on because onCreate has
    // stored another in Shared.
    return track ? *track : *create<Track>();
}

void Track::onCreate() {
    _context = ExtensionContext::createExtensionContext(EXTENSION_ID);
    instance<Shared>().track = refTo(this);
}

void Track::trackLevel(std::string_view account, std::string_view appName, std::string_view appID,
                       std::string_view screenName) {
    callIfPresent(_context, "trackLevel", {account, appName, appID, screenName});
}

void Track::trackEvent(std::string_view account, std::string_view appName, std::string_view appID,
                       std::string_view category, std::string_view action, std::string_view label, int value) {
    callIfPresent(_context, "trackEvent", {account, appName, appID, category, action, label, value});
}

bool AdWords::isSupported() {
    // Asking makes the context if there is none yet.
    return sharedContext(EXTENSION_ID) != nullptr;
}

void AdWords::remarket(std::string_view conversionID, std::string_view conversionLabel, std::string_view screenName) {
    callIfPresent(sharedContext(EXTENSION_ID), "remarket", {conversionID, conversionLabel, screenName});
}

void AdWords::reportConversion(std::string_view conversionID, std::string_view conversionLabel,
                               std::string_view value) {
    callIfPresent(sharedContext(EXTENSION_ID), "reportConversion", {conversionID, conversionLabel, value});
}

void AdWords::dispose() {
    // Emptying the slot before disposing makes sharedContext create a new context next time, not
    // hand out the disposed one.
    if (const auto context = std::exchange(instance<Shared>().contexts[EXTENSION_ID], nullptr)) {
        context->dispose();
    }
}

// If there is no context now, this object stays unsupported, as _context is not fetched again.
Speech::Speech() : _context(sharedContext(EXTENSION_ID, "Speech")) {}

void Speech::init() {
    callIfPresent(_context, "init");
}

void Speech::listen() {
    subscribeAndCall("listen");
}

void Speech::startListening() {
    subscribeAndCall("startListening");
}

void Speech::stopListening() {
    callIfPresent(_context, "stopListening");
}

void Speech::subscribeAndCall(std::string_view function) {
    if (_context) {
        // Subscribed before the call, so that a status sent during it is heard.
        _context->addEventListener(StatusEvent::STATUS, this, &Speech::onStatus);
        _context->call(function);
    }
}

void Speech::onStatus(StatusEvent& event) {
    const bool recognized = event.code() == speechToTextEvent::VOICE_RECOGNIZED;
    trace(event.level());
    dispatchEvent(speechToTextEvent(
        recognized ? speechToTextEvent::VOICE_RECOGNIZED : speechToTextEvent::VOICE_NOT_RECOGNIZED, event.level()));
}

void OpenApp::openApp(std::string_view target) {
    callIfPresent(openAppContext(), "openApp", {target});
}

bool OpenApp::ckeckApp(std::string_view target) {
    // The native name is checkApp, spelled unlike this method. Without the extension the empty
    // Value reads as false.
    return callIfPresent(openAppContext(), "checkApp", {target}).isTruthy();
}

URLUtils& URLUtils::instance() {
    // The qualifier is needed, since a plain instance would name this method.
    return platform::instance<URLUtils>();
}

} // namespace zorbel::analytics
