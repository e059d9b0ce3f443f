// The engine's one loader of files: the registry of packages, the load queue and the lookups.
#pragma once

#include "assets/loaders/AssetPackage.h"
#include "assets/loaders/download/ExtensionPacks.h"
#include "assets/loaders/manager/AssetManagerProgressEvent.h"

#include <deque>
#include <optional>

namespace zorbel::platform {
class ApplicationDomain;
class MovieClip;
class Sound;
} // namespace zorbel::platform

namespace zorbel::assets {

class ZipDownloadAsset;

/// Sends `AssetManagerProgressEvent`s, and "complete" each time the queue has run empty. That can happen inside
/// `load`, so listen first. A failed asset is reported by an `ASSET_ERROR` event and the queue goes on, unless a
/// listener vetoes the event. While the manager sleeps the loads go on and all events are held.
class AssetManager : public HoldingDispatcher {
public:
    static constexpr int DEFAULT_PARALEL_CONNECTIONS = 10;
    static constexpr std::string_view LOGGER_NAME = "AssetManager";

    /// The `package` children of an asset file's root.
    [[nodiscard]] static std::vector<platform::Xml> parseAssetXML(const platform::Xml& root);
    /// An unqueued asset of the type that the file's extension stands for. Throws an `Error` for an unknown one.
    [[nodiscard]] static Ref<Asset> createAssetFromFilename(std::string_view id, std::string_view fileName);

    // The queue. The assets of one URL are loaded once and share their content.

    void addToQueue(const Ref<Asset>& asset);
    void addPackageToQueue(const Ref<AssetPackage>& package, bool recursive = true);
    /// Moves the asset to the front of the queue, and queues it if need be.
    void promoteAsset(const Ref<Asset>& asset);
    void promotePackage(const Ref<AssetPackage>& package, bool recursive = true);
    void load();
    /// Stops every load in flight and empties the queue, without an event.
    void stop();
    /// How many assets are yet to start.
    [[nodiscard]] std::size_t getQueuedAssets() const { return _queue.size(); }
    [[nodiscard]] int getMaxParalelConnections() const { return _numParalelConnections; }
    /// Less than 1 is ignored.
    void setMaxParalelConnections(int count);

    // The registry.

    /// Builds and registers the packages and assets of an element. A locale package is skipped while there is no
    /// locale. Throws at the first fault; what was built before it stays.
    void parseAndRegisterPackages(const platform::Xml& element, const Ref<AssetPackage>& parent = nullptr);
    /// Throws an `ArgumentError` when the id is taken.
    void registerPackage(const Ref<AssetPackage>& package);
    void unregisterPackage(const Ref<AssetPackage>& package);
    /// Unregisters and destroys the package's whole tree. A running queue goes on without its assets.
    void removePackage(const Ref<AssetPackage>& package);
    [[nodiscard]] Ref<AssetPackage> getPackage(std::string_view packageId) const;

    // Lookups search the package's whole tree. They never throw: whatever is missing gives null and a debug line.

    [[nodiscard]] Ref<Asset> getAsset(std::string_view name, std::string_view packageId) const;
    [[nodiscard]] Content getContent(std::string_view name, std::string_view packageId) const;
    [[nodiscard]] platform::Xml getXML(std::string_view name, std::string_view packageId) const;
    [[nodiscard]] std::optional<std::string> getText(std::string_view name, std::string_view packageId) const;
    [[nodiscard]] Ref<platform::Sound> getSound(std::string_view name, std::string_view packageId) const;
    /// The one loaded instance, which every caller shares.
    [[nodiscard]] Ref<platform::MovieClip> getMC(std::string_view name, std::string_view packageId) const;
    [[nodiscard]] Ref<platform::ApplicationDomain> getAppDom(std::string_view name, std::string_view packageId) const;

    // The parts of a URL, which are put together when an asset is first queued.

