#include "platform/storage/FileSystem.h"

#include "platform/core/Limits.h"
#include "platform/storage/LocalStore.h"
#include "support/Folders.h"
#include "support/Harness.h"
#include "support/OddFiles.h"

#include <array>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <fmt/core.h>
#include <map>
#include <pwd.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <tuple>
#include <unistd.h>

namespace zorbel::test {
namespace {

using namespace platform;
using namespace testing;
namespace fs = std::filesystem;

Ref<FileSystem> openDataFolder(const fs::path& folder) {
    return create<FileSystem>(FileSystem::Options{.appFolder = folder, .dataFolder = folder});
}

/// An account that owns no file here.
constexpr uid_t NOBODY = 65534;
/// One that the user database does not know.
constexpr uid_t STRANGER = 54321;

/// Sets an environment variable, or unsets it, for as long as it lives.
class Variable {
public:
    Variable(const char* name, const std::optional<std::string>& value) : _name(name) {
        if (const char* const old = std::getenv(name)) {
            _old = old;
        }
        set(value);
    }
    Variable(const Variable&) = delete;
    Variable& operator=(const Variable&) = delete;
    ~Variable() { set(_old); }

private:
    void set(const std::optional<std::string>& value) const {
        if (value) {
            setenv(_name, value->c_str(), 1);
        } else {
            unsetenv(_name);
        }
    }

