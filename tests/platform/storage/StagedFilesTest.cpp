#include "platform/core/Text.h"
#include "platform/storage/FileSystem.h"
#include "support/Harness.h"
#include "support/OddFiles.h"
#include "support/Stages.h"

#include <fcntl.h>
#include <fmt/core.h>
#include <linux/magic.h>
#include <map>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

namespace zorbel::test {
namespace {

using namespace platform;
using namespace testing;
namespace fs = std::filesystem;

/// A stage that a start cannot undo, and what is wrong with it.
struct Damage {
    std::string_view name;
    /// Lays out the stage, in the data folder, beside which lies the folder "beside".
    std::function<void(const fs::path& stage, const fs::path& data)> make;
    /// A part of the trace line that says why.
    std::string_view reason;
    /// Whether the start runs without the rights that let root read what it may not.
    bool asAnotherUser = false;
};

void PrintTo(const Damage& damage, std::ostream* out) {
    *out << damage.name;
}

/// What a killed install would have left beside it: the file it replaced, and one that it wrote aside.
void withFilesAside(const fs::path& stage) {
    writeFile(stage / "old/storage/assets/a.txt", "a replaced file");
    writeFile(stage / "new/storage/assets/b.txt", "a new file");
}

/// A start of the app on the data folder, made without the rights that let root read and write what it may not when
/// asked. It must not throw.
std::unique_ptr<Harness> start(const fs::path& data, bool asAnotherUser = false) {
    std::optional<WithoutRootRights> withoutRights;
    if (asAnotherUser) {
        withoutRights.emplace();
    }
    std::unique_ptr<Harness> harness;
    EXPECT_NO_THROW(harness = std::make_unique<Harness>(Harness::Options{.dataFolder = data}));
    return harness;
}

const Damage DAMAGES[] = {
    // What some file systems leave of a file after a power cut.
    {"ZeroBytes", [](const auto& stage, const auto&) { writeJournal(stage, std::string(300, '\0')); }, "no known kind"},
    {"Empty", [](const auto& stage, const auto&) { writeJournal(stage, ""); }, "holds no step"},
    {"OneByte", [](const auto& stage, const auto&) { writeJournal(stage, "X"); }, "no known kind"},
    {"AStepCutShort",
     [](const auto& stage, const auto&) { writeJournal(stage, journal({"Dstorage"}) + "Astorage/assets/a.txt"); },
     "step 2 is cut short"},
    {"AStepOfAnUnknownKind",
     [](const auto& stage, const auto&) {
         writeJournal(stage, journal({"Astorage/assets/a.txt", "Qstorage/assets/b.txt"}));
     },
     "step 2 is of no known kind"},
    {"AStepWithoutAPath", [](const auto& stage, const auto&) { writeJournal(stage, journal({"A"})); },
     "names no plain path"},
    // After a good step, which must not be undone either.
    {"AStepThatClimbsOut",
     [](const auto& stage, const auto&) {
         writeJournal(stage, journal({"Astorage/assets/a.txt", "A../beside/victim"}));
     },
     "step 2 names no plain path"},
    {"AStepThatClimbsOutLater",
     [](const auto& stage, const auto&) {
         writeJournal(stage, journal({"Astorage/assets/a.txt", "Astorage/../../beside/victim"}));
     },
     "step 2 names no plain path"},
    {"AnAbsoluteStep",
     [](const auto& stage, const auto& data) {
         writeJournal(stage, journal({"A" + (data.parent_path() / "beside/victim").string()}));
     },
     "names no plain path"},
    {"AStepWithAnEmptyPart",
     [](const auto& stage, const auto&) { writeJournal(stage, journal({"Astorage//assets/a.txt"})); },
     "names no plain path"},
    {"AStepThroughDot",
     [](const auto& stage, const auto&) { writeJournal(stage, journal({"A./storage/assets/a.txt"})); },
     "names no plain path"},
    {"OverItsLimit",
     [](const auto& stage, const auto&) {
         std::string text;
         while (text.size() <= limits::STAGED_JOURNAL) {
             text += journal({"Astorage/assets/a.txt"});
         }
         writeJournal(stage, text);
     },
     "It is too large"},
    // More steps than any commit takes, each of a byte: a start would take seconds to undo them.
    {"MoreStepsThanACommitMayHave",
     [](const auto& stage, const auto&) {
         std::string text;
         for (std::size_t step = 0; step <= limits::STAGED_STEPS; ++step) {
             text += journal({"Ax"});
         }
         writeJournal(stage, text);
     },
     "more than the 4098 steps"},
    {"AFolder", [](const auto& stage, const auto&) { fs::create_directories(stage / "journal/kept"); },
     "It is not a file"},
    {"AFifo", [](const auto& stage, const auto&) { makeFifo(stage / "journal"); }, "It is not a file"},
    {"ALink",
     [](const auto& stage, const auto& data) {
         writeFile(data.parent_path() / "beside/journal", journal({"Astorage/assets/a.txt"}));
         fs::create_symlink(data.parent_path() / "beside/journal", stage / "journal");
     },
     "It is not a file"},
    {"Unreadable",
     [](const auto& stage, const auto&) {
         writeJournal(stage, journal({"Astorage/assets/a.txt"}));
         fs::permissions(stage / "journal", fs::perms::none);
     },
     "Permission denied", true},
    {"InAStageThatCannotBeSearched",
     [](const auto& stage, const auto&) {
         writeJournal(stage, journal({"Astorage/assets/a.txt"}));
         fs::permissions(stage, fs::perms::owner_read | fs::perms::owner_write);
     },
     "Permission denied", true},
    // What a step would put back lies elsewhere, through a link in the stage, or is no file.
    {"AReplacedFileThroughALink",
     [](const auto& stage, const auto& data) {
         writeJournal(stage, journal({"Rstorage/victim"}));
         fs::remove_all(stage / "old");
         fs::create_directories(stage / "old");
         fs::create_directory_symlink(data.parent_path() / "beside", stage / "old/storage");
     },
     "is no file of its own"},
    {"AReplacedFileThatIsAFolder",
     [](const auto& stage, const auto&) {
         writeJournal(stage, journal({"Rstorage/assets/a.txt"}));
         fs::remove_all(stage / "old");
         fs::create_directories(stage / "old/storage/assets/a.txt/kept");
     },
     "is no file of its own"},
    {"AStageThatIsAFile", [](const auto& stage, const auto&) { writeFile(stage, "not a stage"); }, "is not a folder"},
    {"AStageThatIsALink",
     [](const auto& stage, const auto& data) {
         const auto elsewhere = data.parent_path() / "beside/stage";
         withFilesAside(elsewhere);
         writeJournal(elsewhere, journal({"Astorage/assets/a.txt"}));
         fs::create_directory_symlink(elsewhere, stage);
     },
     "is not a folder"},
};

class DamagedJournalTest : public TestWithParam<Damage> {};

TEST_P(DamagedJournalTest, IsSetAsideWholeWithOneLineAndTheStartGoesOn) {
    const TemporaryFolder scratch;
    const auto data = scratch.path() / "zorbel";
    const auto stage = data / "temp/1-0.staging";
    // What a start must leave as it is: the data folder's files, and those beside it.
    writeFile(scratch.path() / "beside/victim", "a file outside the data folder");
    writeFile(data / "storage/assets/a.txt", "a file of an installed pack");
    writeFile(data / "storage/assets/b.txt", "another");
    writeFile(data / "stores/TLZorbel.json", R"({"won":[1]})");
    // One that an earlier start set aside already.
    writeFile(data / "temp/1-0.staging.damaged-1/journal", "X");
    fs::create_directories(stage.parent_path());
    if (GetParam().name != "AStageThatIsAFile" && GetParam().name != "AStageThatIsALink") {
        withFilesAside(stage);
    }
    GetParam().make(stage, data);
    const auto untouched = snapshot(scratch.path(), data / "temp");
    const auto staged = snapshot(data / "temp");

    for (int nth = 1; nth <= 2; ++nth) {
        SCOPED_TRACE(nth);
        const auto harness = start(data, GetParam().asAnotherUser);
        ASSERT_TRUE(harness);
        const auto aside = data / "temp/1-0.staging.damaged-2";
        if (nth == 1) {
            EXPECT_THAT(
                harness->traceLines(),
                ElementsAre(AllOf(HasSubstr(fmt::format("{} is set aside as {}", stage.string(), aside.string())),
                                  HasSubstr(GetParam().reason))));
        } else {
            EXPECT_THAT(harness->traceLines(), IsEmpty());
        }
        EXPECT_FALSE(fs::exists(fs::symlink_status(stage)));
        // Whole, under its new name.
        std::map<std::string, std::string> setAside;
        for (const auto& [path, content] : staged) {
            const bool moved = path.starts_with("1-0.staging") && !path.starts_with("1-0.staging.damaged-1");
            setAside.emplace(moved ? "1-0.staging.damaged-2" + path.substr(11) : path, content);
        }
        EXPECT_EQ(snapshot(data / "temp"), setAside);
        EXPECT_EQ(snapshot(scratch.path(), data / "temp"), untouched);
        // And the app writes as it should.
        EXPECT_NO_THROW(File(data / "stores/lang.json").write(R"({"lang":"en"})"));
        fs::remove(data / "stores/lang.json");
    }
}

INSTANTIATE_TEST_SUITE_P(EachDamage, DamagedJournalTest, ValuesIn(DAMAGES),
                         [](const auto& each) { return std::string(each.param.name); });

TEST(StagedFilesTest, AStageThatCannotBeSetAsideIsRemovedOrLeftAndTheStartGoesOn) {
    const TemporaryFolder scratch;
    const auto data = scratch.path() / "zorbel";
    // No name is free for it: one more part would make it too long.
    const auto stage = data / "temp" / (std::string(NAME_MAX - 12, 's') + ".staging");
    struct Case {
        std::string_view name;
        bool removable;
        std::string_view said;
    };
    for (const auto& [name, removable, said] :
         {Case{"removable", true, "is removed, as it cannot be undone"},
          Case{"not removable either", false, "is left as it is, as it cannot be undone"}}) {
        SCOPED_TRACE(name);
        withFilesAside(stage);
        writeJournal(stage, "X");
        std::optional<WithoutRootRights> asAnotherUser;
        if (!removable) {
            fs::permissions(stage / "old/storage/assets", fs::perms::owner_read | fs::perms::owner_exec);
            asAnotherUser.emplace();
        }
        std::optional<Harness> harness;
        ASSERT_NO_THROW(harness.emplace(Harness::Options{.dataFolder = data}));
        asAnotherUser.reset();
        EXPECT_THAT(harness->traceLines(), ElementsAre(AllOf(HasSubstr(stage.string()), HasSubstr(said))));
        EXPECT_EQ(fs::exists(stage), !removable);
        harness.reset();
        if (!removable) {
            fs::permissions(stage / "old/storage/assets", fs::perms::owner_all, fs::perm_options::add);
            fs::remove_all(stage);
        }
    }
}

TEST(StagedFilesTest, AStageWithoutAJournalIsRemovedWithoutAWord) {
    const TemporaryFolder scratch;
    const auto data = scratch.path() / "zorbel";
    withFilesAside(data / "temp/1-0.staging");
    writeFile(data / "storage/assets/a.txt", "kept");
    const Harness harness({.dataFolder = data});
    EXPECT_FALSE(fs::exists(data / "temp/1-0.staging"));
    EXPECT_EQ(readFile(data / "storage/assets/a.txt"), "kept");
    EXPECT_THAT(harness.traceLines(), IsEmpty());
}

TEST(StagedFilesTest, AnAddedFileWhosePlaceIsNowAFolderLeavesTheFolder) {
    const TemporaryFolder scratch;
    const auto data = scratch.path() / "zorbel";
    const auto stage = data / "temp/1-0.staging";
    writeJournal(stage, journal({"Dstorage/assets/new", "Astorage/assets/new/a.txt", "Astorage/assets/new/b.txt"}));
    writeFile(data / "storage/assets/new/a.txt/kept", "made since");
    writeFile(data / "storage/assets/new/b.txt", "added");
    const Harness harness({.dataFolder = data});
    EXPECT_FALSE(fs::exists(stage));
    EXPECT_FALSE(fs::exists(data / "storage/assets/new/b.txt"));
    EXPECT_EQ(readFile(data / "storage/assets/new/a.txt/kept"), "made since");
    EXPECT_THAT(harness.traceLines(), IsEmpty());
}

/// What keeps a start from undoing a sound journal, for that start only.
struct Hindrance {
    std::string_view name;
    std::function<void(const fs::path& data, const fs::path& beside)> make;
    std::function<void(const fs::path& data, const fs::path& beside)> lift;
    bool asAnotherUser = false;
};

void PrintTo(const Hindrance& hindrance, std::ostream* out) {
    *out << hindrance.name;
}

const Hindrance HINDRANCES[] = {
    {"AFolderThatCannotBeWritten",
     [](const auto& data, const auto&) {
         fs::permissions(data / "storage/assets", fs::perms::owner_read | fs::perms::owner_exec);
     },
     [](const auto& data, const auto&) { fs::permissions(data / "storage/assets", fs::perms::owner_all); }, true},
    // Its files lie on another disk, through a link, and that disk is not there.
    {"AFolderOnADiskThatIsMissing",
     [](const auto& data, const auto& beside) {
         fs::rename(data / "storage/assets", beside / "disk");
         fs::create_directory_symlink(beside / "disk", data / "storage/assets");
         fs::rename(beside / "disk", beside / "unplugged");
     },
     [](const auto&, const auto& beside) { fs::rename(beside / "unplugged", beside / "disk"); }},
    {"AFolderInThePlaceOfTheReplacedFile",
     [](const auto& data, const auto&) {
         fs::remove(data / "storage/assets/a.txt");
         writeFile(data / "storage/assets/a.txt/kept", "made since");
     },
     [](const auto& data, const auto&) { fs::remove_all(data / "storage/assets/a.txt"); }},
};

class HinderedUndoTest : public TestWithParam<Hindrance> {};

TEST_P(HinderedUndoTest, IsKeptWithItsJournalAndDoneByALaterStart) {
    const TemporaryFolder scratch;
    const auto data = scratch.path() / "zorbel";
    const auto stage = data / "temp/1-0.staging";
    killedAfterItsSteps(data);
    GetParam().make(data, scratch.path());
    const auto kept = snapshot(stage);
    {
        const auto harness = start(data, GetParam().asAnotherUser);
        ASSERT_TRUE(harness);
        EXPECT_THAT(harness->traceLines(),
                    ElementsAre(HasSubstr(stage.string() + " cannot be undone yet, and is kept")));
        EXPECT_EQ(snapshot(stage), kept);
        EXPECT_NO_THROW(File(data / "stores/lang.json").write(R"({"lang":"en"})"));
    }
    GetParam().lift(data, scratch.path());
    const Harness harness({.dataFolder = data});
    EXPECT_THAT(harness.traceLines(), IsEmpty());
    EXPECT_FALSE(fs::exists(stage));
    EXPECT_EQ(readFile(data / "storage/assets/a.txt"), "the replaced file");
    EXPECT_FALSE(fs::exists(data / "storage/assets/b.txt"));
}

INSTANTIATE_TEST_SUITE_P(EachHindrance, HinderedUndoTest, ValuesIn(HINDRANCES),
                         [](const auto& each) { return std::string(each.param.name); });

/// A folder on a tmpfs, which lists a folder's newest entries first, as /dev/shm is on most systems; none elsewhere.
class FolderOnATmpfs {
public:
    FolderOnATmpfs() {
        struct statfs disk {};
        if (std::string path = "/dev/shm/zorbel-test-XXXXXX";
            mkdtemp(path.data()) && statfs(path.c_str(), &disk) == 0) {
            _path = path;
            _isTmpfs = disk.f_type == TMPFS_MAGIC;
        }
    }
    FolderOnATmpfs(const FolderOnATmpfs&) = delete;
    FolderOnATmpfs& operator=(const FolderOnATmpfs&) = delete;
    ~FolderOnATmpfs() {
        std::error_code ignored;
        fs::remove_all(_path, ignored);
    }

