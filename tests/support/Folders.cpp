#include "support/Folders.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace zorbel::test {

std::filesystem::path builtDataFolder() {
    return ZORBEL_DATA_DIR;
}

std::filesystem::path buildFolder() {
    return ZORBEL_BUILD_DIR;
}

TemporaryFolder::TemporaryFolder() {
    std::string name = std::filesystem::temp_directory_path() / "zorbel-test-XXXXXX";
    if (!mkdtemp(name.data())) {
        throw std::runtime_error("Cannot make " + name);
    }
    _path = name;
}

TemporaryFolder::~TemporaryFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(_path, ignored);
}

void writeFile(const std::filesystem::path& path, std::string_view content) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << content;
}

std::string readFile(const std::filesystem::path& path) {
    std::ostringstream content;
    content << std::ifstream(path, std::ios::binary).rdbuf();
    return content.str();
}

} // namespace zorbel::test
