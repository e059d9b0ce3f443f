/*
 * Lays out the folders of staged installs for tests, reads them back as text, and starts the app
 * on them. The journal's bytes are built in memory and then written into a stage, and the killed
 * commit puts such a journal beside the files that its steps name. The snapshot turns a tree into
 * a sorted map, so that two states can be compared with one equality check.
 */
#include "support/Stages.h"

#include "support/Folders.h"

#include <fmt/core.h>
#include <gtest/gtest.h>
#include <optional>

namespace zorbel::test {

namespace fs = std::filesystem;

std::map<std::string, std::string> snapshot(const fs::path& folder, const fs::path& skipped) {
    std::map<std::string, std::string> entries;
    // What the test itself may not look into, as a user who is not root, is shown as such, and the same each time.
    for (auto entry = fs::recursive_directory_iterator(folder, fs::directory_options::skip_permission_denied);
         entry != fs::recursive_directory_iterator(); ++entry) {
        const auto path = entry->path().lexically_relative(folder).string();
        // The status is that of the link itself, and a failure lands in this code instead of an
        // exception, so one unreadable entry does not end the walk.
        std::error_code unknown;
        const auto status = entry->symlink_status(unknown);
        if (entry->path() == skipped) {
            // A skipped folder gets no entry of its own and is not entered, so it may change
            // freely between two snapshots.
            entry.disable_recursion_pending();
        } else if (unknown) {
            entries[path] = "(not to be looked at)";
        } else if (fs::is_symlink(status)) {
            entries[path] = "(link to " + fs::read_symlink(entry->path()).string() + ")";
        } else if (fs::is_directory(status)) {
            entries[path] = fmt::format("(folder {:o})", static_cast<unsigned>(status.permissions()));
        } else if (!fs::is_regular_file(status)) {
            entries[path] = "(other)";
        } else {
            entries[path] = readFileInShort(entry->path());
        }
    }
    return entries;
}

std::string journal(std::initializer_list<std::string_view> steps) {
    std::string text;
    for (const auto step : steps) {
        // Each step ends in a zero byte, the last one too: "Ra" and "Ab" give the six bytes R, a,
        // 0, A, b, 0.
        text.append(step).push_back('\0');
    }
    return text;
}

void writeJournal(const fs::path& stage, std::string_view content) {
    writeFile(stage / "journal", content);
}

void killedAfterItsSteps(const fs::path& data, std::string_view stage) {
    const auto folder = data / "temp" / stage;
    writeJournal(folder, journal({"Rstorage/assets/a.txt", "Astorage/assets/b.txt"}));
    writeFile(folder / "old/storage/assets/a.txt", "the replaced file");
    writeFile(data / "storage/assets/a.txt", "its replacement");
    writeFile(data / "storage/assets/b.txt", "an added file");
}

std::unique_ptr<Harness> start(const fs::path& data, bool asAnotherUser) {
    std::optional<WithoutRootRights> withoutRights;
    // The optional lives until the function returns, so the rights are back for the caller's own
    // checks.
    if (asAnotherUser) {
        withoutRights.emplace();
    }
    std::unique_ptr<Harness> harness;
    // A throw is recorded as a test failure and the function goes on, so the caller may then get a
    // null pointer.
    EXPECT_NO_THROW(harness = std::make_unique<Harness>(Harness::Options{.dataFolder = data}));
    return harness;
}

} // namespace zorbel::test
