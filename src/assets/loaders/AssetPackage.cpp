/*
 * Keeps the package tree linked and runs a package's own load. Nodes join and leave through
 * addChild and removeChild, which change the child list and the back link together. A load fills
 * _loading and listens to those assets until all have completed or one fails; a non-empty _loading
 * is what marks a load as under way. Completion also climbs the tree through reportCompletion,
 * which leaves the announcement to the load's own handler while one runs. Events go through
 * sendOrHold, so they wait while the package sleeps.
 */
#include "assets/loaders/AssetPackage.h"

#include "foundation/logging/Logger.h"

#include <algorithm>

namespace zorbel::assets {

using namespace platform;

namespace {

// Returns the constant and not the argument, because _type is a view and must not point into a
// caller's string.
std::string_view knownType(std::string_view type) {
    for (const auto known : {AssetPackage::TYPE_LOCALE, AssetPackage::TYPE_SPECIFIC_LOCALE}) {
        if (type == known) {
            return known;
        }
    }
    return AssetPackage::TYPE_GENERIC;
}

/// The first T of that id among the package's children, and then in its sub-packages.
template <class T>
Ref<T> findNode(const AssetPackage& package, std::string_view id, bool deep) {
    for (const auto& child : package.getChildren()) {
        if (auto node = refCast<T>(child); node && node->id() == id) {
            return node;
        }
    }
    if (deep) {
        for (const auto& inner : package.getSubPackages()) {
            if (auto node = findNode<T>(*inner, id, true)) {
                return node;
            }
        }
    }
    return nullptr;
}

// True for an empty list, so a package without assets is complete and its load ends at once.
bool allCompleted(const std::vector<Ref<Asset>>& assets) {
    return std::ranges::all_of(assets, [](const auto& asset) { return asset->status() == Asset::STATUS_COMPLETED; });
}

} // namespace

void IComposite::setParent(const Ref<IComposite>& parent) {
    if (parent) {
        parent->addChild(refTo(this));
    } else if (const auto old = getParent()) {
        old->removeChild(refTo(this));
    }
}

AssetPackage::AssetPackage(std::string_view id, std::string_view type) : _id(id), _type(knownType(type)) {}

void AssetPackage::addChild(const Ref<IComposite>& child) {
    if (child->getParent().get() != this) {
        // The new owner takes hold first, since the old parent's reference may be the last one.
        _children.push_back(child);
        child->setParent(nullptr);
        _children.back()->_parent = refTo(this);
    }
}

void AssetPackage::removeChild(const Ref<IComposite>& child) {
    if (const auto found = std::ranges::find(_children, child); found != _children.end()) {
        // Cleared before the erase, which may drop the last reference to the child.
        child->_parent.reset();
        _children.erase(found);
    }
}

Ref<Asset> AssetPackage::getAsset(std::string_view assetId, bool deep) const {
    return findNode<Asset>(*this, assetId, deep);
}

Ref<AssetPackage> AssetPackage::getPackage(std::string_view packageId, bool deep) const {
    return findNode<AssetPackage>(*this, packageId, deep);
}

std::vector<Ref<AssetPackage>> AssetPackage::getSubPackages() const {
    std::vector<Ref<AssetPackage>> packages;
    for (const auto& child : _children) {
        if (auto package = refCast<AssetPackage>(child)) {
            packages.push_back(std::move(package));
        }
    }
    return packages;
}

std::vector<Ref<Asset>> AssetPackage::getAllAssets(bool deep) const {
    std::vector<Ref<Asset>> assets;
    for (const auto& child : _children) {
        if (auto asset = refCast<Asset>(child)) {
            assets.push_back(std::move(asset));
        } else if (const auto package = refCast<AssetPackage>(child); package && deep) {
            const auto inner = package->getAllAssets();
            assets.insert(assets.end(), inner.begin(), inner.end());
        }
    }
    return assets;
}

bool AssetPackage::isComplete(bool deep) const {
    return allCompleted(getAllAssets(deep));
}

void AssetPackage::load(bool all) {
    if (!_loading.empty()) {
        foundation::LogFactory::getLogger("ASSET_PACKAGE")->error("Already loading package[{}]", _id);
        return;
    }
    if (isComplete(all)) {
        sendOrHold(Event(Event::COMPLETE));
        return;
    }
    // Filled before the first asset starts, so that reportCompletion already sees a load under
    // way. Completed assets are listed too.
    _loading = getAllAssets(all);
    // Walks a copy, because an event that arrives during the loop can reach endLoading, which
    // empties _loading.
    for (const auto& asset : std::vector(_loading)) {
        asset->addEventListener(Event::COMPLETE, this, &AssetPackage::onAssetComplete);
        asset->addEventListener(ErrorEvent::IO_ERROR, this, &AssetPackage::onAssetError);
        asset->addEventListener(ErrorEvent::SECURITY_ERROR, this, &AssetPackage::onAssetError);
        asset->load();
    }
}

void AssetPackage::stop() {
    // The listeners are gone before the first asset stops, so nothing that the stopping sends
    // comes back here.
    for (const auto& asset : endLoading()) {
        if (asset->status() == Asset::STATUS_LOADING) {
            asset->stop();
        }
    }
}

void AssetPackage::destroy() {
    // Leaving the parent may drop the last outside reference while this method still runs.
    const auto pinned = refTo(this);
    stop();
    while (!_children.empty()) {
        const auto child = _children.back();
        // Unlinked before it is destroyed, so the list shrinks on each pass whatever the child's
        // destroy does.
        removeChild(child);
        child->destroy();
    }
    dropHeldEvents();
    setParent(nullptr);
}

void AssetPackage::sleepDependants() {
    for (const auto& child : _children) {
        child->sleep();
    }
}

void AssetPackage::wakeDependants() {
    // Takes a copy, unlike sleepDependants: waking sends held events, and their listeners may
    // change _children.
    for (const auto& child : getChildren()) {
        child->wakeup();
    }
}

// Inner packages report before outer ones. The climb ends at the first incomplete package, since
// everything above contains the same incomplete asset.
void AssetPackage::reportCompletion() {
    if (!isComplete()) {
        return;
    }
    if (_loading.empty()) { // its own load reports its end by itself
        sendOrHold(Event(Event::COMPLETE));
    }
    if (const auto outer = refCast<AssetPackage>(getParent())) {
        outer->reportCompletion();
    }
}

void AssetPackage::onAssetComplete() {
    if (!_loading.empty() && allCompleted(_loading)) {
        // The load is over before the event goes out, so a listener may call load again.
        endLoading();
        sendOrHold(Event(Event::COMPLETE));
    }
}

void AssetPackage::onAssetError(ErrorEvent& event) {
    stop();
    sendOrHold(ErrorEvent(ASSET_ERROR, event.text(), {.bubbles = true, .cancelable = true}));
}

std::vector<Ref<Asset>> AssetPackage::endLoading() {
    for (const auto& asset : _loading) {
        asset->removeEventListeners(this);
    }
    return std::exchange(_loading, {});
}

} // namespace zorbel::assets
