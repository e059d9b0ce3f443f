// The folders that tests read and write.
#pragma once

#include <filesystem>
#include <string_view>

namespace zorbel::test {

/// The game's data, as the build has made it.
[[nodiscard]] std::filesystem::path builtDataFolder();
[[nodiscard]] std::filesystem::path buildFolder();

/// A new, empty folder that is deleted with all in it when the object goes.
class TemporaryFolder {
public:
    TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;
    ~TemporaryFolder();

    [[nodiscard]] const std::filesystem::path& path() const { return _path; }

private:
    std::filesystem::path _path;
};

/// Writes a file, making the folders above it.
void writeFile(const std::filesystem::path& path, std::string_view content);
/// A file's content; empty when it cannot be read.
[[nodiscard]] std::string readFile(const std::filesystem::path& path);

} // namespace zorbel::test
