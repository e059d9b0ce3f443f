/*
 * Takes one loadable file from stopped through loading to completed or failed, and in the end to
 * released. Loader events come in through the onLoader handlers; complete and fail close the
 * attempt with endAttempt before they tell anyone, while an IO error may first lead to another
 * try. The content lives as long as the reference count is above zero, and the count covers the
 * asset's own hold and one for each clone made by loadFromAsset. Outgoing events pass through
 * send, which may gather them until the shared timer ticks.
 */
#include "assets/loaders/Asset.h"

#include "assets/loaders/AssetPackage.h"
#include "assets/loaders/DelayAssetTimer.h"
#include "foundation/helpers/MathHelpers.h"
#include "foundation/logging/Logger.h"
#include "platform/core/Limits.h"
#include "platform/core/Numbers.h"
#include "platform/core/Text.h"

#include <algorithm>

namespace zorbel::assets {

using namespace platform;

std::string cacheBuster() {
    return std::string(CACHE_BUSTER) +
           std::to_string(foundation::MathHelpers::randomInt(0, std::numeric_limits<std::int32_t>::max()));
}

std::string extensionOf(std::string_view fileName) {
    // Without a dot, rfind gives npos, which wraps to 0 when 1 is added, so the whole name counts
    // as the extension.
    return toLowerCase(fileName.substr(fileName.rfind('.') + 1));
}

std::size_t limitOf(std::string_view fileName) {
    // The query is cut off first. For pic.png?v=1.2 the last dot would otherwise yield the
    // extension 2, and the picture would get the limit for unknown files.
    const auto extension = extensionOf(fileName.substr(0, fileName.find('?')));
    const auto isAnyOf = [&](std::initializer_list<std::string_view> choices) {
        return std::ranges::find(choices, extension) != choices.end();
    };
    if (isAnyOf({"xml", "txt", "css", "json"})) {
        return limits::TEXT_FILE;
    }
    if (extension == "mp3") {
        return limits::SOUND_FILE;
    }
    if (isAnyOf({"png", "jpg", "jpeg", "gif", "bmp"})) {
        return limits::PICTURE_FILE;
    }
    if (isAnyOf({"movie", "swf"})) {
        return limits::MOVIE_FILE;
    }
    return limits::PACK_ENTRY;
}

Asset::Asset(Type type, std::string_view id, std::string_view url)
    : _type(type), _id(id), _url(url), _composedUrl(url) {
    if (id.empty()) {
        throw ArgumentError("id must contain a value");
    }
    if (url.empty()) {
        throw ArgumentError("url must contain a value");
    }
}

Xml Asset::xml() const {
    const auto* held = std::get_if<Xml>(&_content);
    return held ? *held : Xml();
}

std::string Asset::getStats() const {
    constexpr double KILOBYTES_PER_SECOND = 0.977; // at one byte a millisecond
    const auto duration = static_cast<double>((_loadTimeFinish - _loadTimeStart).count());
    // 2048 bytes in 1000 ms are 2.048 bytes a millisecond, times 0.977 gives 2.00 KBps. A duration
    // of zero shows NaN instead of dividing by it.
    const auto speed = duration > 0 ? toFixed(_bytesLoaded / duration * KILOBYTES_PER_SECOND, 2) + " KBps" : "NaN";
    return "Size = " + toFixed(_bytesLoaded / 1024, 2) + "KB | Duration = " + toFixed(duration / 1000, 3) +
           "sec | avgSpeed = " + speed +
           " | Latency = " + std::to_string((_loadTimeActualStart - _loadTimeStart).count()) + " ms";
}

// Starts only from the stopped state; a completed, failed or released asset ignores the call. A
// new attempt therefore needs stop first, which a released asset ignores as well.
void Asset::load() {
    if (_status != STATUS_STOPPED) {
        return;
    }
    _status = STATUS_LOADING;
    _loadTimeStart = _loadTimeActualStart = now();
    holdReference();
    // After a throw the asset still counts as loading until the posted failure runs. Stopping it
    // before then cancels that failure, and no error is sent.
    try {
        openLoader();
    } catch (const std::exception& error) {
        // Whoever asked for the load has yet to start listening.
        _failureToStart = post(weakCallback(
            this, [reason = std::string(error.what())](Asset& self) { self.fail(self._url + ": " + reason); }));
    }
}

void Asset::loadFromAsset(const Ref<Asset>& source) {
    stop();
    if (!source) {
        throw ArgumentError("The asset supplied can't be null!");
    }
    if (source.get() == this) {
        throw ArgumentError("The asset supplied can't be the same as the just created asset!");
    }
    if (source == _cloneSourceAsset) {
        throw ArgumentError("The asset supplied can't be the same as the already existing clone");
    }
    // Follows the chain of sources: if A was cloned from B, B may not be cloned from A. In such a
    // ring each would hold a reference to the other, and neither count could reach zero.
    for (auto origin = source->_cloneSourceAsset; origin; origin = origin->_cloneSourceAsset) {
        if (origin.get() == this) {
            throw ArgumentError("Inner loop. Not allowed!");
        }
    }
    holdReference();
    // The new source is counted before the former one is released. The former may itself be a
    // clone of the new source, and letting go of it first could empty the content that is about to
    // be copied.
    ++source->_referenceCount;
    if (const auto former = std::exchange(_cloneSourceAsset, source)) {
        former->release();
    }
    adopt(*source);
    _loadTimeStart = _loadTimeActualStart = now();
    complete(source->_content);
}

void Asset::stop() {
    if (_status != STATUS_RELEASED) {
        endAttempt(STATUS_STOPPED);
    }
}

void Asset::destroy() {
    // Leaving the parent may drop the last outside reference, so the asset keeps itself alive to
    // the end of the method.
    const auto pinned = refTo(this);
    setParent(nullptr);
    if (_status == STATUS_LOADING) {
        stop();
    }
    // The asset gives up its own hold just once, so a second call cannot take one that belongs to
    // a clone. Loaded and cloned once, the count is 2; destroy makes it 1, and the content stays
    // until the clone lets go.
    if (std::exchange(_holdsReference, false) || _referenceCount == 0) {
        release();
    }
}

void Asset::addChild(const Ref<IComposite>& /*child*/) {
    throw IllegalOperationError("Adding children is not allowed");
}

void Asset::removeChild(const Ref<IComposite>& /*child*/) {
    throw IllegalOperationError("Removing children is not allowed");
}

void Asset::addListeners(const Ref<EventDispatcher>& loader) {
    _listenedLoader = loader;
    loader->addEventListener(Event::OPEN, this, &Asset::onLoaderOpen);
    loader->addEventListener(ProgressEvent::PROGRESS, this, &Asset::onLoaderProgress);
    loader->addEventListener(Event::COMPLETE, this, &Asset::onLoaderComplete);
    loader->addEventListener(ErrorEvent::IO_ERROR, this, &Asset::onLoaderIoError);
    loader->addEventListener(ErrorEvent::SECURITY_ERROR, this, &Asset::onLoaderSecurityError);
}

void Asset::send(Event&& event) {
    auto& timer = DelayAssetTimer::getInstance();
    if (!timer.isActive()) {
        sendOrHold(event);
        return;
    }
    // The event is cloned because the callers pass temporaries, which are gone before the timer
    // ticks.
    _batchedEvents.push_back(event.clone());
    timer.addEventListener(Timer::TIMER, this, &Asset::flushBatch);
    timer.start();
}

void Asset::reportProgress(double loaded, double total) {
    _bytesLoaded = loaded;
    _bytesTotal = total;
    send(ProgressEvent(ProgressEvent::PROGRESS, loaded, total));
}

// The package hears of the completion before the asset's own listeners do, and both find the
// status already set. The asset is pinned because either may drop the last reference to it.
void Asset::complete(Content content) {
    const auto pinned = refTo(this);
    _content = std::move(content);
    _loadTimeFinish = now();
    endAttempt(STATUS_COMPLETED);
    if (const auto package = refCast<AssetPackage>(getParent())) {
        package->reportCompletion();
    }
    send(Event(Event::COMPLETE));
}

void Asset::fail(std::string reason, std::string_view type) {
    const auto pinned = refTo(this);
    endAttempt(STATUS_ERROR);
    send(ErrorEvent(type, std::move(reason)));
}

// Works only once, so a later call with another folder changes nothing. With the folder assets/
// the url pic.png becomes assets/pic.png, while a url that contains a colon keeps its start.
void Asset::composeUrl(std::string_view folder) {
    if (std::exchange(_isComposed, true)) {
        return;
    }
    if (!contains(_composedUrl, ":")) {
        _composedUrl.insert(0, folder);
    }
    if (_type == TYPE_SWF && !contains(_composedUrl, CACHE_BUSTER)) {
        _composedUrl += cacheBuster();
    }
    _url = _composedUrl;
}

// Listeners are removed before the loader is closed, so nothing that closing sets off can reach
// the asset as a result of the load.
void Asset::endAttempt(Status status) {
    _status = status;
    _failureToStart.cancel();
    if (const auto loader = std::exchange(_listenedLoader, {}).lock()) {
        loader->removeEventListeners(this);
    }
    closeLoader();
}

void Asset::holdReference() {
    if (!std::exchange(_holdsReference, true)) {
        ++_referenceCount;
    }
}

void Asset::release() {
    if (_referenceCount > 0) {
        --_referenceCount;
    }
    // Other holders keep the content alive, and a released asset is not cleared twice.
    if (_referenceCount > 0 || _status == STATUS_RELEASED) {
        return;
    }
    endAttempt(STATUS_RELEASED);
    _content = {};
    _url.clear();
    _batchedEvents.clear();
    dropHeldEvents();
    onReleased();
    // The source is let go last, which may in turn release it and the sources behind it.
    if (const auto source = std::exchange(_cloneSourceAsset, nullptr)) {
        source->release();
    }
}

void Asset::flushBatch() {
    DelayAssetTimer::getInstance().removeEventListeners(this);
    // The batch is taken out before it is sent, so events that listeners cause meanwhile start a
    // new batch instead of changing the one being walked.
    for (const auto& event : std::exchange(_batchedEvents, {})) {
        sendOrHold(*event);
    }
}

void Asset::onLoaderOpen() {
    _loadTimeActualStart = now();
}

void Asset::onLoaderProgress(ProgressEvent& event) {
    reportProgress(event.bytesLoaded(), event.bytesTotal());
}

void Asset::onLoaderComplete() {
    try {
        onLoaded();
    } catch (const std::exception& error) {
        fail(_url + ": " + error.what());
    }
}

void Asset::onLoaderIoError(ErrorEvent& event) {
    // The last attempt may only say that the file is not in storage, when the first one knew what is wrong with it.
    if (std::ranges::find(_failures, event.text()) == _failures.end()) {
        _failures.push_back(event.text());
    }
    // Raising the count to at least 1 keeps the unsigned value from wrapping below zero. Starting
    // from 3, two errors lead to new tries and the third fails with the collected messages; 0 and
    // 1 both fail at the first error.
    _retries = std::max(_retries, 1U) - 1;
    if (_retries == 0) {
        fail(join(_failures, "; "));
        return;
    }
    foundation::LogFactory::getLogger("Asset")->warning("Loading failed for asset with url :{}. {} {} remaining!", _url,
                                                        _retries, _retries == 1 ? "try" : "tries");
    stop();
    // Each try switches between the url with the storage path and the one without it.
    if (const auto storage = _url.find(APP_STORAGE_PATH); storage == std::string::npos) {
        _url.insert(0, APP_STORAGE_PATH);
    } else {
        _url.erase(storage, APP_STORAGE_PATH.size());
    }
    load();
}

// Fails at once, however many tries remain.
void Asset::onLoaderSecurityError(ErrorEvent& event) {
    fail(event.text(), ErrorEvent::SECURITY_ERROR);
}

} // namespace zorbel::assets
