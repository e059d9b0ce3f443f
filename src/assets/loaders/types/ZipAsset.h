// An archive whose entries are parsed in memory, each by its extension.
#pragma once

#include "assets/loaders/Asset.h"
#include "platform/movie/ApplicationDomain.h"

#include <map>

namespace zorbel::platform {
class Sound;
class ZipEntryEvent;
class ZipReader;
} // namespace zorbel::platform

namespace zorbel::assets {

/// The content is the archive's reader. An entry that is faulty, or of an unmanaged kind, fails the asset.
class ZipAsset final : public Asset {
public:
    template <class T>
    using ByName = std::map<std::string, T, std::less<>>;
    /// The names under which entries are kept, by their file names. An entry without one goes by its file name.
    using Aliases = ByName<std::string>;

    ZipAsset(std::string_view id, std::string_view url, Aliases aliases = {})
        : Asset(TYPE_ZIP, id, url), _aliasDictionary(std::move(aliases)) {}

    [[nodiscard]] ByName<Content> getAllEntries() const { return _parsedEntries; }
    /// Throws an `ArgumentError` for a name that has not been parsed, as do the lookups of classes.
    [[nodiscard]] const Content& getEntry(std::string_view name) const;
    [[nodiscard]] bool hasEntry(std::string_view name) const { return _parsedEntries.contains(name); }
    [[nodiscard]] ByName<Ref<platform::Sound>> getAllSounds() const;
    /// Every movie and picture has a class domain of its own; for any other entry it is null.
    [[nodiscard]] Ref<platform::ApplicationDomain> getApplicationDomain(std::string_view name) const;
    [[nodiscard]] platform::ApplicationDomain::Definition getDefinition(std::string_view name,
                                                                        std::string_view className) const;

    /// Takes the aliases from the element's `alias` children, `entry` to `ID`.
    void createAliasDictionary(const platform::Xml& element);
    void setAliasDictionary(Aliases aliases) { _aliasDictionary = std::move(aliases); }

private:
    void openLoader() override;
    void closeLoader() override;
    void onLoaded() override;
    void adopt(const Asset& source) override;
    void onReleased() override;

    void onEntry(platform::ZipEntryEvent& entry);
    void onParseError(platform::ErrorEvent& event);
    [[nodiscard]] Content parse(const std::string& name, platform::ZipEntryEvent& entry);

    Ref<platform::ZipReader> _loader;
    ByName<Content> _parsedEntries;
    ByName<Ref<platform::ApplicationDomain>> _appDoms;
    Aliases _aliasDictionary;
};

} // namespace zorbel::assets
