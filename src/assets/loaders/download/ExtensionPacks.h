// The language packs that the global logic file offers, and which of them are installed.
#pragma once

#include "platform/core/Xml.h"
#include "platform/storage/File.h"

#include <map>

namespace zorbel::assets {

struct ExtensionPack {
    static constexpr std::string_view MARKER_EXTENSION = ".lock";
    /// Below application storage, each language has the folder of its code in here. A pack writes only into its own.
    static constexpr std::string_view LANGUAGE_FOLDERS = "assets/locale/";

    /// The language code followed by "_intro" or "_core".
    std::string id;
    std::string lang;
    std::string type;
    /// Where the archive lies: relative to the settings' `packsAddress`, or a whole URL.
    std::string path;
    std::string version;

    [[nodiscard]] std::string url() const;
    /// The empty file in application storage whose name is the id, the version and `MARKER_EXTENSION`.
    [[nodiscard]] platform::File marker() const;
    /// Whether the marker file of this very version exists in application storage.
    [[nodiscard]] bool isInstalled() const;
    /// Writes the marker file. Throws an `Error` when it cannot.
    void markInstalled() const;
    /// Deletes the marker file, so that the pack is downloaded again.
    void markNotInstalled() const;
};

/// By pack id.
using ExtensionPacks = std::map<std::string, ExtensionPack, std::less<>>;

/// What an `availableExtensionPacks` element says.
struct ExtensionRegistry {
    std::vector<std::string> availableLanguageList;
    /// The ids of the packs that count as installed without a download.
    std::vector<std::string> defaultExtensionPackSuffixes;
    ExtensionPacks packs;

    static ExtensionRegistry parse(const platform::Xml& element);

    /// Null when the id is unknown.
    [[nodiscard]] const ExtensionPack* find(std::string_view packId) const;
    [[nodiscard]] bool isInstalled(std::string_view packId) const;
};

} // namespace zorbel::assets
