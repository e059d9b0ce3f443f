// The manager's packages: reading them from XML, keeping them by id, and looking their assets up.
#include "assets/loaders/download/ZipDownloadAsset.h"
#include "assets/loaders/manager/AssetManager.h"
#include "assets/loaders/types/SoundAsset.h"
#include "assets/loaders/types/SwfAsset.h"
#include "assets/loaders/types/TextAsset.h"
#include "assets/loaders/types/ZipAsset.h"
#include "foundation/logging/Logger.h"
#include "platform/audio/Sound.h"
#include "platform/core/Text.h"
#include "platform/display/MovieClip.h"

#include <algorithm>

namespace zorbel::assets {

using namespace platform;

namespace {

auto logger() {
    return foundation::LogFactory::getLogger(AssetManager::LOGGER_NAME);
}

// The match is exact, so a caller that wants to ignore case has to lower the text first, as
// parseAsset does.
bool isAnyOf(std::string_view text, std::initializer_list<std::string_view> choices) {
    return std::ranges::find(choices, text) != choices.end();
}

// The type and the flags are compared in lower case, while name and path are taken as they stand.
// A type outside the list throws, which ends the walk in parseAndRegisterPackages.
Ref<Asset> parseAsset(const Xml& element) {
    const auto& name = element.attribute("name");
    const auto& path = element.attribute("path");
    const auto lowered = [&](std::string_view attribute) { return toLowerCase(element.attribute(attribute)); };
    const auto type = lowered("type");
    if (type == "swf") {
        return create<SwfAsset>(name, path, isAnyOf(lowered("stopAtLoadComplete"), {"true", "1", "yes"}));
    }
    if (type == "text") {
        return create<TextAsset>(name, path);
    }
    if (type == "xml") {
        return create<XmlAsset>(name, path);
    }
    if (type == "sound") {
        // Either attribute turns streaming on. "yes" does not count here, though it does for
        // stopAtLoadComplete.
        const auto isSet = [&](std::string_view attribute) { return isAnyOf(lowered(attribute), {"true", "1"}); };
        return create<SoundAsset>(name, path, isSet("isStream") || isSet("streaming"));
    }
    if (type == "font") {
        return create<FontAsset>(name, path);
    }
    if (type == "zip") {
        auto archive = create<ZipAsset>(name, path);
        // The aliases have to be in place before the archive loads, because each entry's name is
        // settled as the entry arrives.
        archive->createAliasDictionary(element);
        return archive;
    }
    if (type == "zipdownload") {
        return create<ZipDownloadAsset>(name, path);
    }
    throw Error("Unknown asset type");
}

void logWrongKind(std::string_view name, std::string_view packageId, std::string_view kind) {
    logger()->debug("The supplied asset [{}][{}] content is not {}!", packageId, name, kind);
}

/// The content when it is a T; else an empty T and a line in the log.
template <class T>
T contentAs(const Content& content, std::string_view name, std::string_view packageId, std::string_view kind) {
    if (const auto* wanted = std::get_if<T>(&content)) {
        return *wanted;
    }
    logWrongKind(name, packageId, kind);
    return {};
}

template <class T>
Ref<T> objectAs(const Content& content, std::string_view name, std::string_view packageId, std::string_view kind) {
    // A missing asset reaches this point as empty content, so it is logged here as the wrong kind
    // too, after getAsset has logged it as not found.
    auto wanted = objectOf<T>(content);
    if (!wanted) {
        logWrongKind(name, packageId, kind);
    }
    return wanted;
}

} // namespace

std::vector<Xml> AssetManager::parseAssetXML(const Xml& root) {
    return root.children("package");
}

Ref<Asset> AssetManager::createAssetFromFilename(std::string_view id, std::string_view fileName) {
    trace(fileName);
    // Everything from the last CACHE_BUSTER on is cut off before the extension is read. Without
    // one, rfind gives npos and substr keeps the whole name. The asset still gets the full
    // fileName as its address.
    const auto extension = extensionOf(fileName.substr(0, fileName.rfind(CACHE_BUSTER)));
    // Pictures and movies share one asset type. The false leaves a movie's clips playing once it
    // has loaded.
    if (isAnyOf(extension, {"movie", "swf", "jpg", "jpeg", "png", "bmp"})) {
        return create<SwfAsset>(id, fileName, false);
    }
    if (extension == "xml") {
        return create<XmlAsset>(id, fileName);
    }
    if (isAnyOf(extension, {"txt", "css"})) {
        return create<TextAsset>(id, fileName);
    }
    if (extension == "mp3") {
        return create<SoundAsset>(id, fileName);
    }
    if (extension == "zip") {
        return create<ZipAsset>(id, fileName);
    }
    throw Error("Extension of file is not supported!");
}

// Walks the tree depth first and registers each package before its children. Ids are chained with
// dots: a package "icons" inside "ui" becomes "ui.icons". An element that is not a package gets no
// id of its own: its assets go to the given parent, and its packages are registered without a
// parent.
void AssetManager::parseAndRegisterPackages(const Xml& element, const Ref<AssetPackage>& parent) {
    Ref<AssetPackage> package;
    if (element.name() == "package") {
        const auto& name = element.attribute("name");
        package = create<AssetPackage>(parent ? parent->id() + "." + name : name, element.attribute("type"));
        // Without a locale, a locale package is skipped with its whole subtree, so none of its
        // assets or inner packages are read.
        if (package->type() == AssetPackage::TYPE_LOCALE && _locale.empty()) {
            return;
        }
        registerPackage(package); // first, so that a refused twin does not stay in the tree
        package->setParent(parent);
    }
    const auto* const onlyElements = "Only [package] and [asset] nodes are allowed";
    // By now the package is registered, so a throw from here on leaves it and its earlier siblings
    // in the registry.
    if (!element.text().empty()) {
        throw Error(onlyElements);
    }
    for (const auto& child : element.children()) {
        if (child.name() == "package") {
            parseAndRegisterPackages(child, package);
        } else if (child.name() == "asset") {
            // An asset with no package around it and no parent given throws an ArgumentError
            // through required.
            required(package ? package : parent).addChild(parseAsset(child));
        } else {
            throw Error(onlyElements);
        }
    }
}

void AssetManager::registerPackage(const Ref<AssetPackage>& package) {
    // try_emplace leaves the first package untouched when the id is taken, so a duplicate is
    // refused and never replaces it. A null package throws before the map is reached.
    if (!_registredPackages.try_emplace(required(package).id(), package).second) {
        throw ArgumentError("Package with ID: [" + package->id() + "] already registred.");
    }
}

void AssetManager::unregisterPackage(const Ref<AssetPackage>& package) {
    // The entry goes by id, and an id that is not registered changes nothing.
    _registredPackages.erase(required(package).id());
}

// The order matters: the assets are listed while the tree is still whole, withdrawn from loading,
// and only then is the tree unregistered and destroyed.
void AssetManager::removePackage(const Ref<AssetPackage>& package) {
    // The caller may have passed a reference that lives in the registry itself. Holding another
    // one keeps the package alive after unregisterTree erases that entry.
    const auto pinned = refTo(&required(package));
    const auto assets = pinned->getAllAssets();
    const bool wasInUse = withdraw(assets);
    unregisterTree(pinned);
    pinned->destroy();
    for (const auto& asset : assets) {
        const auto entry = _cacheByPath.find(asset->composedUrl());
        // A cached asset whose count is 2 or more stays in the cache; at 1 or below its entry is
        // dropped.
        if (entry != _cacheByPath.end() && entry->second->referenceCount() <= 1) {
            _cacheByPath.erase(entry);
        }
    }
    // The queue moves on last, when the registry and the cache no longer hold what was removed.
    if (wasInUse) {
        next();
    }
}

Ref<AssetPackage> AssetManager::getPackage(std::string_view packageId) const {
    const auto found = _registredPackages.find(packageId);
    return found == _registredPackages.end() ? nullptr : found->second;
}

Ref<Asset> AssetManager::getAsset(std::string_view name, std::string_view packageId) const {
    const auto package = getPackage(packageId);
    // An unknown package and an unknown asset both end as null with the same line in the log.
    auto asset = package ? package->getAsset(name) : nullptr;
    if (!asset) {
        logger()->debug("searched asset [{}][{}] was not found!", packageId, name);
    }
    return asset;
}

Content AssetManager::getContent(std::string_view name, std::string_view packageId) const {
    const auto asset = getAsset(name, packageId);
    if (!asset) {
        return {};
    }
    // An empty string counts as no content, so a text file with nothing in it gives the same
    // result as an asset whose content is unset.
    if (asset->content() == Content() || asset->content() == Content(std::string())) {
        logger()->debug("Searched asset [{}][{}] exists, but has no content!", packageId, name);
        return {};
    }
    return asset->content();
}

Xml AssetManager::getXML(std::string_view name, std::string_view packageId) const {
    return contentAs<Xml>(getContent(name, packageId), name, packageId, "an XML");
}

std::optional<std::string> AssetManager::getText(std::string_view name, std::string_view packageId) const {
    auto text = contentAs<std::string>(getContent(name, packageId), name, packageId, "a text");
    // A missing asset, content of another kind and an empty text all become nullopt; only the log
    // tells them apart. A text of blanks is still returned.
    return text.empty() ? std::nullopt : std::optional(std::move(text));
}

Ref<Sound> AssetManager::getSound(std::string_view name, std::string_view packageId) const {
    return objectAs<Sound>(getContent(name, packageId), name, packageId, "a Sound");
}

Ref<MovieClip> AssetManager::getMC(std::string_view name, std::string_view packageId) const {
    return objectAs<MovieClip>(getContent(name, packageId), name, packageId, "a MovieClip");
}

Ref<ApplicationDomain> AssetManager::getAppDom(std::string_view name, std::string_view packageId) const {
    // The cast gives null for a missing asset as well as for one of another type, so a missing
    // asset is logged twice.
    const auto movie = refCast<SwfAsset>(getAsset(name, packageId));
    if (!movie) {
        logger()->debug("Supplied asset [{}][{}] is not a SWFAsset!", packageId, name);
        return nullptr;
    }
    if (!movie->applicationDomain()) {
        logger()->debug("Application Domain for asset [{}][{}] is null!", packageId, name);
    }
    return movie->applicationDomain();
}

// Turns a null package into an ArgumentError at the point of use. The reference is good only while
// some Ref holds the package.
AssetPackage& AssetManager::required(const Ref<AssetPackage>& package) {
    if (!package) {
        throw ArgumentError("Package can't be NULL");
    }
    return *package;
}

// Takes the package and then everything below it out of the registry. The links between parents
// and children are left alone, which is what lets the recursion find the inner packages.
void AssetManager::unregisterTree(const Ref<AssetPackage>& package) {
    unregisterPackage(package);
    for (const auto& inner : package->getSubPackages()) {
        unregisterTree(inner);
    }
}

} // namespace zorbel::assets
