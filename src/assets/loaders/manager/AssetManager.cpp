// The manager's queue and life cycle. Its registry and its language packs are in the files beside this one.
#include "assets/loaders/manager/AssetManager.h"

#include "assets/loaders/DelayAssetTimer.h"
#include "assets/loaders/download/ZipDownloadAsset.h"
#include "foundation/logging/Logger.h"

#include <algorithm>

namespace zorbel::assets {

using namespace platform;

namespace {

// Runs the load queue: assets wait in _queue, move to _flights while they load, and leave through
// land when they complete, fail or are withdrawn. load begins a run, and next fills the free
// connections and ends the run once queue and flights are empty. An asset whose URL is already in
// flight waits on that flight, and a later one takes its content from _cacheByPath. Listeners can
// call back into the manager in the middle of a method, so the order of state changes and events
// matters.
auto logger() {
    return foundation::LogFactory::getLogger(AssetManager::LOGGER_NAME);
}

template <class Assets>
bool holds(const Assets& assets, const Ref<Asset>& asset) {
    return std::ranges::find(assets, asset) != assets.end();
}

void requireAsset(const Ref<Asset>& asset) {
    if (!asset) {
        throw ArgumentError("Asset can't be NULL");
    }
}

} // namespace

AssetManagerProgressEvent::AssetManagerProgressEvent(std::size_t loadedItems, std::size_t totalItems,
                                                     std::vector<Ref<Asset>> loading)
    : EventOf(PROGRESS_EVENT), _loadedItems(loadedItems), _totalItems(totalItems),
      _loadingItemsList(std::move(loading)) {
    double bytesLoaded = 0;
    double bytesTotal = 0;
    double measured = 0;
    for (const auto& asset : _loadingItemsList) {
        bytesLoaded += asset->bytesLoaded();
        bytesTotal += asset->bytesTotal();
        measured += asset->bytesTotal() > 0 ? 1 : 0;
    }
    // In-flight assets that know their size count as fractions of an item. With 2 of 4 items
    // loaded and two in flight, one at 50 of 100 bytes and one at 0 of 0, this gives 2 + 1 * 50 /
    // 100 = 2.5, so the progress is 2.5 / 4 = 0.625.
    const double items = static_cast<double>(loadedItems) + (bytesTotal > 0 ? measured * bytesLoaded / bytesTotal : 0);
    if (totalItems > 0) {
        _overallProgress = std::min(items / static_cast<double>(totalItems), 1.0);
    }
}

void AssetManager::onCreate() {
    HoldingDispatcher::onCreate();
    // The count starts at 0, and with 0 startQueued would never start an asset.
    setMaxParalelConnections(DEFAULT_PARALEL_CONNECTIONS);
}

void AssetManager::addToQueue(const Ref<Asset>& asset) {
    requireAsset(asset);
    if (isEnqueued(asset)) {
        logger()->warning("Asset [{}] already enqueued. Use promotion to manipulate assets within the queue.",
                          asset->id());
    } else if (asset->status() == Asset::STATUS_COMPLETED) {
        logger()->info("Asset [{}] already completed and was not added again", asset->id());
    } else {
        // The paths and the locale are read here, so a later change to them does not reach an
        // asset already in the queue.
        asset->composeUrl(_basePath + folderOf(*asset));
        _queue.push_back(asset);
    }
}

void AssetManager::addPackageToQueue(const Ref<AssetPackage>& package, bool recursive) {
    for (const auto& asset : required(package).getAllAssets(recursive)) {
        addToQueue(asset);
    }
}

void AssetManager::promoteAsset(const Ref<Asset>& asset) {
    requireAsset(asset);
    if (!isEnqueued(asset)) {
        addToQueue(asset);
    }
    // The asset may be in flight, waiting on a flight or completed, and then there is nothing to
    // move. Otherwise the rotation brings it to the front and keeps the order of the rest:
    // promoting C in A, B, C gives C, A, B.
    if (const auto found = std::ranges::find(_queue, asset); found != _queue.end()) {
        std::rotate(_queue.begin(), found, std::next(found));
    }
}

void AssetManager::promotePackage(const Ref<AssetPackage>& package, bool recursive) {
    const auto assets = required(package).getAllAssets(recursive);
    std::for_each(assets.rbegin(), assets.rend(), [this](const auto& asset) { promoteAsset(asset); });
}

void AssetManager::load() {
    logger()->debug("Load started. [{}] assets enqueued.", _queue.size());
    _totalItemsToLoad = _queue.size() + _flights.size();
    _isRunning = true;
    DelayAssetTimer::getInstance().startIfActive();
    next();
}

void AssetManager::stop() {
    _isRunning = false;
    _queue.clear();
    // The list is emptied first and the listeners are removed before the asset stops, so an event
    // sent meanwhile finds no flight and starts nothing. Waiting assets go with their flight.
    for (const auto& flight : std::exchange(_flights, {})) {
        flight.asset->removeEventListeners(this);
        flight.asset->stop();
    }
}

void AssetManager::setMaxParalelConnections(int count) {
    if (count >= 1 && count != _numParalelConnections) {
        logger()->debug("Max paralel connections set to: {}", count);
        _numParalelConnections = count;
    }
}

void AssetManager::destroy() {
    stop();
    discardDownloads([](const Download&) { return true; });
    for (const auto& [id, package] : std::exchange(_registredPackages, {})) {
        package->destroy();
    }
    _cacheByPath.clear();
    _sleepers.clear();
    dropHeldEvents();
}

void AssetManager::sleepDependants() {
    _sleepers = assetsInFlight();
    _sleepers.insert(_sleepers.end(), _queue.begin(), _queue.end());
    for (const auto& asset : _sleepers) {
        asset->sleep();
    }
    for (const auto& [id, package] : _registredPackages) {
        package->sleep();
    }
}

void AssetManager::wakeDependants() {
    auto assets = assetsInFlight();
    assets.insert(assets.end(), _sleepers.begin(), _sleepers.end());
    _sleepers.clear();
    for (const auto& asset : assets) {
        asset->wakeup();
    }
    for (const auto& [id, package] : std::map(_registredPackages)) {
        package->wakeup();
    }
}

std::string AssetManager::folderOf(const Asset& asset) const {
    const auto package = refCast<AssetPackage>(asset.getParent());
    if (!package) {
        return {};
    }
    if (package->type() == AssetPackage::TYPE_LOCALE) {
        return _localeRelPath + _locale + "/";
    }
    return package->type() == AssetPackage::TYPE_SPECIFIC_LOCALE ? _localeRelPath : _genericRelPath;
}

bool AssetManager::isEnqueued(const Ref<Asset>& asset) const {
    return holds(_queue, asset) || std::ranges::any_of(_flights, [&](const Flight& flight) {
               return flight.asset == asset || holds(flight.waiting, asset);
           });
}

AssetManager::Assets AssetManager::assetsInFlight() const {
    Assets assets;
    assets.reserve(_flights.size());
    for (const auto& flight : _flights) {
        assets.push_back(flight.asset);
    }
    return assets;
}

void AssetManager::next() {
    // A listener may drop the last reference to the manager, so this one keeps it alive until the
    // method ends.
    const auto pinned = refTo(this);
    startQueued();
    // An asset that finishes inside startQueued leads to a nested next, which may already have
    // ended the run; _isRunning is then false and the events are not sent again.
    if (!_isRunning || !_queue.empty() || !_flights.empty()) {
        return;
    }
    logger()->debug("Queue completed");
    // Reset before the events, so that a listener may queue assets and call load at once without
    // its run being cleared here.
    _isRunning = false;
    _totalItemsToLoad = 0;
    sendOrHold(AssetManagerProgressEvent(1, 1));
    sendOrHold(Event(Event::COMPLETE));
}

// An asset served from the cache completes inside `start`, and its listeners may do anything to the queue.
void AssetManager::startQueued() {
    while (_isRunning && !_queue.empty() && std::cmp_less(_flights.size(), _numParalelConnections)) {
        // Taken off the queue before it starts, as start can run listeners that change the queue.
        // The loop reads its conditions anew on each pass for the same reason.
        const auto asset = std::move(_queue.front());
        _queue.pop_front();
        start(asset);
    }
}

// A stopped asset takes its content from the cache, waits on a flight with the same URL, or begins
// a load of its own. One that is already loading becomes a flight directly, and one in another
// state is dropped.
void AssetManager::start(const Ref<Asset>& asset) {
    if (asset->status() == Asset::STATUS_STOPPED) {
        if (const auto source = cached(asset->composedUrl())) {
            share(source, asset);
            return;
        }
        const auto flight = std::ranges::find(_flights, asset->composedUrl(),
                                              [](const Flight& other) { return other.asset->composedUrl(); });
        if (flight != _flights.end()) {
            logger()->info("Asset [{}] will wait for asset [{}] to complete.", asset->id(), flight->asset->id());
            flight->waiting.push_back(asset);
            return;
        }
    } else if (asset->status() != Asset::STATUS_LOADING) {
        return;
    }
    asset->addEventListener(ProgressEvent::PROGRESS, this, &AssetManager::onAssetProgress);
    asset->addEventListener(Event::COMPLETE, this, &AssetManager::onAssetComplete);
    asset->addEventListener(ErrorEvent::IO_ERROR, this, &AssetManager::onAssetError);
    asset->addEventListener(ErrorEvent::SECURITY_ERROR, this, &AssetManager::onAssetError);
    // The flight and the listeners must be in place before the load begins, because land would not
    // find an asset that completes at once.
    _flights.push_back({asset, {}});
    asset->load();
}

Ref<Asset> AssetManager::cached(std::string_view url) const {
    const auto found = _cacheByPath.find(url);
    // A released asset no longer counts as cached; its entry stays until onAssetComplete puts a
    // new source in its place.
    return found != _cacheByPath.end() && found->second->status() != Asset::STATUS_RELEASED ? found->second : nullptr;
}

void AssetManager::share(const Ref<Asset>& source, const Ref<Asset>& asset) {
    if (asset == source || asset->_cloneSourceAsset == source) { // stopped after it had completed
        asset->complete(source->content());
    } else {
        asset->loadFromAsset(source);
    }
    tryInitExtensionPacks(*asset);
}

/// Takes an asset out of flight; nothing when it is not in flight.
std::optional<AssetManager::Flight> AssetManager::land(const Ref<Asset>& asset) {
    const auto found = std::ranges::find(_flights, asset, &Flight::asset);
    if (found == _flights.end()) {
        return std::nullopt;
    }
    auto flight = std::move(*found);
    _flights.erase(found);
    flight.asset->removeEventListeners(this);
    return flight;
}

/// Takes the assets out of the queue's business, and says whether any was in it. Whoever waited for one of them is
/// queued again.
bool AssetManager::withdraw(const Assets& assets) {
    const auto isLeaving = [&](const auto& asset) { return holds(assets, asset); };
    auto count = std::erase_if(_queue, isLeaving);
    for (auto& flight : _flights) {
        // Leaving assets are cleared from the waiting lists first, or landing would queue them
        // again. If A is in flight with B and C waiting, and A and B leave, only C goes to the
        // front of the queue. Starting it is left to the caller.
        count += std::erase_if(flight.waiting, isLeaving);
    }
    for (const auto& asset : assets) {
        if (const auto flight = land(asset)) {
            _queue.insert(_queue.begin(), flight->waiting.begin(), flight->waiting.end());
            ++count;
        }
    }
    return count > 0;
}

void AssetManager::onAssetProgress() {
    const auto pending = _queue.size() + _flights.size();
    // The queue can grow during a run, and taking the larger number keeps the unsigned subtraction
    // from wrapping. With 5 at the start and 3 pending it reports 2 of 5, and with 7 pending 0 of
    // 7.
    const auto total = std::max(_totalItemsToLoad, pending);
    sendOrHold(AssetManagerProgressEvent(total - pending, total, assetsInFlight()));
}

void AssetManager::onAssetComplete(Event& event) {
    const auto flight = land(event.target<Asset>());
    if (!flight) {
        return;
    }
    const auto& source = flight->asset;
    if (!cached(source->composedUrl()) && !refCast<ZipDownloadAsset>(source)) {
        _cacheByPath[source->composedUrl()] = source;
    }
    for (const auto& asset : flight->waiting) {
        if (asset->status() != Asset::STATUS_STOPPED) {
            continue;
        }
        if (source->status() == Asset::STATUS_RELEASED) { // by a listener, just now
            _queue.push_front(asset);
        } else {
            share(source, asset);
        }
    }
    tryInitExtensionPacks(*source);
    next();
}

void AssetManager::onAssetError(ErrorEvent& event) {
    const auto flight = land(event.target<Asset>());
    if (!flight) {
        return;
    }
    logger()->error("Asset [{}] failed with {}: {}", flight->asset->id(), event.type(), event.text());
    for (const auto& asset : flight->waiting) {
        if (asset->status() == Asset::STATUS_STOPPED) {
            // Waiting assets fail with the same text and type. The manager does not listen to
            // them, so the whole flight gives one ASSET_ERROR.
            asset->fail(event.text(), event.type());
        }
    }
    if (sendOrHold(ErrorEvent(ASSET_ERROR, event.text(), {.bubbles = true, .cancelable = true}))) {
        next();
    } else {
        stop();
    }
}

} // namespace zorbel::assets