    /// Empty when there is none.
    [[nodiscard]] fs::path path() const { return _isTmpfs ? _path : fs::path(); }

private:
    fs::path _path;
    bool _isTmpfs = false;
};

TEST(StagedFilesTest, AStageWhoseUndoIsDoneIsNeverUndoneAgain) {
    const FolderOnATmpfs disk;
    if (disk.path().empty()) {
        GTEST_SKIP() << "No tmpfs in /dev/shm";
    }
    const auto data = disk.path() / "zorbel";
    const auto stage = data / "temp/1-0.staging";
    // A folder of the stage that the app cannot empty, listed before its journal.
    for (const auto* const stuck : {"old/storage/assets/stuck", "new/storage/assets/stuck"}) {
        SCOPED_TRACE(stuck);
        killedAfterItsSteps(data);
        writeFile(stage / stuck / "x", "");
        fs::permissions(stage / stuck, fs::perms::owner_read | fs::perms::owner_exec);
        for (const bool first : {true, false}) {
            SCOPED_TRACE(first ? "first start" : "second start");
            const auto harness = start(data, true);
            ASSERT_TRUE(harness);
            EXPECT_THAT(harness->traceLines(), IsEmpty());
            EXPECT_FALSE(fs::exists(stage / "journal"));
            EXPECT_EQ(readFile(data / "storage/assets/a.txt"), first ? "the replaced file" : "written since");
            EXPECT_EQ(readFile(data / "storage/assets/b.txt"), first ? "" : "written since");
            // As a later install would.
            writeFile(data / "storage/assets/a.txt", "written since");
            writeFile(data / "storage/assets/b.txt", "written since");
        }
        fs::permissions(stage / stuck, fs::perms::owner_all);
        fs::remove_all(data);
    }
}

/// Makes a chain of folders of that many levels below the folder, deeper than a path can name.
void makeDeepFolder(const fs::path& top, int levels) {
    fs::create_directories(top);
    int folder = open(top.c_str(), O_RDONLY | O_DIRECTORY);
    for (int level = 0; level < levels && folder >= 0; ++level) {
        mkdirat(folder, "d", 0755);
        const int next = openat(folder, "d", O_RDONLY | O_DIRECTORY);
        close(folder);
        folder = next;
    }
    close(folder);
}

/// Removes such a chain in as many steps as it has levels: the folder below the top one is moved up in its place.
void removeDeepFolder(const fs::path& top) {
    const int folder = open(top.c_str(), O_RDONLY | O_DIRECTORY);
    while (renameat(folder, "d/d", folder, "up") == 0) {
        unlinkat(folder, "d", AT_REMOVEDIR);
        renameat(folder, "up", folder, "d");
    }
    unlinkat(folder, "d", AT_REMOVEDIR);
    close(folder);
}

/// What a start finds below "temp", and a part of the one line in the trace that it gives, if it gives one. With
/// `goes`, the start removes it all.
struct Leftover {
    std::string_view name;
    std::function<void(const fs::path& temp)> make;
    std::string_view said;
    bool asAnotherUser = false;
    std::function<void(const fs::path& temp)> clear = {};
    bool goes = false;
};

/// Lets the process have no more open files than a desktop session usually allows, and far fewer than a deep folder
/// has levels.
class FewDescriptors {
public:
    FewDescriptors() {
        getrlimit(RLIMIT_NOFILE, &_before);
        rlimit few = _before;
        few.rlim_cur = std::min<rlim_t>(few.rlim_cur, 512);
        setrlimit(RLIMIT_NOFILE, &few);
    }
    FewDescriptors(const FewDescriptors&) = delete;
    FewDescriptors& operator=(const FewDescriptors&) = delete;
    ~FewDescriptors() { setrlimit(RLIMIT_NOFILE, &_before); }

private:
    rlimit _before{};
};

void PrintTo(const Leftover& leftover, std::ostream* out) {
    *out << leftover.name;
}

const Leftover LEFTOVERS[] = {
    {"AFinishedStageHoldingAFolder12000LevelsDeep",
     [](const auto& temp) { makeDeepFolder(temp / "1-0.staging/new", 12000); }, "", false,
     [](const auto& temp) { removeDeepFolder(temp / "1-0.staging/new"); }, true},
    {"AStageWhoseNameHoldsALineBreak", [](const auto& temp) { writeJournal(temp / "1-0\nFORGED.staging", "X"); },
     "The half-done install {temp}/1-0\\x0aFORGED.staging is set aside as"},
    {"ATempFolderThatCanBeEnteredButNotListed",
     [](const auto& temp) {
         writeJournal(temp / "1-0.staging", journal({"Astorage/assets/a.txt"}));
         fs::permissions(temp, fs::perms::owner_write | fs::perms::owner_exec);
     },
     "The half-done installs in {temp} cannot be looked for: Permission denied", true,
     [](const auto& temp) { fs::permissions(temp, fs::perms::owner_all); }},
};

class LeftoverTest : public TestWithParam<Leftover> {};

TEST_P(LeftoverTest, NeverStopsAStartAndKeepsItsTraceLineToOneLine) {
    const TemporaryFolder scratch;
    const auto data = scratch.path() / "zorbel";
    const auto temp = data / "temp";
    fs::create_directories(temp);
    GetParam().make(temp);
    {
        const FewDescriptors few;
        const auto harness = start(data, GetParam().asAnotherUser);
        ASSERT_TRUE(harness);
        if (GetParam().said.empty()) {
            EXPECT_THAT(harness->traceLines(), IsEmpty());
        } else {
            EXPECT_THAT(harness->traceLines(),
                        ElementsAre(HasSubstr(replaceAll(GetParam().said, "{temp}", temp.string()))));
        }
        EXPECT_NO_THROW(File(data / "stores/lang.json").write(R"({"lang":"en"})"));
        if (GetParam().goes) {
            EXPECT_TRUE(fs::is_empty(temp));
        }
    }
    if (GetParam().clear) {
        GetParam().clear(temp);
    }
}

INSTANTIATE_TEST_SUITE_P(EachLeftover, LeftoverTest, ValuesIn(LEFTOVERS),
                         [](const auto& each) { return std::string(each.param.name); });

} // namespace
} // namespace zorbel::test
