// The child's pictures, and the index of those that are still to be uploaded.
#pragma once

#include "platform/core/Value.h"
#include "platform/storage/File.h"

namespace zorbel::platform {
class Pixels;
}

namespace zorbel::analytics {

/// What fails throws, and an index that cannot be understood is never overwritten.
class Creations {
public:
    /// The folder in the documents that all of the maker's games share.
    [[nodiscard]] static platform::File folder();

    explicit Creations(std::string gameID) : _gameID(std::move(gameID)) {}

    void add(const platform::Pixels& picture);
    /// Passes over what cannot be read, which would otherwise hold up all later pictures for ever.
    [[nodiscard]] std::optional<platform::Bytes> oldest();
    void dropOldest();

private:
    void readIndex();
    /// Null while the index has no list.
    [[nodiscard]] platform::Array* paths();
    [[nodiscard]] std::string freePath() const;

    std::string _gameID;
    /// Null until it is first needed.
    platform::Value _index;
};

} // namespace zorbel::analytics