    const char* _name;
    std::optional<std::string> _old;
};

auto refusedBecause(const fs::path& folder, const std::string& reason) {
    return ThrowsMessage<IOError>(StrEq(fmt::format("Cannot use the data folder {}: {}", folder.string(), reason)));
}

TEST(FileSystemTest, ADataFolderThatCannotBeWrittenIsRefusedWithItsNameAndTheReason) {
    const Harness harness;
    const TemporaryFolder scratch;
    const auto file = scratch.path() / "file";
    writeFile(file, "kept");
    const auto fresh = scratch.path() / "fresh";
    const auto used = scratch.path() / "used";
    const auto fileAsStores = scratch.path() / "file-as-stores";
    const auto homeReadOnly = scratch.path() / "home-read-only";
    fs::create_directories(fresh);
    writeFile(used / "lock", "");
    writeFile(fileAsStores / "stores", "kept");
    fs::create_directories(homeReadOnly / "home");
    const ReadOnly freshIsReadOnly(fresh);
    const ReadOnly usedIsReadOnly(used);
    const ReadOnly homeIsReadOnly(homeReadOnly / "home");
    // The lock file that an earlier version left can still be written, but no other file can be made beside it.
    fs::permissions(used / "lock", fs::perms::owner_write, fs::perm_options::add);

    std::string deep = scratch.path();
    while (deep.size() <= PATH_MAX) {
        deep += "/" + std::string(200, 'd');
    }
    const std::pair<fs::path, std::string> cases[] = {
        {file, "Not a directory"},
        {file / "zorbel", "Not a directory"},
        {scratch.path() / std::string(NAME_MAX + 1, 'n'), "File name too long"},
        {deep, fmt::format("Its path is longer than {} bytes: the files that the app keeps below it would pass the "
                           "system's limit on a path",
                           PATH_MAX - 1 - limits::BELOW_DATA_FOLDER)},
        {fresh, "Permission denied"},
        {used, "Permission denied"},
        {fileAsStores, (fileAsStores / "stores: Not a directory").string()},
        {homeReadOnly, (homeReadOnly / "home: Permission denied").string()},
    };
    for (const auto& [folder, reason] : cases) {
        EXPECT_THAT([&folder = folder] { openDataFolder(folder); }, refusedBecause(folder, reason));
    }
    EXPECT_EQ(readFile(file), "kept");
    EXPECT_EQ(readFile(fileAsStores / "stores"), "kept");
    EXPECT_TRUE(fs::is_empty(fresh));
}

/// A path of exactly that many bytes below the folder, in parts that the system takes.
fs::path pathOfLength(const fs::path& folder, std::size_t length) {
    constexpr std::size_t PART = 200;
    std::string path = folder.string();
    while (length - path.size() > 2 * PART) {
        path += "/" + std::string(PART - 1, 'd');
    }
    const auto left = length - path.size();
    const auto first = left > PART ? left / 2 : left;
    path += "/" + std::string(first - 1, 'e');
    if (left > first) {
        path += "/" + std::string(left - first - 1, 'f');
    }
    return path;
}

TEST(FileSystemTest, ADataFolderIsRefusedWhenItsPathLeavesNoRoomBelowItForTheAppsFiles) {
    const TemporaryFolder scratch;
    static constexpr auto LONGEST = std::size_t{PATH_MAX} - 1 - limits::BELOW_DATA_FOLDER;
    const auto reason = [](std::string_view path) {
        return fmt::format("Its {} is longer than {} bytes: the files that the app keeps below it would pass the "
                           "system's limit on a path",
                           path, LONGEST);
    };
    for (const std::size_t length : {LONGEST, LONGEST + 1, std::size_t{4060}, std::size_t{PATH_MAX - 1}}) {
        SCOPED_TRACE(length);
        const auto folder = pathOfLength(scratch.path(), length);
        ASSERT_EQ(folder.string().size(), length);
        // And by a short link to it, once it is there: the app's files below it have its real path.
        const auto link = scratch.path() / fmt::format("link{}", length);
        for (const auto& given : {folder, link}) {
            if (given == link) {
                fs::create_directories(folder);
                fs::create_directory_symlink(folder, link);
            }
            if (length > LONGEST) {
                const Harness harness;
                EXPECT_THAT([&] { openDataFolder(given); },
                            refusedBecause(given, reason(given == link ? "real path" : "path")));
                EXPECT_TRUE(!fs::exists(folder) || fs::is_empty(folder));
                continue;
            }
            Harness harness({.dataFolder = given});
            auto& progress = LocalStore::getLocal("TLZorbel");
            progress.data()["won"] = Array{1};
            EXPECT_TRUE(progress.flush());
            EXPECT_EQ(readFile(folder / "stores/TLZorbel.json"), R"({"won":[1]})");
        }
    }
}

TEST(FileSystemTest, WhatIsInPlaceOfItsOwnFilesHoldsNothingUp) {
    const Harness harness;
    const TemporaryFolder scratch;
    const auto folderProbe = scratch.path() / "folder-probe";
    const auto fifoProbe = scratch.path() / "fifo-probe";
    fs::create_directories(folderProbe / "lock.probe/kept");
    makeFifo(fifoProbe / "lock.probe");
    const FifoGuard probeGuard(fifoProbe / "lock.probe");

    EXPECT_THAT([&] { openDataFolder(folderProbe); },
                refusedBecause(folderProbe, fmt::format("{} is not a file", (folderProbe / "lock.probe").string())));
    EXPECT_TRUE(fs::exists(folderProbe / "lock.probe/kept"));
    // The probe's name is the app's own: whatever a killed run left there goes.
    EXPECT_NO_THROW(openDataFolder(fifoProbe));
    EXPECT_FALSE(probeGuard.wasNeeded());
}

TEST(FileSystemTest, NothingDoneToTheLockFileOfEarlierVersionsUndoesTheHoldOrStandsInTheWay) {
    const Harness harness;
    const TemporaryFolder scratch;
    const auto folder = scratch.path() / "zorbel";
    const auto lock = folder / "lock";
    const auto elsewhere = scratch.path() / "elsewhere";
    fs::create_directories(elsewhere);
    const auto replaceLock = [&](const std::function<void()>& make) {
        fs::remove(lock);
        make();
    };
    const std::pair<std::string_view, std::function<void()>> changes[] = {
        {"removed", [&] { fs::remove(lock); }},
        {"renamed", [&] { fs::rename(lock, folder / "lock.old"); }},
        {"replaced by another file",
         [&] {
             writeFile(folder / "lock.new", "");
             fs::rename(folder / "lock.new", lock);
         }},
        {"replaced by another user's, which this one cannot open",
         [&] {
             replaceLock([&] { writeFile(lock, ""); });
             fs::permissions(lock, fs::perms::owner_read | fs::perms::owner_write);
             // A user who is not root cannot give a file away, and cannot open one of no permissions either.
             if (geteuid() != 0) {
                 fs::permissions(lock, fs::perms::none);
             } else {
                 ASSERT_EQ(chown(lock.c_str(), NOBODY, NOBODY), 0);
             }
         }},
        {"left by a run as another user, which this one can only read",
         [&] { fs::permissions(lock, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read); }},
        {"a symlink", [&] { replaceLock([&] { fs::create_symlink(elsewhere / "made", lock); }); }},
        {"a FIFO", [&] { replaceLock([&] { makeFifo(lock); }); }},
        {"a folder", [&] { replaceLock([&] { fs::create_directory(lock); }); }},
    };
    for (const auto& [change, apply] : changes) {
        SCOPED_TRACE(change);
        fs::remove_all(folder);
        writeFile(lock, "as earlier versions left it");
        const WithoutRootRights asAnOrdinaryUser;

        auto first = openDataFolder(folder);
        apply();
        EXPECT_THAT([&] { openDataFolder(folder); }, refusedBecause(folder, "Another copy of the app is using it"));
        first.reset();
        EXPECT_NO_THROW(openDataFolder(folder));
        EXPECT_TRUE(fs::is_empty(elsewhere));
    }
}

TEST(FileSystemTest, TheDefaultDataFolderLiesBelowAnAbsoluteHomeOrElseTheAccountsOwn) {
    const passwd* const account = getpwuid(geteuid());
    ASSERT_NE(account, nullptr);
    const std::string accountHome = account->pw_dir;
    struct Case {
        std::optional<std::string> home;
        std::optional<std::string> shared;
        std::string folder;
    };
    const Case cases[] = {
        {std::nullopt, std::nullopt, accountHome + "/.local/share/zorbel"},
        {"", std::nullopt, accountHome + "/.local/share/zorbel"},
        {"rel", std::nullopt, accountHome + "/.local/share/zorbel"},
        {"/home/pat", std::nullopt, "/home/pat/.local/share/zorbel"},
        {"/home/pat", "rel/share", "/home/pat/.local/share/zorbel"},
        {"rel", "", accountHome + "/.local/share/zorbel"},
        {"rel", "/srv/share", "/srv/share/zorbel"},
        {std::nullopt, "/srv/share", "/srv/share/zorbel"},
    };
    for (const auto& [home, shared, folder] : cases) {
        const Variable homeIs("HOME", home);
        const Variable sharedIs("XDG_DATA_HOME", shared);
        EXPECT_EQ(FileSystem::defaultDataFolder("zorbel"), folder)
            << "HOME " << home.value_or("unset") << ", XDG_DATA_HOME " << shared.value_or("unset");
    }

    // Nor is the working directory a fallback for an account that the user database does not know.
    if (geteuid() != 0) {
        GTEST_SKIP() << "Only root can become a user that the user database does not know";
    }
    ASSERT_EQ(getpwuid(STRANGER), nullptr);
    const pid_t child = fork();
    if (child == 0) {
        unsetenv("HOME");
        unsetenv("XDG_DATA_HOME");
        bool refused = false;
        if (setresuid(STRANGER, STRANGER, STRANGER) != 0) {
            _exit(2);
        }
        try {
            std::ignore = FileSystem::defaultDataFolder("zorbel");
        } catch (const IOError& error) {
            refused = std::string_view(error.what()) ==
                      fmt::format("Cannot find the data folder: HOME is not an absolute path, and the user database "
                                  "has no home for user {}",
                                  STRANGER);
        }
        _exit(refused ? 0 : 1);
    }
    int status = -1;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST(FileSystemTest, ASecondCopyOnTheSameDataFolderIsRefusedAndTouchesNothing) {
    const TemporaryFolder scratch;
    const auto folder = scratch.path() / "zorbel";
    const Harness first({.dataFolder = folder});
    const auto unfinished = folder / fmt::format("stores/lang.json.{}-0.part", std::numeric_limits<pid_t>::max());
    writeFile(unfinished, "the first copy's");
    fs::create_directory_symlink(folder, scratch.path() / "link");

    // Given, and as the message names it.
    const std::pair<fs::path, fs::path> names[] = {
        {folder, folder},
        {folder / "", folder},
        {folder / "stores/..", folder},
        {scratch.path() / "link", scratch.path() / "link"},
    };
    for (const auto& [given, shown] : names) {
        EXPECT_THAT([&given = given] { openDataFolder(given); },
                    refusedBecause(shown, "Another copy of the app is using it"));
    }
    EXPECT_EQ(readFile(unfinished), "the first copy's");
}

TEST(FileSystemTest, TheHoldEndsWithTheProcessAndIsNotHandedToTheProgramsItStarts) {
    const TemporaryFolder scratch;
    const auto folder = scratch.path() / "zorbel";
    std::array<int, 2> ready{};
    ASSERT_EQ(pipe(ready.data()), 0);
    const pid_t holder = fork();
    if (holder == 0) {
        try {
            const Runtime runtime({});
            const auto held = openDataFolder(folder);
            (void)!write(ready[1], "!", 1);
            pause();
        } catch (...) {
        }
        _exit(1);
    }
    close(ready[1]);
    char byte = 0;
    ASSERT_EQ(read(ready[0], &byte, 1), 1) << "The other process could not take the folder";
    close(ready[0]);

    const Harness harness;
    EXPECT_THROW(openDataFolder(folder), IOError);
    kill(holder, SIGKILL);
    waitpid(holder, nullptr, 0);
    auto files = openDataFolder(folder);

    // As a browser would, which the app opens for a link to the shop.
    FILE* const started = popen("exec cat", "w");
    ASSERT_NE(started, nullptr);
    files.reset();
    EXPECT_NO_THROW(openDataFolder(folder));
    pclose(started);
}

/// How the data folder's path comes to name another folder while a copy runs: a folder that is restored from a backup,
/// say, or a new start after an `rm -rf`. Another copy may hold that folder now.
struct Switch {
    std::string_view name;
    void (*make)(const fs::path& folder, const fs::path& other);
    /// Needs mounts of the test's own, which not every machine allows.
    bool mounts = false;
};

void PrintTo(const Switch& way, std::ostream* out) {
    *out << way.name;
}

fs::path awayFrom(const fs::path& folder) {
    return folder.string() + ".away";
}

const Switch SWITCHES[] = {
    {"MovedAwayAndAnotherPutInItsPlace",
     [](const fs::path& folder, const fs::path& other) {
         fs::rename(folder, awayFrom(folder));
         fs::rename(other, folder);
     }},
    {"ReplacedByALinkToAnotherFolder",
     [](const fs::path& folder, const fs::path& other) {
         fs::rename(folder, awayFrom(folder));
         fs::create_directory_symlink(other, folder);
     }},
    {"DeletedAndMadeAgain",
     [](const fs::path& folder, const fs::path& other) {
         fs::remove_all(folder);
         fs::rename(other, folder);
     }},
    {"CoveredByABindMount",
     [](const fs::path& folder, const fs::path& other) {
         ASSERT_EQ(mount(other.c_str(), folder.c_str(), nullptr, MS_BIND, nullptr), 0) << std::strerror(errno);
     },
     true},
};

/// Mounts made from now on are this process's alone, and go with it. Only while it has one thread.
bool hasMountsOfItsOwn() {
    return unshare(CLONE_NEWNS) == 0 && mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
}

/// Each file's content and each folder, by its path inside the folder.
std::map<fs::path, std::string> contentOf(const fs::path& folder) {
    std::map<fs::path, std::string> content;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        content[entry.path().lexically_relative(folder)] = entry.is_directory() ? "(folder)" : readFile(entry.path());
    }
    return content;
}

class FolderSwitchTest : public TestWithParam<Switch> {};

TEST_P(FolderSwitchTest, ACopyWritesNothingMoreOnceItsPathNamesAnotherFolder) {
    if (GetParam().mounts && !hasMountsOfItsOwn()) {
        GTEST_SKIP() << "This machine lets the test make no mounts: " << std::strerror(errno);
    }
    const TemporaryFolder scratch;
    const auto folder = scratch.path() / "zorbel";
    // As a backup would bring it back: a copy of the folder from a time when level 2 was won too.
    const auto other = scratch.path() / "restored";
    const std::pair<std::string_view, std::string_view> restored[] = {
        {"stores/TLZorbel.json", R"({"won":[1,2]})"},
        {"stores/lang.json", R"({"lang":"en"})"},
        {"home/records.txt", "restored\n"},
        {"documents/statistics.json", "restored"},
        {"temp/from-an-earlier-run", ""},
    };
    for (const auto& [name, content] : restored) {
        writeFile(other / name, content);
    }
    const auto restoredContent = contentOf(other);
    const auto store = (folder / "stores/TLZorbel.json").string();
    {
        Harness harness({.dataFolder = folder});
        // Where the held folder can be seen, wherever it has gone.
        const int held = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        const auto heldFolder = fs::path("/proc/self/fd") / std::to_string(held);
        auto& progress = LocalStore::getLocal("TLZorbel");
        progress.data()["won"] = Array{1};
        ASSERT_TRUE(progress.flush());
        File(folder / "home/records.txt").append(toBytes("held\n"));
        std::ignore = File::createTempFile();
        std::ignore = harness.takeTraceLines();

        GetParam().make(folder, other);
        const auto heldContent = contentOf(heldFolder);
        const auto inForeground = [](auto work) -> std::function<bool()> {
            return [work] {
                try {
                    work();
                } catch (const IOError&) {
                    return true;
                }
                return false;
            };
        };
        const auto inBackground = [&harness](auto start) -> std::function<bool()> {
            return [&harness, start] {
                std::optional<std::string> failure;
                const auto write = start([&](const auto& error) { failure = error; });
                harness.runFrames();
                return failure.has_value();
            };
        };
        // Each says whether it failed. The first finds the switch on the writer's thread.
        const std::pair<std::string_view, std::function<bool()>> roads[] = {
            {"install", inBackground([&](auto done) { return File(folder / "storage/en.xml").writeAsync({}, done); })},
            {"download", inBackground([&](auto done) {
                 return File(folder / "temp/from-an-earlier-run").appendAsync(toBytes("zip"), done);
             })},
            {"store",
             [&] {
                 progress.data()["won"] = Array();
                 return !progress.flush();
             }},
            {"append", inForeground([&] { File(folder / "home/records.txt").append(toBytes("held\n")); })},
            {"delete", inForeground([&] { File(folder / "documents/statistics.json").deleteFile(); })},
            {"folder", inForeground([&] { File(folder / "storage/en").createDirectory(); })},
            {"set aside", inForeground([&] { File(folder / "stores/lang.json").setAside(); })},
            {"temp file", inForeground([] { std::ignore = File::createTempFile(); })},
        };
        for (const auto& [name, fails] : roads) {
            EXPECT_TRUE(fails()) << name;
        }
        EXPECT_THAT(
            harness.takeTraceLines(),
            ElementsAre(fmt::format("The data folder {} has been moved, deleted or replaced while the app "
                                    "ran: nothing more is written in this run",
                                    folder.string()),
                        fmt::format("Cannot write {}: The data folder has been moved, deleted or replaced", store)));
        EXPECT_EQ(contentOf(heldFolder), heldContent);
        EXPECT_EQ(contentOf(folder), restoredContent);
        close(held);
    }
    // Nor when the app ends, with its progress not written.
    EXPECT_EQ(contentOf(folder), restoredContent);
    if (GetParam().mounts) {
        umount(folder.c_str());
    }
}

INSTANTIATE_TEST_SUITE_P(EachWay, FolderSwitchTest, ValuesIn(SWITCHES),
                         [](const auto& each) { return std::string(each.param.name); });

TEST(FileSystemTest, ADataFolderGivenByALinkIsWrittenAsAnyOther) {
    const TemporaryFolder scratch;
    const auto folder = scratch.path() / "zorbel";
    const auto link = scratch.path() / "link";
    fs::create_directory(folder);
    fs::create_directory_symlink(folder, link);
    Harness harness({.dataFolder = link});
    auto& progress = LocalStore::getLocal("TLZorbel");
    progress.data()["won"] = Array{1};
    EXPECT_TRUE(progress.flush());
    File(link / "home/records.txt").append(toBytes("line\n"));
    File(link / "storage/en").createDirectory();
    std::optional<std::string> failure = "none yet";
    const auto write =
        File(link / "storage/en/a.xml").writeAsync(toBytes("a"), [&](const auto& error) { failure = error; });
    harness.runFrames();
    EXPECT_EQ(failure, std::nullopt);
    EXPECT_EQ(readFile(folder / "stores/TLZorbel.json"), R"({"won":[1]})");
    EXPECT_EQ(readFile(folder / "home/records.txt"), "line\n");
    EXPECT_EQ(readFile(folder / "storage/en/a.xml"), "a");
    EXPECT_THAT(harness.traceLines(), IsEmpty());
}

/// What `realpath -m` makes of the path: every link followed while what it names is there, the rest as it is written.
fs::path realpathOf(const fs::path& path) {
    FILE* const answer = popen(fmt::format("realpath -m -- '{}'", path.string()).c_str(), "r");
    if (!answer) {
        return {};
    }
    std::string found;
    std::array<char, 256> piece{};
    while (const auto read = std::fread(piece.data(), 1, piece.size(), answer)) {
        found.append(piece.data(), read);
    }
    pclose(answer);
    if (found.ends_with('\n')) {
        found.pop_back();
    }
    return found;
}

/// Makes the folder the working one for as long as it lives.
class WorkingFolder {
public:
    explicit WorkingFolder(const fs::path& folder) : _old(fs::current_path()) { fs::current_path(folder); }
    WorkingFolder(const WorkingFolder&) = delete;
    WorkingFolder& operator=(const WorkingFolder&) = delete;
    ~WorkingFolder() { fs::current_path(_old); }

private:
    fs::path _old;
};

TEST(FileSystemTest, ADataFolderPathMeansTheFolderThatTheSystemFindsThere) {
    const Harness harness;
    const TemporaryFolder scratch;
    const auto& top = scratch.path();
    fs::create_directories(top / "deep/a/b");
    fs::create_directories(top / "plain");
    fs::create_directories(top / "d1");
    fs::create_directories(top / "d2");
    writeFile(top / "file", "kept");
    fs::create_directory_symlink(top / "deep/a", top / "lnk");
    fs::create_directory_symlink("deep/a", top / "rel");
    fs::create_symlink("nowhere/x", top / "dang");
    fs::create_symlink("lb", top / "la");
    fs::create_symlink("la", top / "lb");
    fs::create_symlink("../d2/q", top / "d1/p");
    fs::create_symlink("../d1/p", top / "d2/q");
    // A loop of one link, and one of three, each in a folder of its own; a link to a folder in a folder; one to the
    // folder that holds it, which a path may go through again and again; and a chain of more links than one look-up
    // of the system follows.
    fs::create_directories(top / "far/inner");
    fs::create_directories(top / "s1");
    fs::create_directories(top / "s2");
    fs::create_symlink("loop", top / "loop");
    fs::create_symlink("s1/lb", top / "xa");
    fs::create_symlink("../s2/lc", top / "s1/lb");
    fs::create_symlink("../xa", top / "s2/lc");
    fs::create_directory_symlink("far/inner", top / "lfar");
    fs::create_directory_symlink(".", top / "dot");
    constexpr int CHAIN = 60;
    for (int link = 1; link < CHAIN; ++link) {
        fs::create_symlink(fmt::format("c{}", link + 1), top / fmt::format("c{}", link));
    }
    fs::create_directory_symlink("far/inner", top / fmt::format("c{}", CHAIN));
    const auto repeated = [](std::string_view part, int times) {
        std::string path;
        for (int time = 0; time < times; ++time) {
            path += part;
        }
        return path;
    };
    const WorkingFolder inTop(top);
    const std::pair<std::string, fs::path> paths[] = {
        {"lnk/../d", "deep/d"},
        {"lnk/../../e", "e"},
        {"lnk/b/../f", "deep/a/f"},
        {"rel/../g", "deep/g"},
        {"plain/../h", "h"},
        {(top / "lnk/./b/../i/").string(), "deep/a/i"},
        {"plain//.//../j", "j"},
        // Where a part cannot be looked up, the rest is taken as it is written, and a link after it is followed again.
        {"dang/..", "nowhere"},
        {"dang/../k/", "nowhere/k"},
        {"dang/../../l", "l"},
        {"missing/../m", "m"},
        {"missing/more/../../n", "n"},
        {"missing/../lnk/../o", "deep/o"},
        {"file/../p", "p"},
        {"la/../q", "q"},
        {"d1/p/../r", "d1/r"},
        // A link met again with the same rest of the path to read, once 20 links have been followed, is taken as it
        // is written, and those after it are followed again.
        {"loop/../lfar/..", "far"},
        {repeated("loop/../", 10) + "lfar/..", "far"},
        {"xa/../u", "s2/u"},
        {"s2/lc/../v", "s1/v"},
        {repeated("dot/", 17) + "xa/../w", "w"},
        {repeated("dot/", 19) + "xa/../x", "s1/x"},
        {repeated("dot/", 30) + "lfar/../y", "far/y"},
        {"c1/../z", "far/z"},
        // Without a "..", a link is kept as it is written.
        {"lnk/s", "lnk/s"},
        {"lnk/", "lnk"},
        {"./t/", "t"},
    };
    for (const auto& [given, found] : paths) {
        SCOPED_TRACE(given);
        const auto meant = realpathOf(given);
        ASSERT_FALSE(meant.empty());
        const auto files = openDataFolder(given);
        EXPECT_EQ(files->dataFolder().nativePath(), (top / found).string());
        EXPECT_EQ(realpathOf(files->dataFolder().nativePath()), meant);
        EXPECT_TRUE(fs::is_directory(meant));
    }
    EXPECT_FALSE(fs::exists(top / "d"));
    EXPECT_EQ(readFile(top / "file"), "kept");
    // A loop that makes the path longer at each turn, which `realpath -m` would follow for ever, ends too.
    fs::create_symlink("g/x", top / "g");
    EXPECT_THAT([] { openDataFolder("g/../y"); },
                ThrowsMessage<IOError>(HasSubstr("Too many levels of symbolic links")));
}

TEST(FileSystemTest, AFolderAboveThatCannotBeSearchedForAMomentFailsOnlyTheWritesOfThatMoment) {
    const TemporaryFolder scratch;
    const auto above = scratch.path() / "above";
    const auto folder = above / "zorbel";
    Harness harness({.dataFolder = folder});
    const File file(folder / "stores/TLZorbel.json");
    file.write("first");
    fs::permissions(above, fs::perms::none);
    {
        const WithoutRootRights asAnOrdinaryUser;
        EXPECT_THAT(
            [&] { file.write("second"); },
            ThrowsMessage<IOError>(StrEq(fmt::format("Cannot write {}: Permission denied", file.nativePath()))));
    }
    fs::permissions(above, fs::perms::owner_all);
    EXPECT_NO_THROW(file.write("third"));
    EXPECT_EQ(readFile(file.nativePath()), "third");
    EXPECT_THAT(harness.traceLines(), IsEmpty());
}

bool isSameFile(const struct stat& one, const struct stat& other) {
    return one.st_dev == other.st_dev && one.st_ino == other.st_ino;
}

/// In a process of its own, whose standard streams are /dev/zero but for those closed: whether each of the three is
/// open afterwards, on /dev/null where it was closed and as it was where it was not, and the next file opened takes
/// another number.
bool fillsOnlyWhatIsClosed(std::string_view closed) {
    const pid_t child = fork();
    if (child == 0) {
        struct stat empty {};
        struct stat zero {};
        const int given = open("/dev/zero", O_RDWR);
        bool sound = stat("/dev/null", &empty) == 0 && fstat(given, &zero) == 0;
        for (int stream = 0; stream < 3; ++stream) {
            sound = sound && dup2(given, stream) == stream;
        }
        if (given > STDERR_FILENO) {
            close(given);
        }
        for (const char stream : closed) {
            close(stream - '0');
        }
        FileSystem::fillClosedStandardStreams();
        for (int stream = 0; stream < 3; ++stream) {
            const bool wasClosed = closed.find(static_cast<char>('0' + stream)) != std::string_view::npos;
            struct stat now {};
            sound = sound && fstat(stream, &now) == 0 && isSameFile(now, wasClosed ? empty : zero);
        }
        const int next = open("/dev/null", O_RDONLY);
        _exit(sound && next > STDERR_FILENO ? 0 : 1);
    }
    int status = -1;
    waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST(FileSystemTest, ClosedStandardStreamsAreFilledBeforeAFileCanTakeTheirPlace) {
    // The numbers of the closed ones.
    for (const std::string_view closed : {"012", "0", "1", "2", "02", ""}) {
        EXPECT_TRUE(fillsOnlyWhatIsClosed(closed)) << "closed: " << closed;
    }
}

} // namespace
} // namespace zorbel::test
