// The manager's language packs.
#include "assets/loaders/download/ZipDownloadAsset.h"
#include "assets/loaders/manager/AssetManager.h"
#include "foundation/consts/GameEngineConsts.h"
#include "foundation/logging/Logger.h"
#include "platform/core/Text.h"
#include "platform/device/Device.h"
#include "platform/storage/LocalStore.h"

#include <algorithm>

namespace zorbel::assets {

using namespace platform;
namespace GameEngineConsts = foundation::GameEngineConsts;

namespace {

/// How long a finished download stays whole for those who listen to it.
constexpr Milliseconds DISPOSAL_DELAY{100};

// Reads the table of language packs from the global logic file on a phone, and runs the downloads
// of packs. tryInitExtensionPacks fills _registredExtensions, and until then downloadExtension
// throws for every id. A download goes through the manager's ordinary queue as a child of the
// global package, and keeps a record in _downloads until discardDownloads removes it.
bool isPhone() {
    const auto& version = Device::getInstance().capabilities().version;
    return contains(version, "IOS") || contains(version, "AND");
}

void markDefaultPacks(const ExtensionRegistry& registry) {
    for (const auto& packId : registry.defaultExtensionPackSuffixes) {
        // The try stands inside the loop, so a pack whose marker can't be written does not keep
        // the others from being marked.
        try {
            if (const auto* pack = registry.find(packId); pack && !pack->isInstalled()) {
                pack->markInstalled();
            }
        } catch (const IOError& error) { // the game can start without it
            foundation::LogFactory::getLogger(AssetManager::LOGGER_NAME)->error(error.what());
        }
    }
}

} // namespace

const ExtensionPacks* AssetManager::getExtensionPacks() const {
    // Points into the registry, which tryInitExtensionPacks replaces when it reads the file again,
    // so callers must not keep it.
    return _registredExtensions ? &_registredExtensions->packs : nullptr;
}

bool AssetManager::getExtensionsDownloaded(std::string_view packId) const {
    return !_registredExtensions || _registredExtensions->isInstalled(packId);
}

std::vector<std::string> AssetManager::getExtensionsAvailableLanguages() const {
    return _registredExtensions ? _registredExtensions->availableLanguageList : std::vector{_locale};
}

Ref<ZipDownloadAsset> AssetManager::downloadExtension(std::string_view packId, std::function<void()> callback) {
    const auto* pack = _registredExtensions ? _registredExtensions->find(packId) : nullptr;
    if (!pack) {
        throw ArgumentError(fmt::format("Unknown extension pack [{}]", packId));
    }
    const auto global = getPackage(GameEngineConsts::GLOBAL_PACKAGE_NAME);
    required(global);
    discardDownloads([&](const Download& earlier) {
        return earlier.asset->pack().id == packId && earlier.asset->status() == Asset::STATUS_ERROR;
    });

    const auto url = pack->url() + cacheBuster();
    // The pack is copied, as the registry may be replaced during the download. The stop flag is
    // read when the commit runs, not when the download starts.
    auto asset = create<ZipDownloadAsset>(url, url, *pack, weakCallback(this, [pack = *pack](AssetManager& self) {
                                              if (!self._stopDownload) {
                                                  pack.markInstalled();
                                              }
                                          }));
    asset->composeUrl({});
    asset->addEventListener(Event::COMPLETE, this, &AssetManager::onExtensionComplete);
    // Recorded before the load begins, since onExtensionComplete ignores an asset without a
    // record.
    _downloads.push_back({asset, std::move(callback), {}});
    global->addChild(asset);
    addPackageToQueue(global);
    load();
    return asset;
}

void AssetManager::stopExtensionDownload(std::string_view packId) {
    discardDownloads([&](const Download& download) {
        return download.asset->pack().id == packId && download.asset->status() != Asset::STATUS_COMPLETED;
    });
    // Fills the freed connection. Calling next instead would send "complete" if nothing were left
    // to load.
    startQueued();
}

void AssetManager::setDownloadStopped(bool stopped, std::string_view language) {
    _stopDownload = stopped;
    _stoppedLanguage = language;
}

void AssetManager::tryInitExtensionPacks(const Asset& asset) {
    const auto element = asset.xml().child("availableExtensionPacks");
    if (asset.id() != GameEngineConsts::GLOBAL_XML_LOGIC || !element || !isPhone()) {
        return;
    }
    const auto& registry = _registredExtensions.emplace(ExtensionRegistry::parse(element));
    // Comes before the look at the saved language: if that is "de" and "de_core" is a default pack
    // not yet marked, it counts as installed only after this step.
    markDefaultPacks(registry);
    const auto* language = LocalStore::getLocal("lang").data().get("lang").getIf<std::string>();
    if (language && registry.isInstalled(*language + "_core")) {
        _locale = *language;
    }
}

void AssetManager::onExtensionComplete(Event& event) {
    const auto download = std::ranges::find(_downloads, event.target<ZipDownloadAsset>(), &Download::asset);
    if (download == _downloads.end()) {
        return;
    }
    download->asset->setParent(nullptr);
    download->disposal = setTimeout(DISPOSAL_DELAY, weakCallback(this, [asset = download->asset](AssetManager& self) {
                                        self.discardDownloads([&](const auto& other) { return other.asset == asset; });
                                    }));
    // The callback is taken out of the record first, because it may discard downloads and so make
    // the iterator invalid.
    if (const auto callback = std::exchange(download->callback, {}); callback && !_stopDownload) {
        callback();
    }
}

void AssetManager::discardDownloads(const std::function<bool(const Download&)>& which) {
    const auto discarded = std::stable_partition(_downloads.begin(), _downloads.end(), std::not_fn(which));
    Assets assets;
    std::for_each(discarded, _downloads.end(), [&](const Download& download) { assets.push_back(download.asset); });
    _downloads.erase(discarded, _downloads.end());
    // The records are already erased and the assets held in a list of their own, so code that runs
    // during the destruction may change _downloads. Withdrawing first takes the manager's
    // listeners off the assets in flight and queues again whoever waited for them.
    withdraw(assets);
    for (const auto& asset : assets) {
        asset->destroy();
    }
}

} // namespace zorbel::assets