    [[nodiscard]] const std::string& getBasePath() const { return _basePath; }
    void setBasePath(std::string_view path) { _basePath = path; }
    [[nodiscard]] const std::string& getGenericRelPath() const { return _genericRelPath; }
    void setGenericRelPath(std::string_view path) { _genericRelPath = path; }
    [[nodiscard]] const std::string& getLocaleRelPath() const { return _localeRelPath; }
    void setLocaleRelPath(std::string_view path) { _localeRelPath = path; }
    [[nodiscard]] const std::string& getLocale() const { return _locale; }
    void setLocale(std::string_view locale) { _locale = locale; }

    // Language packs. On a phone they are read from the global logic file as soon as that has loaded, and the language
    // of the last run becomes the locale if its core pack is installed.

    /// Null until the registry has been read.
    [[nodiscard]] const ExtensionPacks* getExtensionPacks() const;
    /// Whether the pack is installed; until the registry has been read, which off the phones it never is, always.
    [[nodiscard]] bool getExtensionsDownloaded(std::string_view packId) const;
    /// Just the current locale until the registry has been read.
    [[nodiscard]] std::vector<std::string> getExtensionsAvailableLanguages() const;
    /// Downloads and unpacks a pack. Unless a stop has been recorded by then, the pack is marked as installed and the
    /// callback is called, before the caller's listeners hear "complete". Throws an `ArgumentError` for an unknown id.
    Ref<ZipDownloadAsset> downloadExtension(std::string_view packId, std::function<void()> callback = {});
    /// Ends and discards the pack's download, if it has one. No "complete" follows from that.
    void stopExtensionDownload(std::string_view packId);
    /// Records that the user has stopped, or accepted, the downloads of a language.
    void setDownloadStopped(bool stopped, std::string_view language);
    [[nodiscard]] bool getDownloadStopped() const { return _stopDownload; }
    [[nodiscard]] const std::string& getStoppedLanguage() const { return _stoppedLanguage; }

    void destroy() override;

private:
    using Assets = std::vector<Ref<Asset>>;

    /// An asset in flight, and the assets of the same URL that wait for its content.
    struct Flight {
        Ref<Asset> asset;
        Assets waiting;
    };

    /// A pack's download, from its start until shortly after its end.
    struct Download {
        Ref<ZipDownloadAsset> asset;
        std::function<void()> callback;
        platform::Timeout disposal;
    };

    static AssetPackage& required(const Ref<AssetPackage>& package);

    void onCreate() override;
    void sleepDependants() override;
    void wakeDependants() override;

    [[nodiscard]] std::string folderOf(const Asset& asset) const;
    [[nodiscard]] bool isEnqueued(const Ref<Asset>& asset) const;
    [[nodiscard]] Assets assetsInFlight() const;
    void next();
    void startQueued();
    void start(const Ref<Asset>& asset);
    [[nodiscard]] Ref<Asset> cached(std::string_view url) const;
    void share(const Ref<Asset>& source, const Ref<Asset>& asset);
    std::optional<Flight> land(const Ref<Asset>& asset);
    bool withdraw(const Assets& assets);
    void unregisterTree(const Ref<AssetPackage>& package);
    void onAssetProgress();
    void onAssetComplete(platform::Event& event);
    void onAssetError(platform::ErrorEvent& event);

    void tryInitExtensionPacks(const Asset& asset);
    void onExtensionComplete(platform::Event& event);
    void discardDownloads(const std::function<bool(const Download&)>& which);

    std::map<std::string, Ref<AssetPackage>, std::less<>> _registredPackages;
    std::optional<ExtensionRegistry> _registredExtensions;
    std::map<std::string, Ref<Asset>, std::less<>> _cacheByPath;
    std::deque<Ref<Asset>> _queue;
    std::vector<Flight> _flights;
    /// The assets that were queued when sleep came. They may be anywhere by the wake-up.
    Assets _sleepers;
    std::vector<Download> _downloads;
    std::size_t _totalItemsToLoad = 0;
    int _numParalelConnections = 0;
    /// From `load` until the queue has completed or is stopped.
    bool _isRunning = false;
    std::string _basePath;
    std::string _genericRelPath;
    std::string _localeRelPath;
    std::string _locale;
    bool _stopDownload = false;
    std::string _stoppedLanguage;
};

using IAssetManager = AssetManager;

} // namespace zorbel::assets
