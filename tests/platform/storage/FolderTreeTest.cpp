#include "platform/storage/FolderTree.h"

#include "support/Folders.h"
#include "support/Harness.h"
#include "support/OddFiles.h"

#include <fmt/core.h>
#include <limits>
#include <set>
#include <unistd.h>

namespace zorbel::test {
namespace {

using namespace platform;
using namespace testing;
namespace fs = std::filesystem;

/// Removes each entry that it is shown.
void removeEntry(int folder, const char* name) {
    unlinkat(folder, name, 0);
}

/// Every path below the folder, relative to it, as root sees it.
std::set<std::string> pathsBelow(const fs::path& folder) {
    std::set<std::string> paths;
    // A user who is not root cannot look into what the walk passes over, as root can.
    for (const auto& entry : fs::recursive_directory_iterator(folder, fs::directory_options::skip_permission_denied)) {
        paths.insert(entry.path().lexically_relative(folder));
    }
    return paths;
}

/// An unfinished write of a run that has ended, under a process number that no process has.
std::string unfinished(std::string_view name) {
    return fmt::format("{}.{}-0.part", name, std::numeric_limits<pid_t>::max());
}

/// Where a link to a folder outside takes the place of a folder that is walked, and what the walk then leaves of it.
struct Swap {
    std::string_view name;
    std::function<void(const fs::path& root, const fs::path& outside)> walk;
    std::set<std::string> left;
};

void PrintTo(const Swap& swap, std::ostream* out) {
    *out << swap.name;
}

const Swap SWAPS[] = {
    {"TheRootBeforeItIsRemoved",
     [](const auto& root, const auto& outside) {
         fs::remove_all(root);
         fs::create_directory_symlink(outside, root);
         EXPECT_TRUE(FolderTree::removeAll(root));
         EXPECT_FALSE(fs::is_symlink(root));
     }},
    // As a link put in its place once a removal has found a folder there: whatever told it, the walk opens the root.
    {"TheRootAsTheWalkOpensIt",
     [](const auto& root, const auto& outside) {
         fs::rename(root, root.string() + ".away");
         fs::create_directory_symlink(outside, root);
         EXPECT_FALSE(FolderTree::walk(root, removeEntry, true));
         fs::remove(root);
         fs::rename(root.string() + ".away", root);
     },
     {"a", "sub", "sub/b", "sub/deeper", "sub/deeper/c"}},
    {"AFolderBelowOnceTheOneAboveIsListed",
     [](const auto& root, const auto& outside) {
         EXPECT_TRUE(FolderTree::walk(
             root,
             [&](int folder, const char* name) {
                 if (std::string_view(name) == "a") {
                     fs::rename(root / "sub", root.parent_path() / "sub.away");
                     fs::create_directory_symlink(outside, root / "sub");
                 }
                 removeEntry(folder, name);
             },
             true));
     }},
    // Where the app's own writes go, a link is walked no more than anywhere else.
    {"TheRootOfTheSweepAtAStart",
     [](const auto& root, const auto& outside) {
         const auto data = root.parent_path() / "zorbel";
         fs::create_directories(data);
         fs::create_directory_symlink(outside, data / "documents");
         writeFile(outside / unfinished("keep"), "kept");
         { const Harness harness({.dataFolder = data}); }
         EXPECT_EQ(readFile(outside / unfinished("keep")), "kept");
     },
     {"a", "sub", "sub/b", "sub/deeper", "sub/deeper/c"}},
};

class LinkSwapTest : public TestWithParam<Swap> {};

TEST_P(LinkSwapTest, LeavesTheFolderItLeadsToWholeAndGoesAsALink) {
    const TemporaryFolder scratch;
    const auto root = scratch.path() / "1-0.staging";
    const auto outside = scratch.path() / "outside";
    writeFile(outside / "keep", "kept");
    writeFile(outside / "sub/keep2", "kept");
    writeFile(root / "a", "");
    writeFile(root / "sub/b", "");
    writeFile(root / "sub/deeper/c", "");
    GetParam().walk(root, outside);
    EXPECT_EQ(readFile(outside / "keep"), "kept");
    EXPECT_EQ(readFile(outside / "sub/keep2"), "kept");
    if (fs::exists(root)) {
        EXPECT_EQ(pathsBelow(root), GetParam().left);
    }
}

INSTANTIATE_TEST_SUITE_P(EachPlace, LinkSwapTest, ValuesIn(SWAPS),
                         [](const auto& each) { return std::string(each.param.name); });

/// What may stand in a folder that is walked: `goes` says whether a removal by another user than root takes it, as
/// `rm -rf` does, and `listed` whether all below it can be listed.
struct Oddity {
    std::string_view name;
    std::function<void(const fs::path& path, const fs::path& outside)> make;
    bool goes;
    bool listed;
};

void PrintTo(const Oddity& oddity, std::ostream* out) {
    *out << oddity.name;
}

/// A folder of that mode, holding the paths.
auto folderOfMode(fs::perms mode, std::vector<std::string_view> inside = {}) {
    return [mode, inside](const fs::path& path, const fs::path&) {
        fs::create_directories(path);
        for (const auto name : inside) {
            if (name.ends_with('/')) {
                fs::create_directories(path / name);
            } else {
                writeFile(path / name, "kept");
            }
        }
        fs::permissions(path, mode);
    };
}

constexpr auto READ_WRITE = fs::perms::owner_read | fs::perms::owner_write;

const Oddity ODDITIES[] = {
    {"AFolderThatCanBeListedButNotSearched", folderOfMode(READ_WRITE, {"inside", "folder/"}), false, false},
    {"AReadOnlyFolderThatCannotBeSearched", folderOfMode(fs::perms::owner_read, {"inside"}), false, true},
    {"AnEmptyFolderThatCanBeListedButNotSearched", folderOfMode(READ_WRITE), true, true},
    {"AFolderThatCannotBeOpened", folderOfMode(fs::perms::none, {"inside"}), false, false},
    {"AnEmptyFolderThatCannotBeOpened", folderOfMode(fs::perms::none), true, false},
    {"AFolderThatCanBeSearchedButNotListed", folderOfMode(fs::perms::owner_write | fs::perms::owner_exec, {"inside"}),
     false, false},
    {"ALinkToAFolder",
     [](const fs::path& path, const fs::path& outside) { fs::create_directory_symlink(outside, path); }, true, true},
    {"AFifo", [](const fs::path& path, const fs::path&) { makeFifo(path); }, true, true},
};

/// Below `root`, one oddity in each of two folders, each beside an unfinished write: whichever the walk comes to first,
/// the other is still to be walked after it. Gives the unfinished writes.
std::vector<fs::path> makeTreeWithOddities(const fs::path& root, const Oddity& oddity, const fs::path& outside) {
    const std::vector<fs::path> writes = {
        root / unfinished("top.txt"),
        root / "a" / unfinished("store.json"),
        root / "a/deeper" / unfinished("picture.png"),
        root / "b" / unfinished("store.json"),
        root / "b/deeper" / unfinished("picture.png"),
    };
    for (const auto& write : writes) {
        writeFile(write, "half");
    }
    writeFile(root / "kept.txt", "kept");
    oddity.make(root / "a/odd", outside);
    oddity.make(root / "b/odd", outside);
    return writes;
}

class FolderOddityTest : public TestWithParam<Oddity> {};

TEST_P(FolderOddityTest, NeitherStopsTheSweepOfUnfinishedWritesNorARemoval) {
    const TemporaryFolder scratch;
    const auto outside = scratch.path() / "outside";
    writeFile(outside / unfinished("keep"), "kept");
    const auto data = scratch.path() / "zorbel";
    const auto documents = data / "documents";
    const auto writes = makeTreeWithOddities(documents, GetParam(), outside);
    {
        const WithoutRootRights asAnotherUser;
        EXPECT_EQ(FolderTree::walk(documents, [](int, const char*) {}), GetParam().listed);
        const Harness harness({.dataFolder = data});
    }
    for (const auto& write : writes) {
        EXPECT_FALSE(fs::exists(write)) << write;
    }
    EXPECT_EQ(readFile(documents / "kept.txt"), "kept");

    const auto stage = data / "temp/1-0.staging";
    std::ignore = makeTreeWithOddities(stage, GetParam(), outside);
    {
        const WithoutRootRights asAnotherUser;
        EXPECT_EQ(FolderTree::removeAll(stage), GetParam().goes);
    }
    if (GetParam().goes) {
        EXPECT_FALSE(fs::exists(stage));
    } else {
        std::set<std::string> left;
        for (const auto& path : pathsBelow(stage)) {
            if (!path.starts_with("a/odd/") && !path.starts_with("b/odd/")) {
                left.insert(path);
            }
        }
        EXPECT_THAT(left, ElementsAre("a", "a/odd", "b", "b/odd"));
    }
    EXPECT_EQ(readFile(outside / unfinished("keep")), "kept");
}

INSTANTIATE_TEST_SUITE_P(EachOddity, FolderOddityTest, ValuesIn(ODDITIES),
                         [](const auto& each) { return std::string(each.param.name); });

} // namespace
} // namespace zorbel::test
