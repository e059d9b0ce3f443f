#include "platform/storage/Descriptor.h"
#include "platform/storage/Stage.h"

#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace zorbel::platform::stage {

namespace fs = std::filesystem;

File partBeside(const File& destination, const File& stage) {
    return destination.parent().resolvePath(fmt::format(".copy.{}.part", fs::path(stage.nativePath()).stem().string()));
}

namespace {

/// What a file is copied in, from one file system to another, at a time.
constexpr std::size_t COPIED_AT_ONCE = std::size_t{1} << 20U;

/// Copies the file, or the link itself, to the part file and renames that over the destination: whenever the process
/// dies, the destination is as it was or the whole copy. The source stays.
void copyAcross(const File& from, const File& to, const File& part, bool durable) {
    struct stat status {};
    if (lstat(from.nativePath().c_str(), &status) != 0) {
        fail(to.nativePath());
    }
    unlink(part.nativePath().c_str()); // what a killed run left
    try {
        if (S_ISLNK(status.st_mode)) {
            std::error_code error;
            const auto target = fs::read_symlink(from.nativePath(), error);
            if (!error) {
                fs::create_symlink(target, part.nativePath(), error);
            }
            if (error) {
                fail(to.nativePath(), error.value());
            }
        } else {
            const Descriptor in(from.nativePath());
            const Descriptor out(part.nativePath(), O_WRONLY | O_CREAT | O_EXCL, status.st_mode & 07777U);
            Bytes piece;
            while (in.read(piece, COPIED_AT_ONCE) > 0) {
                out.write(piece);
                piece.clear();
            }
            if (durable) {
                out.sync();
            }
        }
        if (rename(part.nativePath().c_str(), to.nativePath().c_str()) != 0) {
            fail(to.nativePath());
        }
    } catch (...) {
        unlink(part.nativePath().c_str());
        throw;
    }
    if (durable) {
        // The copy must be there before the next step counts on it: the undo on the copy of a replaced file, say.
        syncFolder(to.parent());
    }
}

/// Whether the two hold the same: files of the same bytes, or links to the same place. When that cannot be told, not.
bool sameContent(const File& one, const File& other) {
    struct stat first {};
    struct stat second {};
    if (lstat(one.nativePath().c_str(), &first) != 0 || lstat(other.nativePath().c_str(), &second) != 0 ||
        (first.st_mode & S_IFMT) != (second.st_mode & S_IFMT)) {
        return false;
    }
    if (S_ISLNK(first.st_mode)) {
        std::error_code error;
        std::error_code otherError;
        const auto target = fs::read_symlink(one.nativePath(), error);
        return target == fs::read_symlink(other.nativePath(), otherError) && !error && !otherError;
    }
    if (!S_ISREG(first.st_mode) || first.st_size != second.st_size) {
        return false;
    }
    try {
        const Descriptor in(one.nativePath());
        const Descriptor out(other.nativePath());
        for (Bytes piece, otherPiece; in.read(piece, COPIED_AT_ONCE) > 0; piece.clear(), otherPiece.clear()) {
            if (out.read(otherPiece, piece.size()) != piece.size() || piece != otherPiece) {
                return false;
            }
        }
        return true;
    } catch (const IOError&) {
        return false;
    }
}

} // namespace

void move(const File& from, const File& to, const File& stage, bool durable) {
    if (rename(from.nativePath().c_str(), to.nativePath().c_str()) == 0) {
        return;
    }
    if (errno != EXDEV) {
        fail(to.nativePath());
    }
    copyAcross(from, to, partBeside(to, stage), durable);
}

void putBack(const File& old, const File& place, const File& stage, bool durable) {
    if (rename(old.nativePath().c_str(), place.nativePath().c_str()) == 0) {
        return;
    }
    if (errno != EXDEV) {
        fail(place.nativePath());
    }
    if (!sameContent(old, place)) {
        copyAcross(old, place, partBeside(place, stage), durable);
    }
    unlink(old.nativePath().c_str()); // should it stay, the next try finds the place as it holds it
}

} // namespace zorbel::platform::stage
