#include "platform/storage/LocalStore.h"
#include "support/Harness.h"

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

TEST(LocalStoreTest, EveryDamagedOneIsSetAside) {
    const TemporaryFolder data;
    const auto path = (data.path() / "stores/lang.json").string();
    for (const auto* content : {"{\"lang\":", "[1]"}) {
        writeFile(path, content);
        Harness harness({.dataFolder = data.path()});
        EXPECT_EQ(LocalStore::getLocal("lang").data(), Value(Dictionary()));
        LocalStore::getLocal("lang").data()["lang"] = "hu";
    }
    EXPECT_EQ(readFile(path + ".damaged-1"), "{\"lang\":");
    EXPECT_EQ(readFile(path + ".damaged-2"), "[1]");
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
