// A level's data: its asset package, and how far it has come in loading and setting up.
#pragma once

#include "engine/Managers.h"
#include "foundation/interfaces/Lifecycle.h"
#include "foundation/logging/Logger.h"
#include "platform/core/Runtime.h"
#include "platform/core/Xml.h"
#include "platform/mvc/Notifier.h"

namespace zorbel::assets {
class AssetPackage;
} // namespace zorbel::assets

namespace zorbel::engine {

/// A load has two stages: the configuration files, then the packages that the asset file lists. It ends with
/// `LEVEL_LOADED`, whether or not every asset has arrived.
class AbstractLevelProxy : public platform::Proxy, public virtual foundation::IDestroy {
public:
    explicit AbstractLevelProxy(std::string_view levelName);

    void setConfigFiles(ConfigPaths paths) { _paths = std::move(paths); }

    /// A level that is loaded already reports so inside this call.
    void load();
    void unload();
    /// Drops only the packages that depend on the language.
    void unloadLocales();
    /// Stops the asset manager's whole queue.
    void stopLoading();
    /// Has the level unloaded in five minutes, unless it is loaded again before.
    void onLevelDestroy();
    void destroy() override;

    /// "level" followed by the level's id.
    [[nodiscard]] std::string packageId() const { return "level" + _levelName; }
    [[nodiscard]] Ref<assets::AssetPackage> getLevelPackage() const { return _levelPackage; }
    /// An XML asset of the level's package; null when it is missing.
    [[nodiscard]] platform::Xml getXML(std::string_view assetId) const;

    [[nodiscard]] bool isLoaded() const { return _isLoaded; }
    [[nodiscard]] bool isLoading() const { return _isLoading; }
    [[nodiscard]] bool isInitialized() const { return _isInitialized; }
    void setIsInitialized(bool initialized) { _isInitialized = initialized; }
    [[nodiscard]] bool isInitializing() const { return _isInitializing; }
    void setIsInitializing(bool initializing) { _isInitializing = initializing; }

protected:
    /// Registers the language packages again after `unloadLocales`.
    virtual void parseAndRegisterLocales();
    /// Runs `registerLevelPackages`, then `loadLevelPackages`.
    virtual void onCfgsComplete();
    virtual void onLvlLoadComplete();
    virtual void onUnloadTick();

    void registerLevelPackages();
    void loadLevelPackages();

    const std::string _levelName;
    const Ref<assets::AssetManager> _assetManager;
    const Ref<foundation::Logger> _logger;

private:
    void loadPackage(void (AbstractLevelProxy::*onComplete)());
    void stopListening();
    void registerPackage(const platform::Xml& element);
    [[nodiscard]] std::vector<platform::Xml> listedPackages() const;
    void clearFlags();

    bool _isLoaded = false;
    bool _isLoading = false;
    bool _isInitialized = false;
    bool _isInitializing = false;
    /// The first stage of the load is done.
    bool _hasPackages = false;
    platform::Milliseconds _loadStart{};
    ConfigPaths _paths;
    Ref<assets::AssetPackage> _levelPackage;
    platform::Timeout _unloadTimer;
};

} // namespace zorbel::engine
