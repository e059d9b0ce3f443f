// Named values that last from one run to the next.
#pragma once

#include "platform/core/Value.h"
#include "platform/storage/File.h"

namespace zorbel::platform {

/// A store is a JSON file, so it keeps null, truth values, numbers, texts, arrays and dictionaries.
/// One whose content is not understood is set aside, never overwritten, and the store starts empty. One that the file
/// system will not let the app read is left as it is, and the store starts empty and is not written in this run.
/// Every open store is also flushed when the app is deactivated and when it ends.
class LocalStore {
public:
    /// The same object for the same name, until the runtime closes. A name is made of letters, digits, "_", "-" and
    /// "."; any other throws an `ArgumentError`. Once asked for, `OwnerOnly` holds for every later write.
    static LocalStore& getLocal(std::string_view name, FileAccess access = FileAccess::Default);
    static void flushAll();

    LocalStore(const LocalStore&) = delete;
    LocalStore& operator=(const LocalStore&) = delete;

    /// A dictionary: `store.data()["lang"] = "ro"` writes, `store.data().get("lang")` reads.
    [[nodiscard]] Value& data() { return _data; }
    [[nodiscard]] const File& file() const { return _file; }

    /// Writes the data if it has changed. A failure is traced and gives false; the data stays for the next flush.
    /// A store that could not be read gives false at once.
    bool flush();
    /// Empties the store, on the disk too.
    void clear();

private:
    friend struct Factory;
    explicit LocalStore(File file);

    void setAside();

    File _file;
    FileAccess _access = FileAccess::Default;
    Value _data = Dictionary();
    std::string _written = "{}";
    bool _damaged = false;
    bool _closed = false;
};

} // namespace zorbel::platform
