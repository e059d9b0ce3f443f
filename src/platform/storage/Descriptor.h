// An open file, for the platform's own use.
#pragma once

#include "platform/storage/File.h"

namespace zorbel::platform {

/// Closes the file when it goes. What fails throws an `IOError` that names the file.
/// What is no plain file is refused without waiting, as `IOError::Reason::NotAFile`: opening a FIFO, say, would block
/// until its other end is opened. Only `O_DIRECTORY` opens a folder.
class Descriptor {
public:
    /// The flags and the mode are those of `open`.
    Descriptor(std::string path, int flags, unsigned mode = 0666);
    /// Opens a file to read it.
    explicit Descriptor(std::string path);
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor();

    [[nodiscard]] std::size_t size() const;
    /// Appends up to `count` bytes; fewer only at the end of the file.
    std::size_t read(Bytes& into, std::size_t count) const;
    /// The last byte of a file that is open for reading and is not empty.
    [[nodiscard]] std::byte lastByte() const;
    void write(ByteView bytes) const;
    /// Writes at the end of a file opened with `O_APPEND`. One that fails takes back what part of it was written, so
    /// the file is as it was before: a full disk must not leave a record cut short for the next one to join.
    void append(ByteView bytes) const;
    void sync() const;

private:
    std::string _path;
    int _number;
};

} // namespace zorbel::platform
