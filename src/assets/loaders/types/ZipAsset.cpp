/*
 * Reads an archive and keeps the parsed content of its entries in memory. The reader reports the
 * entries to onEntry, which settles the name, has parse build the content by extension and stores
 * it; the lookups read that map. A movie or picture also leaves a class domain under the same
 * name. Aliases must be set before loading starts.
 */
#include "assets/loaders/types/ZipAsset.h"

#include "foundation/logging/Logger.h"
#include "platform/audio/Sound.h"
#include "platform/codec/Zip.h"
#include "platform/movie/Loader.h"

#include <algorithm>

namespace zorbel::assets {

using namespace platform;

namespace {

// An extension listed here is sent to decodeContent; one that parse handles nowhere else is
// refused.
constexpr std::array<std::string_view, 6> DISPLAY_EXTENSIONS{"jpg", "jpeg", "png", "gif", "swf", "movie"};

} // namespace

const Content& ZipAsset::getEntry(std::string_view name) const {
    const auto found = _parsedEntries.find(name);
    if (found == _parsedEntries.end()) {
        throw ArgumentError(fmt::format("Entry name: [{}] does not exist or wasn't yet parsed.", name));
    }
    return found->second;
}

ZipAsset::ByName<Ref<Sound>> ZipAsset::getAllSounds() const {
    ByName<Ref<Sound>> sounds;
    for (const auto& [name, content] : _parsedEntries) {
        if (auto sound = objectOf<Sound>(content)) {
            sounds.emplace(name, std::move(sound));
        }
    }
    return sounds;
}

Ref<ApplicationDomain> ZipAsset::getApplicationDomain(std::string_view name) const {
    // The lookup with at finds its key because parse stores the domain before a display object can
    // enter _parsedEntries.
    return objectOf<DisplayObject>(getEntry(name)) ? _appDoms.at(std::string(name)) : nullptr;
}

ApplicationDomain::Definition ZipAsset::getDefinition(std::string_view name, std::string_view className) const {
    const auto domain = getApplicationDomain(name);
    if (!domain) {
        throw Error(fmt::format("Entry name: [{}] has no classes.", name));
    }
    return domain->getDefinition(className);
}

void ZipAsset::createAliasDictionary(const Xml& element) {
    // Earlier aliases are dropped even when the element has none, and of two aliases for one entry
    // the last wins.
    _aliasDictionary.clear();
    for (const auto& alias : element.children("alias")) {
        _aliasDictionary[alias.attribute("entry")] = alias.attribute("ID");
    }
}

void ZipAsset::openLoader() {
    foundation::LogFactory::getLogger("Asset")->info("Started loading zip asset[{}]", id());
    _loader = create<ZipReader>();
    addListeners(_loader);
    // The listeners are added before the load, so that no entry or error is missed.
    _loader->addEventListener(ZipEntryEvent::ENTRY, this, &ZipAsset::onEntry);
    _loader->addEventListener(ZipReader::PARSE_ERROR, this, &ZipAsset::onParseError);
    _loader->load(URLRequest(url()), limits::PACK_DOWNLOAD);
}

void ZipAsset::closeLoader() {
    if (const auto loader = std::exchange(_loader, nullptr)) {
        loader->close();
    }
}

void ZipAsset::onLoaded() {
    foundation::LogFactory::getLogger("Asset")->info("Finished loading zip asset[{}]", id());
    // The reader is shared with the content and not moved out, unlike the loader in SoundAsset.
    complete(_loader);
}

void ZipAsset::adopt(const Asset& source) {
    if (const auto* archive = dynamic_cast<const ZipAsset*>(&source)) {
        _parsedEntries = archive->_parsedEntries;
        _appDoms = archive->_appDoms;
        _aliasDictionary = archive->_aliasDictionary;
    }
}

void ZipAsset::onReleased() {
    _parsedEntries.clear();
    _appDoms.clear();
    _aliasDictionary.clear();
}

void ZipAsset::onEntry(ZipEntryEvent& entry) {
    // With an alias from "img/a.png" to "logo", the entry is kept as "logo" and can no longer be
    // found by its file name.
    const auto alias = _aliasDictionary.find(entry.name());
    const auto name = alias == _aliasDictionary.end() ? entry.name() : alias->second;
    // Entries without data, such as folders, are passed over. When two entries end up with one
    // name, the first is kept.
    if (entry.bytes().empty() || hasEntry(name)) {
        return;
    }
    try {
        _parsedEntries.emplace(name, parse(name, entry));
    } catch (const Error& error) {
        // The file name is reported here, not the alias, so that the faulty entry can be found in
        // the archive.
        fail(fmt::format("{}, entry {}: {}", url(), entry.name(), error.what()));
    }
}

void ZipAsset::onParseError(ErrorEvent& event) {
    fail(url() + ": " + event.text());
}

Content ZipAsset::parse(const std::string& name, ZipEntryEvent& entry) {
    // The limit and the extension come from the file name, since an alias such as "logo" may have
    // no extension.
    if (entry.bytes().size() > limitOf(entry.name())) {
        throw Error("It is too large");
    }
    const auto extension = extensionOf(entry.name());
    if (extension == "txt") {
        return std::string(asText(entry.bytes()));
    }
    if (extension == "xml") {
        return Xml::parse(asText(entry.bytes()));
    }
    if (extension == "mp3") {
        auto sound = create<Sound>();
        // The bytes are moved out, so the entry must not be read after this.
        sound->loadBytes(std::move(entry.bytes()), name);
        return sound;
    }
    if (std::ranges::find(DISPLAY_EXTENSIONS, extension) == DISPLAY_EXTENSIONS.end()) {
        throw ArgumentError("Unmanaged extension: " + extension);
    }
    // The domain is stored under the final name, alias included, which is the key that
    // getApplicationDomain uses.
    const auto& domain = _appDoms[name] = create<ApplicationDomain>(ApplicationDomain::currentDomain());
    return decodeContent(entry.bytes(), *domain).root;
}

} // namespace zorbel::assets
