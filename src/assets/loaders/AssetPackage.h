// A named group of assets and of further packages.
#pragma once

#include "assets/loaders/Asset.h"

namespace zorbel::assets {

/// Sends "complete" whenever an asset of its tree completes and leaves none incomplete.
class AssetPackage : public IComposite {
public:
    /// The files lie in the folder of the current locale.
    static constexpr std::string_view TYPE_LOCALE = "type_locale";
    /// The files lie directly in the folder of all locales.
    static constexpr std::string_view TYPE_SPECIFIC_LOCALE = "type_specific_locale";
    static constexpr std::string_view TYPE_GENERIC = "type_generic";

    /// Any type but the three counts as generic.
    explicit AssetPackage(std::string_view id, std::string_view type = TYPE_GENERIC);

    [[nodiscard]] const std::string& id() const { return _id; }
    [[nodiscard]] std::string_view type() const { return _type; }

    [[nodiscard]] std::vector<Ref<IComposite>> getChildren() const override { return _children; }
    void addChild(const Ref<IComposite>& child) override;
    void removeChild(const Ref<IComposite>& child) override;

    /// Searches the package's own assets first, then the sub-packages, depth first. Null when there is none.
    [[nodiscard]] Ref<Asset> getAsset(std::string_view assetId, bool deep = true) const;
    /// The sub-package with that full id, or null.
    [[nodiscard]] Ref<AssetPackage> getPackage(std::string_view packageId, bool deep = true) const;
    [[nodiscard]] std::vector<Ref<AssetPackage>> getSubPackages() const;
    /// In tree order.
    [[nodiscard]] std::vector<Ref<Asset>> getAllAssets(bool deep = true) const;
    [[nodiscard]] bool isComplete(bool deep = true) const;

    /// Loads the assets from their URLs as they stand, all at once and outside the manager's queue. Ends with
    /// "complete", or with an `ASSET_ERROR` event at the first failure.
    void load(bool all = true);
    /// Ends the package's own load.
    void stop();
    /// Destroys the whole tree and leaves the parent. The manager's registry is not touched.
    void destroy() override;

private:
    friend class Asset;

    void sleepDependants() override;
    void wakeDependants() override;
    void reportCompletion();
    void onAssetComplete();
    void onAssetError(platform::ErrorEvent& event);
    std::vector<Ref<Asset>> endLoading();

    std::string _id;
    std::string_view _type;
    std::vector<Ref<IComposite>> _children;
    /// The assets of the package's own load, while one is under way.
    std::vector<Ref<Asset>> _loading;
};

} // namespace zorbel::assets
