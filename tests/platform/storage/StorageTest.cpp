#include "platform/storage/LocalStore.h"
#include "support/Harness.h"

#include <condition_variable>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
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
    harness.failWrite(1);
    EXPECT_THROW(file.write("new"), IOError);
    file.append(asBytes("er"));
    EXPECT_EQ(file.readText(), "older");

    EXPECT_THROW(folder.write("a file in a folder's place"), IOError);
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.parent().nativePath()), {}), 1);
}

TEST(FileTest, WritesThatAnEarlierRunLeftUnfinishedAreSweptAtStart) {
    const TemporaryFolder data;
    const auto gone = std::to_string(std::numeric_limits<pid_t>::max());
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
    const Harness harness({.dataFolder = data.path()});
    for (const auto& [path, swept] : files) {
        EXPECT_NE(fs::exists(data.path() / path), swept) << path;
    }
}

TEST(FileTest, PathsStayBelowTheirFolder) {
    const File folder("/data/pictures");
    EXPECT_EQ(folder.resolvePath("a//./b/../c"), File("/data/pictures/a/c"));
    for (const auto path : {"..", "a/../../pictures/b", "/etc/passwd"}) {
        EXPECT_THROW((void)folder.resolvePath(path), IOError) << path;
    }
    EXPECT_TRUE(folder.contains(File("/data/pictures/a")));
    EXPECT_FALSE(folder.contains(File("/data/pictures2/a")));
    EXPECT_FALSE(folder.contains(File("/data/pictures/../a")));
}

TEST(FileTest, BackgroundWritesKeepTheirOrderAndReportFromTheLoop) {
    Harness harness;
    const auto file = File::createTempFile();
    std::vector<bool> succeeded;
    const auto note = [&](const auto& error) { succeeded.push_back(!error); };
    harness.failWrite(3);
    const auto writes = {file.writeAsync(toBytes("a"), note), file.appendAsync(toBytes("b"), note),
                         file.appendAsync(toBytes("c"), note), file.appendAsync(toBytes("d"), note)};
    (void)file.appendAsync({}, note);
    EXPECT_THAT(succeeded, IsEmpty());
    harness.runFrames();
    EXPECT_THAT(succeeded, ElementsAre(true, true, false, true));
    EXPECT_EQ(file.readText(), "abd");

    file.deleteFile();
    const auto late = file.appendAsync(toBytes("e"), note);
    harness.runFrames();
    EXPECT_FALSE(file.exists());
}

TEST(LocalStoreTest, IsWrittenOnDeactivationAndAtTheEndAndSurvivesAFailedFlush) {
    const TemporaryFolder data;
    {
        Harness harness({.dataFolder = data.path()});
        auto& store = LocalStore::getLocal("progress", FileAccess::OwnerOnly);
        EXPECT_TRUE(store.flush());
        EXPECT_FALSE(store.file().exists());

        store.data()["won"] = Array{true, 2, "trei"};
        harness.failWrite(1);
        EXPECT_FALSE(store.flush());
        Device::getInstance().setActive(false);
        EXPECT_EQ(fs::status(store.file().nativePath()).permissions(), fs::perms::owner_read | fs::perms::owner_write);
        LocalStore::getLocal("progress").data()["lang"] = "ro";
    }
    Harness harness({.dataFolder = data.path()});
    EXPECT_EQ(LocalStore::getLocal("progress").data(),
              Value(Dictionary{{"won", Array{true, 2, "trei"}}, {"lang", "ro"}}));
}

/// Opens a FIFO for writing if the test still runs after a while, so that a reader stuck on it fails the test rather
/// than hanging it.
class FifoGuard {
public:
    explicit FifoGuard(std::string path)
        : _thread([this, path = std::move(path)](const std::stop_token& stop) { freeReaders(path, stop); }) {}

    [[nodiscard]] bool wasNeeded() const { return _needed; }

private:
    void freeReaders(const std::string& path, const std::stop_token& stop) {
        std::mutex mutex;
        std::unique_lock lock(mutex);
        std::condition_variable_any().wait_for(lock, stop, 10s, [] { return false; });
        _needed = !stop.stop_requested();
        while (!stop.stop_requested()) {
            // Without a reader this open fails at once.
            if (const int writer = open(path.c_str(), O_WRONLY | O_NONBLOCK); writer >= 0) {
                close(writer);
            }
            std::this_thread::sleep_for(10ms);
        }
    }

    std::atomic<bool> _needed = false;
    std::jthread _thread;
};

TEST(LocalStoreTest, EveryDamagedOneIsSetAside) {
    const TemporaryFolder data;
    const auto path = (data.path() / "stores/lang.json").string();
    for (const std::string_view content : {"{\"lang\":", "[1]", "a FIFO"}) {
        if (content == "a FIFO") {
            fs::remove(path);
            ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
        } else {
            writeFile(path, content);
        }
        const FifoGuard guard(path);
        Harness harness({.dataFolder = data.path()});
        EXPECT_EQ(LocalStore::getLocal("lang").data(), Value(Dictionary()));
        LocalStore::getLocal("lang").data()["lang"] = "hu";
        EXPECT_FALSE(guard.wasNeeded()) << "The store was opened before its type was checked";
    }
    EXPECT_EQ(readFile(path + ".damaged-1"), "{\"lang\":");
    EXPECT_EQ(readFile(path + ".damaged-2"), "[1]");
    EXPECT_TRUE(fs::is_fifo(path + ".damaged-3"));
    EXPECT_EQ(readFile(path), R"({"lang":"hu"})");
}

TEST(LocalStoreTest, ANameCannotLeaveTheFolder) {
    Harness harness;
    for (const auto* name : {"", "../x", "/x", "a b"}) {
        EXPECT_THROW(LocalStore::getLocal(name), ArgumentError) << name;
    }
}

} // namespace
} // namespace zorbel::test
