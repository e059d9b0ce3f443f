/*
 * Exercises files, and the stores kept in them, on a real disk with failures brought about on
 * purpose. A Harness stands for one run of the app: building it starts the run, `runFrames` lets
 * background writes report, and destroying it writes the stores that have changed. Tests that span
 * several runs therefore own a TemporaryFolder outside the Harness and hand it to one after
 * another. Conditions such as a size limit or an unreadable file are objects that hold while they
 * live, so the order of declarations and the braces matter.
 */
#include "platform/codec/Zip.h"
#include "platform/storage/LocalStore.h"
#include "support/Harness.h"
#include "support/OddFiles.h"

#include <csignal>
#include <fcntl.h>
#include <fmt/core.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zorbel::test {
namespace {

using namespace platform;
using namespace testing;
namespace fs = std::filesystem;

TEST(FileTest, AFailedWriteLeavesTheOldContentAndNoLitter) {
    Harness harness;
    const auto folder = File::documentsDirectory().resolvePath("a/b");
    const auto file = folder.resolvePath("file");
    file.write("old");
    // Fails the next write alone. The append after it gets through, and gives "older" only if
    // "old" is still whole.
    harness.failWrite(1);
    EXPECT_THROW(file.write("new"), IOError);
    file.append(asBytes("er"));
    EXPECT_EQ(file.readText(limits::STORE_FILE), "older");

    EXPECT_THROW(folder.write("a file in a folder's place"), IOError);
    // `a` may hold nothing but `b`: a temporary file left beside the folder by the refused write
    // would make it two.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.parent().nativePath()), {}), 1);
}

/// While it lives, no file of this process may grow past a size, as on a full disk: a write that crosses it is cut
/// short there, and the next one fails with EFBIG.
class SizeLimit {
public:
    // The signal is ignored before the limit is set, as its default action ends the process, and
    // no write would live to see EFBIG.
    explicit SizeLimit(std::size_t bytes) : _oldHandler(std::signal(SIGXFSZ, SIG_IGN)) {
        getrlimit(RLIMIT_FSIZE, &_old);
        // Only the soft limit is lowered. A process without privileges that lowered the hard one
        // could not raise it again.
        const rlimit limit{bytes, _old.rlim_max};
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    SizeLimit(const SizeLimit&) = delete;
    SizeLimit& operator=(const SizeLimit&) = delete;
    // Undone in the reverse order, so that the limit is never in force while the signal could end
    // the process.
    ~SizeLimit() {
        setrlimit(RLIMIT_FSIZE, &_old);
        std::signal(SIGXFSZ, _oldHandler);
    }

private:
    rlimit _old{};
    void (*_oldHandler)(int);
};

TEST(FileTest, AnAppendCutShortLeavesTheFileAsItWas) {
    Harness harness;
    using Append = std::function<std::optional<std::string>(const File&, std::string_view)>;
    // Both roads return the message of the failure, or nothing on success, so that one loop can
    // check them alike.
    const std::pair<std::string_view, Append> roads[] = {
        {"append",
         [](const File& file, std::string_view line) -> std::optional<std::string> {
             try {
                 file.append(asBytes(line));
             } catch (const IOError& error) {
                 return error.what();
             }
             return std::nullopt;
         }},
        {"appendAsync",
         [&](const File& file, std::string_view line) {
             std::optional<std::string> failure;
             const auto write = file.appendAsync(toBytes(line), [&](const auto& error) { failure = error; });
             // The callback runs in here. It holds `failure` by reference, so it has to come
             // before the return.
             harness.runFrames();
             return failure;
         }},
    };
    const std::string before = "{\"record\":1}\n";
    const std::string record = "{\"record\":2,\"pad\":\"" + std::string(200, 'x') + "\"}\n";
    for (const auto& [name, append] : roads) {
        SCOPED_TRACE(name);
        const File file(harness.dataFolder() / "home" / fmt::format("{}.txt", name));
        file.write(before);
        {
            // `before` is 13 bytes long, so the limit is 77: of the record's 222 bytes, 64 fit and
            // the rest do not. The append thus fails after it has begun, not at its first byte.
            const SizeLimit full(before.size() + 64);
            EXPECT_THAT(append(file, record), Optional(HasSubstr("Cannot write " + file.nativePath())));
        }
        EXPECT_EQ(readFile(file.nativePath()), before);
        // With the limit gone the same append succeeds, and the record follows `before` directly,
        // with no piece of the cut one between them.
        EXPECT_EQ(append(file, record), std::nullopt);
        EXPECT_EQ(readFile(file.nativePath()), before + record);
    }
}

TEST(FileTest, WritesThatAnEarlierRunLeftUnfinishedAreSweptAtStart) {
    const TemporaryFolder data;
    // The highest value of the type, far above the numbers that Linux gives out, so no running
    // process has it.
    const auto gone = std::to_string(std::numeric_limits<pid_t>::max());
    // The flag says whether the file is to be swept. That takes a name ending in a process number,
    // a dash, a count and `.part`, and a process that cannot still be writing it. The parent
    // process is alive, so its file stays; the last two names lack part of the form.
    const std::pair<std::string, bool> files[] = {
        {"stores/lang.json", false},
        {"stores/lang.json." + gone + "-0.part", true},
        {"storage/assets/locale/ro/a.mp3." + gone + "-12.part", true},
        // The same process number as this one's, which has not written yet.
        {"home/DataPackage.txt." + std::to_string(getpid()) + "-3.part", true},
        {"documents/a." + std::to_string(getppid()) + "-0.part", false},
        {"storage/notes.part", false},
        {"storage/a." + gone + ".part", false},
    };
    for (const auto& [path, swept] : files) {
        writeFile(data.path() / path, "x");
    }
    // The sweep is part of the start, so the files have to be there before the Harness is built.
    const Harness harness({.dataFolder = data.path()});
    for (const auto& [path, swept] : files) {
        EXPECT_NE(fs::exists(data.path() / path), swept) << path;
    }
}

TEST(FileTest, PathsStayBelowTheirFolder) {
    const File folder("/data/pictures");
    EXPECT_EQ(folder.resolvePath("a//./b/../c"), File("/data/pictures/a/c"));
    // The second path would end in /data/pictures/b, below the folder, but it climbs out on its
    // way and is refused for that.
    for (const auto path : {"..", "a/../../pictures/b", "/etc/passwd"}) {
        EXPECT_THROW((void)folder.resolvePath(path), IOError) << path;
    }
    EXPECT_TRUE(folder.contains(File("/data/pictures/a")));
    // A comparison of the bare text would accept this one, as "/data/pictures2/a" begins with
    // "/data/pictures". The next one begins with the folder too, yet leads to /data/a.
    EXPECT_FALSE(folder.contains(File("/data/pictures2/a")));
    EXPECT_FALSE(folder.contains(File("/data/pictures/../a")));
}

TEST(FileTest, BackgroundWritesKeepTheirOrderAndReportFromTheLoop) {
    Harness harness;
    const auto file = File::createTempFile();
    std::vector<bool> succeeded;
    const auto note = [&](const auto& error) { succeeded.push_back(!error); };
    // Counts from here, so the third write, the "c", fails. The "d" after it still lands, which
    // gives "abd": one failure does not hold up the writes queued behind it.
    harness.failWrite(3);
    const auto writes = {file.writeAsync(toBytes("a"), note), file.appendAsync(toBytes("b"), note),
                         file.appendAsync(toBytes("c"), note), file.appendAsync(toBytes("d"), note)};
    (void)file.appendAsync({}, note);
    // No result comes before the loop runs, even if the write itself is already done. Afterwards
    // there are four, as the empty append, whose return value is dropped at once, adds none.
    EXPECT_THAT(succeeded, IsEmpty());
    harness.runFrames();
    EXPECT_THAT(succeeded, ElementsAre(true, true, false, true));
    EXPECT_EQ(file.readText(limits::STORE_FILE), "abd");

    file.deleteFile();
    // An append that comes after the deletion must not create the file anew.
    const auto late = file.appendAsync(toBytes("e"), note);
    harness.runFrames();
    EXPECT_FALSE(file.exists());
}

TEST(FileTest, WhatIsNoPlainFileIsRefusedOnEveryRoadWithoutWaiting) {
    Harness harness;
    /// Each gives the message of its failure.
    using Road = std::function<std::string(const File&)>;
    // Turns a call that throws into a Road. If nothing is thrown it gives "none", which matches no
    // expected message, so a missing error fails the test.
    const auto inForeground = [](auto work) -> Road {
        return [work](const File& file) {
            try {
                work(file);
            } catch (const IOError& error) {
                EXPECT_EQ(error.reason(), IOError::Reason::NotAFile);
                return std::string(error.what());
            }
            return std::string("none");
        };
    };
    // The same for a call that reports through a callback, whose error arrives while the frames
    // run.
    const auto inBackground = [&](auto start) -> Road {
        return [&harness, start](const File& file) {
            std::optional<std::string> failure;
            const auto write = start(file, [&](const auto& error) { failure = error; });
            harness.runFrames();
            return failure.value_or("none");
        };
    };
    const std::pair<std::string_view, Road> roads[] = {
        {"read", inForeground([](const File& file) { std::ignore = file.readBytes(limits::STORE_FILE); })},
        {"read", inForeground([](const File& file) { std::ignore = ZipArchive(file); })},
        {"write", inForeground([](const File& file) { file.write("new"); })},
        {"write", inForeground([](const File& file) { file.append(toBytes("new")); })},
        {"write", inBackground([](const File& file, auto done) { return file.writeAsync(toBytes("new"), done); })},
        {"write", inBackground([](const File& file, auto done) { return file.appendAsync(toBytes("new"), done); })},
    };
    const std::pair<std::string_view, std::function<void(const fs::path&)>> things[] = {
        {"a FIFO", makeFifo},
        {"a folder", [](const fs::path& path) { writeFile(path / "inside", "kept"); }},
    };
    int number = 0;
    for (const auto& [thing, make] : things) {
        for (const auto& [action, road] : roads) {
            // Each round has a path of its own, from 1 to 12, as two things meet six roads. What
            // earlier rounds made stays in the folder.
            const auto path = harness.dataFolder() / "home" / std::to_string(++number);
            SCOPED_TRACE(fmt::format("{} in the place of file {}", thing, number));
            make(path);
            // Opening a FIFO can block until somebody opens its other end. The guard stands by
            // before the road is tried, and tells afterwards whether it had to step in.
            const FifoGuard guard(path);
            EXPECT_EQ(road(File(path)), fmt::format("Cannot {} {}: It is not a file", action, path.string()));
            EXPECT_FALSE(guard.wasNeeded()) << "It was opened as a file";
            // The FIFO is asked about first, so that `readFile` is reached only for the folder,
            // whose content must have survived.
            EXPECT_TRUE(fs::is_fifo(path) || readFile(path / "inside") == "kept");
            // One entry has been made per round, so after round 7 there are 7. A temporary file
            // left by a refused write would be one too many.
            EXPECT_EQ(std::distance(fs::directory_iterator(path.parent_path()), {}), number) << "litter";
        }
    }
}

TEST(FileTest, AFileThatCannotBeReadIsNoFileOfAnotherKind) {
    Harness harness;
    const File file(harness.dataFolder() / "home/DataPackage.txt");
    file.write("kept");
    const UnreadableFile unreadable(file.nativePath());
    // The append fails on opening as well, so both roads give the same message. The reason must be
    // Failed, not NotAFile, which is kept for things of another kind.
    for (const auto& road : std::initializer_list<std::function<void()>>{
             [&] { std::ignore = file.readBytes(limits::STORE_FILE); }, [&] { file.append(toBytes("more")); }}) {
        try {
            road();
            ADD_FAILURE() << "It was opened";
        } catch (const IOError& error) {
            EXPECT_EQ(error.reason(), IOError::Reason::Failed);
            EXPECT_EQ(error.what(), fmt::format("Cannot open {}: Permission denied", file.nativePath()));
        }
    }
}

TEST(LocalStoreTest, IsWrittenOnDeactivationAndAtTheEndAndSurvivesAFailedFlush) {
    const TemporaryFolder data;
    {
        Harness harness({.dataFolder = data.path()});
        auto& store = LocalStore::getLocal("progress", FileAccess::OwnerOnly);
        // A store without changes has nothing to write: the flush succeeds and creates no file.
        EXPECT_TRUE(store.flush());
        EXPECT_FALSE(store.file().exists());

        store.data()["won"] = Array{true, 2, "trei"};
        harness.failWrite(1);
        // The failed flush keeps the change pending, so the deactivation that follows can write
        // it. The file whose permissions are checked next comes from that second attempt.
        EXPECT_FALSE(store.flush());
        Device::getInstance().setActive(false);
        EXPECT_EQ(fs::status(store.file().nativePath()).permissions(), fs::perms::owner_read | fs::perms::owner_write);
        // No flush follows this change. It reaches the disk only when the Harness is destroyed at
        // the end of the block.
        LocalStore::getLocal("progress").data()["lang"] = "ro";
    }
    Harness harness({.dataFolder = data.path()});
    EXPECT_EQ(LocalStore::getLocal("progress").data(),
              Value(Dictionary{{"won", Array{true, 2, "trei"}}, {"lang", "ro"}}));
}

TEST(LocalStoreTest, EveryDamagedOneIsSetAside) {
    const TemporaryFolder data;
    const auto path = (data.path() / "stores/lang.json").string();
    for (const std::string_view content : {"{\"lang\":", "[1]", "a FIFO"}) {
        if (content == "a FIFO") {
            // The rounds before left a regular file here, and a FIFO cannot be made at a path that
            // is taken.
            fs::remove(path);
            makeFifo(path);
        } else {
            writeFile(path, content);
        }
        const FifoGuard guard(path);
        Harness harness({.dataFolder = data.path()});
        EXPECT_EQ(LocalStore::getLocal("lang").data(), Value(Dictionary()));
        // Written when the Harness goes at the end of the round, which shows that the store works
        // again after its damaged file was moved away.
        LocalStore::getLocal("lang").data()["lang"] = "hu";
        EXPECT_FALSE(guard.wasNeeded()) << "The store was opened before its type was checked";
    }
    // The number goes up with each damaged file, so a later one does not replace an earlier one.
    EXPECT_EQ(readFile(path + ".damaged-1"), "{\"lang\":");
    EXPECT_EQ(readFile(path + ".damaged-2"), "[1]");
    EXPECT_TRUE(fs::is_fifo(path + ".damaged-3"));
    EXPECT_EQ(readFile(path), R"({"lang":"hu"})");
}

TEST(LocalStoreTest, OneThatCannotBeReadIsLeftAsItIsAndNotWrittenInThisRun) {
    const TemporaryFolder data;
    const auto path = data.path() / "stores/TLZorbel.json";
    const std::string progress = R"({"lang":{"ro":{"levels":[1,1]}}})";
    writeFile(path, progress);
    // Gives the inode number, or 0 if there is no file. Equal content would not reveal a file
    // replaced by a copy of itself; a changed number does.
    const auto nodeOf = [&] {
        struct stat status {};
        return stat(path.c_str(), &status) == 0 ? status.st_ino : ino_t{0};
    };
    const auto node = nodeOf();
    {
        Harness harness({.dataFolder = data.path()});
        {
            const UnreadableFile unreadable(path);
            // The first access decides for the whole run. The file is readable again after this
            // block, yet the store stays empty and unwritten.
            std::ignore = LocalStore::getLocal("TLZorbel");
        }
        // From here on the test could write over it.
        auto& store = LocalStore::getLocal("TLZorbel");
        EXPECT_EQ(store.data(), Value(Dictionary()));
        store.data()["lang"] = Dictionary();
        EXPECT_FALSE(store.flush());
        store.clear();
        Device::getInstance().setActive(false);
        // Exactly one line: neither the refused flush, nor the clearing, nor the deactivation adds
        // another.
        EXPECT_THAT(harness.traceLines(),
                    ElementsAre(fmt::format("The store {0} is left as it is, and is not written in this run: "
                                            "Cannot open {0}: Permission denied",
                                            path.string())));
    }
    // The same file, never written over nor replaced.
    EXPECT_EQ(nodeOf(), node);
    EXPECT_EQ(readFile(path), progress);
    // The store is alone in its folder: it was not set aside as damaged, and no temporary file is
    // left.
    EXPECT_EQ(std::distance(fs::directory_iterator(path.parent_path()), {}), 1);
}

TEST(LocalStoreTest, ANameCannotLeaveTheFolder) {
    Harness harness;
    // An empty name, one that climbs, an absolute one, and one that would stay in the folder but
    // has a space in it.
    for (const auto* name : {"", "../x", "/x", "a b"}) {
        EXPECT_THROW(LocalStore::getLocal(name), ArgumentError) << name;
    }
}

} // namespace
} // namespace zorbel::test
