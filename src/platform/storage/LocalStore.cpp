/*
 * Keeps one object for each named JSON store, in a map that belongs to the runtime. getLocal
 * checks the name and opens the store on first use, and the constructor reads its file and decides
 * whether it is usable, damaged or closed. Changes to the data stay in memory until flush, which
 * writes only when the serialised text differs from the last one read or written.
 */
#include "platform/storage/LocalStore.h"

#include "platform/core/Json.h"
#include "platform/storage/FileSystem.h"

#include <fmt/core.h>
#include <map>

namespace zorbel::platform {
namespace {

constexpr std::string_view NAME_CHARACTERS = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_-.";

struct OpenStores {
    // The map is destroyed after this body has run, so the stores are still there to flush.
    ~OpenStores() { flush(); }

    void flush() {
        for (const auto& [name, store] : byName) {
            store->flush();
        }
    }

    std::map<std::string, Ref<LocalStore>> byName;
};

} // namespace

LocalStore& LocalStore::getLocal(std::string_view name, FileAccess access) {
    // No slash can pass, so a name stays one part of the path: even ".." only gives
    // "stores/...json".
    if (name.empty() || name.find_first_not_of(NAME_CHARACTERS) != std::string_view::npos) {
        throw ArgumentError(fmt::format("A local store cannot be named [{}]", name));
    }
    auto file = Runtime::current().service<FileSystem>().dataFolder().resolvePath(fmt::format("stores/{}.json", name));
    auto& stores = instance<OpenStores>().byName;
    auto found = stores.find(std::string(name));
    if (found == stores.end()) {
        found = stores.emplace(name, create<LocalStore>(std::move(file))).first;
    }
    // Access is only ever tightened: a later call with the default leaves OwnerOnly in force.
    if (access == FileAccess::OwnerOnly) {
        found->second->_access = access;
    }
    return *found->second;
}

void LocalStore::flushAll() {
    if (auto* const stores = Runtime::current().find<OpenStores>()) {
        stores->flush();
    }
}

LocalStore::LocalStore(File file) : _file(std::move(file)) {
    if (!_file.exists()) {
        return;
    }
    try {
        auto stored = parseJson(_file.readText(limits::STORE_FILE));
        if (!stored.is<Dictionary>()) {
            throw Error("It holds no JSON object");
        }
        _data = std::move(stored);
        // This is the text as toJson gives it, not as the file had it, so a mere difference in
        // layout causes no write.
        _written = toJson(_data);
    } catch (const Error& error) {
        if (keptFromReading(error)) {
            trace(fmt::format("The store {} is left as it is, and is not written in this run: {}", _file.nativePath(),
                              error.what()));
            _closed = true;
        } else {
            trace(fmt::format("The store {} is damaged and starts empty: {}", _file.nativePath(), error.what()));
            _damaged = true;
            flush();
        }
    }
}

bool LocalStore::flush() {
    if (_closed) {
        return false;
    }
    try {
        // This must come before the write: if it throws, the flag stays set, nothing is
        // overwritten, and the next flush tries again.
        if (_damaged) {
            setAside();
        }
        if (auto text = toJson(_data); text != _written) {
            _file.write(text, limits::STORE_FILE, _access);
            _written = std::move(text);
        }
        return true;
    } catch (const Error& error) {
        trace(error.what());
        return false;
    }
}

void LocalStore::clear() {
    _data = Dictionary();
    flush();
}

void LocalStore::setAside() {
    _file.setAside();
    _damaged = false;
}

} // namespace zorbel::platform
