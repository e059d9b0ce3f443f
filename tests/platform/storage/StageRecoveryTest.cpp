/*
 * Checks what a start of the app does with a half-done install that an earlier run left below
 * "temp". Each test lays out a stage with its journal on disk, starts a harness on that data
 * folder, and then compares trace lines and files. Three outcomes are told apart: an undo that
 * works leaves neither stage nor message, one that is hindered for now keeps the stage untouched
 * for a later start, and one that can never be completed sets the stage aside under another name.
 * The two parameterized suites take their cases from tables of functions that alter the disk
 * between the killed commit and the start.
 */
#include "platform/storage/FileSystem.h"
#include "platform/storage/StagedFiles.h"
#include "support/Harness.h"
#include "support/Stages.h"

#include <fmt/core.h>

namespace zorbel::test {
namespace {

using namespace platform;
using namespace testing;
namespace fs = std::filesystem;

/// What keeps a start from reading or undoing a sound journal, for that start only.
struct Hindrance {
    // Becomes part of the test's name, so it must be unique and hold only letters, digits and
    // underscores.
    std::string_view name;
    // Runs once the killed commit's stage is on disk; `beside` is the folder that holds the data
    // folder.
    std::function<void(const fs::path& data, const fs::path& beside)> make;
    std::function<void(const fs::path& data, const fs::path& beside)> lift;
    // Set where the hindrance is made of permission bits, which do not stop root. A missing disk
    // stops root too, so that case leaves it false.
    bool asAnotherUser = false;
};

// Without this, GoogleTest would print a failing parameter as raw bytes.
void PrintTo(const Hindrance& hindrance, std::ostream* out) {
    *out << hindrance.name;
}

// Without the execute bit, the names in a folder can be listed, but nothing below it can be opened
// or looked up.
const fs::perms NOT_SEARCHABLE = fs::perms::owner_read | fs::perms::owner_write;

void letIn(const fs::path& folder) {
    fs::permissions(folder, fs::perms::owner_all);
}

const Hindrance HINDRANCES[] = {
    // The journal cannot be read, which says nothing of what it holds.
    {"AJournalThatCannotBeOpened",
     [](const auto& data, const auto&) { fs::permissions(data / "temp/1-0.staging/journal", fs::perms::none); },
     [](const auto& data, const auto&) { fs::permissions(data / "temp/1-0.staging/journal", fs::perms::owner_read); },
     true},
    {"AStageThatCannotBeSearched",
     [](const auto& data, const auto&) { fs::permissions(data / "temp/1-0.staging", NOT_SEARCHABLE); },
     [](const auto& data, const auto&) { letIn(data / "temp/1-0.staging"); }, true},
    {"AFolderOfWhatItReplacedThatCannotBeSearched",
     [](const auto& data, const auto&) { fs::permissions(data / "temp/1-0.staging/old/storage", NOT_SEARCHABLE); },
     [](const auto& data, const auto&) { letIn(data / "temp/1-0.staging/old/storage"); }, true},
    // The journal is read, and its undo fails.
    {"AFolderThatCannotBeWritten",
     [](const auto& data, const auto&) {
         // With search but no write permission, the files can still be found and read, but no
         // entry can be added, removed or renamed, which the undo needs.
         fs::permissions(data / "storage/assets", fs::perms::owner_read | fs::perms::owner_exec);
     },
     [](const auto& data, const auto&) { letIn(data / "storage/assets"); }, true},
    {"AFolderThatCannotBeSearched",
     [](const auto& data, const auto&) { fs::permissions(data / "storage/assets", NOT_SEARCHABLE); },
     [](const auto& data, const auto&) { letIn(data / "storage/assets"); }, true},
    // Its files lie on another disk, through a link, and that disk is not there.
    {"AFolderOnADiskThatIsMissing",
     [](const auto& data, const auto& beside) {
         // The link is made while its target exists, and the target is then renamed away, so the
         // link dangles. Renaming it back is enough to lift this, as the link itself never
         // changes.
         fs::rename(data / "storage/assets", beside / "disk");
         fs::create_directory_symlink(beside / "disk", data / "storage/assets");
         fs::rename(beside / "disk", beside / "unplugged");
     },
     [](const auto&, const auto& beside) { fs::rename(beside / "unplugged", beside / "disk"); }},
};

class HinderedUndoTest : public TestWithParam<Hindrance> {};

TEST_P(HinderedUndoTest, IsKeptWithItsJournalAndDoneByALaterStart) {
    const TemporaryFolder scratch;
    const auto data = scratch.path() / "zorbel";
    const auto stage = data / "temp/1-0.staging";
    killedAfterItsSteps(data);
    GetParam().make(data, scratch.path());
    // Taken after the hindrance is made, so that any difference found later comes from the start
    // alone.
    const auto kept = snapshot(stage);
    {
        // Lives only in this block: the harness further down must be a second start on the same
        // folder, not one beside it.
        const auto harness = start(data, GetParam().asAnotherUser);
        ASSERT_TRUE(harness);
        EXPECT_THAT(harness->traceLines(),
                    ElementsAre(HasSubstr(stage.string() + " cannot be undone yet, and is kept")));
        EXPECT_EQ(snapshot(stage), kept);
        // An owed undo must not keep the app from writing its other files.
        EXPECT_NO_THROW(File(data / "stores/lang.json").write(R"({"lang":"en"})"));
    }
    GetParam().lift(data, scratch.path());
    const Harness harness({.dataFolder = data});
    EXPECT_THAT(harness.traceLines(), IsEmpty());
    EXPECT_FALSE(fs::exists(stage));
    EXPECT_EQ(readFile(data / "storage/assets/a.txt"), "the replaced file");
    // The killed commit had added this file, so undoing it means removing it, whereas a.txt gets
    // its old content back.
    EXPECT_FALSE(fs::exists(data / "storage/assets/b.txt"));
}

INSTANTIATE_TEST_SUITE_P(EachHindrance, HinderedUndoTest, ValuesIn(HINDRANCES),
                         [](const auto& each) { return std::string(each.param.name); });

/// What stands for good in the way of the file that a killed commit replaced, as it is put back: something newer.
struct Obstacle {
    std::string_view name;
    std::function<void(const fs::path& data, const fs::path& beside)> make;
    // The end of the trace line, after "a.txt cannot be put back, as ".
    std::string_view reason;
};

void PrintTo(const Obstacle& obstacle, std::ostream* out) {
    *out << obstacle.name;
}

const Obstacle OBSTACLES[] = {
    // A language's folder, deleted by hand.
    {"ItsFolderRemoved", [](const auto& data, const auto&) { fs::remove_all(data / "storage/assets"); },
     "the folder that it lay in is gone"},
    {"AFolderInItsPlace",
     [](const auto& data, const auto&) {
         // The file has to go first, since a folder of the same name cannot be made while it
         // stands.
         fs::remove(data / "storage/assets/a.txt");
         writeFile(data / "storage/assets/a.txt/kept", "made since");
     },
     "a folder stands in its place"},
    {"AFileInThePlaceOfItsFolder",
     [](const auto& data, const auto&) {
         fs::remove_all(data / "storage/assets");
         writeFile(data / "storage/assets", "made since");
     },
     "the folder that it lay in is gone"},
    // The disk behind a linked storage folder has been replaced by an empty one.
    {"ItsFolderGoneWithTheDiskBehindALink",
     [](const auto& data, const auto& beside) {
         // Unlike a dangling link, which only postpones the undo, this link leads to a folder that
         // exists but has no "assets" in it, so the loss counts as final.
         fs::rename(data / "storage", beside / "disk");
         fs::create_directory_symlink(beside / "disk", data / "storage");
         fs::remove_all(beside / "disk");
         fs::create_directory(beside / "disk");
     },
     "the folder that it lay in is gone"},
};

class MootUndoTest : public TestWithParam<Obstacle> {};

TEST_P(MootUndoTest, IsSetAsideWithWhatItReplacedAndTheNextInstallGoesIn) {
    const TemporaryFolder scratch;
    const auto data = scratch.path() / "zorbel";
    const auto stage = data / "temp/1-0.staging";
    const auto aside = data / "temp/1-0.staging.damaged-1";
    killedAfterItsSteps(data);
    GetParam().make(data, scratch.path());
    // Leaves out "temp", where the stage is about to change its name.
    const auto newer = snapshot(data, data / "temp");
    {
        const auto harness = start(data);
        ASSERT_TRUE(harness);
        EXPECT_THAT(harness->traceLines(),
                    ElementsAre(AllOf(HasSubstr(fmt::format("{} is undone but for what can no longer be put back, "
                                                            "which is kept in {}",
                                                            stage.string(), aside.string())),
                                      HasSubstr("a.txt cannot be put back, as " + std::string(GetParam().reason)))));
        // Looks at the entry itself, so that even a dangling link left under the stage's name
        // would count as existing.
        EXPECT_FALSE(fs::exists(fs::symlink_status(stage)));
        EXPECT_EQ(readFile(aside / "old/storage/assets/a.txt"), "the replaced file");
        // What is newer stays, and the rest is undone.
        auto undone = newer;
        // Does nothing where the obstacle already took b.txt away with its folder; only with a
        // folder in the place of a.txt is the file still there to be undone.
        undone.erase("storage/assets/b.txt");
        EXPECT_EQ(snapshot(data, data / "temp"), undone);
        EXPECT_NO_THROW(StagedFiles().commit());
    }
    // A second start says nothing, so what was set aside is not taken up again, though its journal
    // is still in it.
    const auto harness = start(data);
    ASSERT_TRUE(harness);
    EXPECT_THAT(harness->traceLines(), IsEmpty());
    EXPECT_TRUE(fs::exists(aside / "journal"));
}

INSTANTIATE_TEST_SUITE_P(EachObstacle, MootUndoTest, ValuesIn(OBSTACLES),
                         [](const auto& each) { return std::string(each.param.name); });

TEST(StageRecoveryTest, AStartThatSyncsEachChangeSettlesAStageWithoutAWord) {
    for (const bool moot : {false, true}) {
        SCOPED_TRACE(moot ? "with what can no longer be put back" : "all of it undone");
        const TemporaryFolder scratch;
        const auto data = scratch.path() / "zorbel";
        killedAfterItsSteps(data);
        if (moot) {
            fs::remove(data / "storage/assets/a.txt");
            fs::create_directory(data / "storage/assets/a.txt");
        }
        Harness harness;
        std::ignore = create<FileSystem>(FileSystem::Options{harness.appFolder(), data, true});
        EXPECT_THAT(harness.traceLines(), Each(HasSubstr("which is kept in")));
        // Needed beside the check above, which an empty trace would also pass.
        EXPECT_EQ(harness.traceLines().size(), moot ? 1 : 0);
        EXPECT_FALSE(fs::exists(data / "temp/1-0.staging"));
        EXPECT_EQ(fs::is_directory(data / "storage/assets/a.txt"), moot);
        EXPECT_FALSE(fs::exists(data / "storage/assets/b.txt"));
    }
}

TEST(StageRecoveryTest, AStageWhoseFilesLieBelowALongRealPathIsUndone) {
    const TemporaryFolder scratch;
    // The app names the data folder by a short link, and the folders of the stage lie deeper below its real path than
    // any path may name.
    auto real = scratch.path();
    // Each round adds 101 characters, so the real path ends up between 2900 and 3000 long, still
    // short enough to be created in one call.
    while (real.string().size() < 2900) {
        real /= std::string(100, 'r');
    }
    fs::create_directories(real);
    const auto data = scratch.path() / "zorbel";
    fs::create_directory_symlink(real, data);
    std::string deep = "storage/assets";
    // Grows from 14 characters by 201 a round to 1421, and to 1427 with the file's name. Below the
    // real path that makes more than 4300, over Linux's limit of 4096, while the way through the
    // short link stays under it.
    while (deep.size() < 1300) {
        deep += "/" + std::string(200, 'd');
    }
    deep += "/a.txt";
    const auto stage = data / "temp/1-0.staging";
    // An "R" entry names a replaced file, whose earlier content lies under "old" at the same
    // relative path.
    writeJournal(stage, journal({"R" + deep}));
    writeFile(stage / "old" / deep, "the replaced file");
    writeFile(data / deep, "its replacement");

    const auto harness = start(data);
    ASSERT_TRUE(harness);
    EXPECT_THAT(harness->traceLines(), IsEmpty());
    EXPECT_EQ(readFile(data / deep), "the replaced file");
    EXPECT_FALSE(fs::exists(stage));
}

TEST(StageRecoveryTest, StagesThatStayOwedAreToldInOneLine) {
    const TemporaryFolder scratch;
    const auto data = scratch.path() / "zorbel";
    for (int count = 0; count < 3; ++count) {
        const auto added = fmt::format("storage/assets/{}.txt", count);
        // An "A" entry names an added file, so there is no earlier content to lay under "old".
        writeJournal(data / fmt::format("temp/1-{}.staging", count), journal({"A" + added}));
        writeFile(data / added, "an added file");
    }
    fs::permissions(data / "storage/assets", fs::perms::owner_read | fs::perms::owner_exec);
    const auto harness = start(data, true);
    ASSERT_TRUE(harness);
    // Three stages are owed: one is named in full and the other two are only counted. Which one is
    // named is left open.
    EXPECT_THAT(harness->traceLines(),
                ElementsAre(AllOf(HasSubstr("cannot be undone yet, and is kept"),
                                  HasSubstr("(and 2 more half-done installs cannot be undone yet)"))));
    // Until write permission is back, a user other than root could not delete the three files.
    letIn(data / "storage/assets");
}

} // namespace
} // namespace zorbel::test
