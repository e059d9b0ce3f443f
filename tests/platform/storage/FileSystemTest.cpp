#include "platform/storage/FileSystem.h"

#include "support/Harness.h"
#include "support/OddFiles.h"

#include <csignal>
#include <fcntl.h>
#include <fmt/core.h>
#include <pwd.h>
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
        {deep, "File name too long"},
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
             ASSERT_EQ(chown(lock.c_str(), NOBODY, NOBODY), 0);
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
