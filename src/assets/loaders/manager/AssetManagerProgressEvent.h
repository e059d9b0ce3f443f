// How far the asset manager's queue has come.
#pragma once

#include "assets/loaders/Asset.h"

namespace zorbel::assets {

class AssetManagerProgressEvent : public platform::EventOf<AssetManagerProgressEvent> {
public:
    static constexpr std::string_view PROGRESS_EVENT = "assetManagerProgressEvent";

    AssetManagerProgressEvent(std::size_t loadedItems, std::size_t totalItems, std::vector<Ref<Asset>> loading = {});

    [[nodiscard]] std::size_t loadedItems() const { return _loadedItems; }
    [[nodiscard]] std::size_t totalItems() const { return _totalItems; }
    /// The assets that were in flight when the event was made.
    [[nodiscard]] const std::vector<Ref<Asset>>& loadingItemsList() const { return _loadingItemsList; }
    /// From 0 to 1. The assets in flight count by their bytes.
    [[nodiscard]] double overallProgress() const { return _overallProgress; }

private:
    std::size_t _loadedItems;
    std::size_t _totalItems;
    std::vector<Ref<Asset>> _loadingItemsList;
    double _overallProgress = 0;
};

} // namespace zorbel::assets
