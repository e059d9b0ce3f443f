/*
 * Reads the pack list from XML, composes each pack's address and records installation as marker
 * files. The registry holds no installed state: isInstalled looks at the disk on each call.
 */
#include "assets/loaders/download/ExtensionPacks.h"

#include "foundation/settings/Settings.h"
#include "platform/core/Text.h"
#include "platform/storage/File.h"

namespace zorbel::assets {

using namespace platform;

namespace {

std::vector<std::string> commaList(std::string_view text) {
    return text.empty() ? std::vector<std::string>() : split(text, ",");
}

} // namespace

// A path with a colon counts as a whole URL. Otherwise "packs" and "packs/" both turn "a.zip" into
// "packs/a.zip", and an empty address leaves the path as it is.
std::string ExtensionPack::url() const {
    const auto& address = foundation::Settings::current().packsAddress;
    if (contains(path, ":")) {
        return path;
    }
    return address.empty() || address.ends_with('/') ? address + path : address + "/" + path;
}

// Id "de_core" with version "3" gives "de_core3.lock", so a marker of version 2 does not count for
// version 3.
File ExtensionPack::marker() const {
    return File::applicationStorageDirectory().resolvePath(id + version + std::string(MARKER_EXTENSION));
}

bool ExtensionPack::isInstalled() const {
    return marker().exists();
}

void ExtensionPack::markInstalled() const {
    marker().write(std::string_view());
}

void ExtensionPack::markNotInstalled() const {
    marker().deleteFile();
}

ExtensionRegistry ExtensionRegistry::parse(const Xml& element) {
    ExtensionRegistry registry{commaList(element.attribute("availableLanguageList")),
                               commaList(element.attribute("defaultExtensionPackSuffixes")),
                               {}};
    for (const auto& pack : element.children("extensionPack")) {
        // The values follow the field order of ExtensionPack. When an id occurs twice, the last
        // element wins.
        registry.packs[pack.attribute("id")] = {pack.attribute("id"), pack.attribute("lang"), pack.attribute("type"),
                                                pack.attribute("path"), pack.attribute("version")};
    }
    return registry;
}

const ExtensionPack* ExtensionRegistry::find(std::string_view packId) const {
    const auto found = packs.find(packId);
    // Points into the map, so it is valid only as long as that entry.
    return found == packs.end() ? nullptr : &found->second;
}

bool ExtensionRegistry::isInstalled(std::string_view packId) const {
    const auto* pack = find(packId);
    return pack && pack->isInstalled();
}

} // namespace zorbel::assets
