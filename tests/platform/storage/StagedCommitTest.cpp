#include "platform/storage/FileSystem.h"
#include "platform/storage/StagedFiles.h"
#include "support/Harness.h"
#include "support/Stages.h"
#include "support/Throws.h"

#include <fmt/core.h>
#include <map>
#include <unistd.h>

namespace zorbel::test {
namespace {

using namespace platform;
using namespace testing;
namespace fs = std::filesystem;

using Files = std::map<std::string, std::string>;

/// Commits below a data folder of the test's own, which outlives the app's starts on it.
class StagedCommitTest : public Test {
protected:
    StagedCommitTest() { restart(); }

    /// Starts the app afresh on the same data folder, as after a kill.
    void restart() {
        harness.reset();
        harness.emplace(Harness::Options{.dataFolder = data});
    }

    /// Stages the files, by their paths below the data folder, with the marker that `seal` writes, and waits until
    /// they are written aside.
    std::unique_ptr<StagedFiles> staged(const Files& files) {
        auto staging = std::make_unique<StagedFiles>();
        std::vector<PendingWrite> writes;
        std::vector<std::string> failures;
        for (const auto& [path, content] : files) {
            writes.push_back(staging->writeAsync(File(data / path), toBytes(content),
                                                 [&](const auto& error) { failures.push_back(error.value_or("")); }));
        }
        staging->alsoWrites(File(data / MARKER));
        EXPECT_TRUE(harness->runUntil([&] { return failures.size() == files.size(); }));
        EXPECT_THAT(failures, Each(IsEmpty()));
        return staging;
    }

    /// Writes the marker, as a pack's install does.
    const std::function<void()> seal = [this] { File(data / MARKER).write("installed"); };

    void gate(FileSystem::WriteGate gate) { harness->runtime().service<FileSystem>().setWriteGate(std::move(gate)); }

    /// The stages below "temp", by name.
    [[nodiscard]] std::vector<std::string> stages() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(data / "temp")) {
            names.push_back(entry.path().filename().string());
        }
        return names;
    }

    static constexpr std::string_view MARKER = "storage/ro.lock";
    TemporaryFolder scratch;
    const fs::path data = scratch.path() / "zorbel";
    std::optional<Harness> harness;
};

const Files OLD_FILES = {
    {"storage/assets/a.txt", "1"}, {"storage/assets/b.txt", "1"}, {"storage/assets/c.txt", "1"},
    {"storage/assets/d.txt", "1"}, {"storage/assets/e.txt", "1"}, {"storage/assets/f.txt", "1"},
};

Files newFiles() {
    Files files;
    for (const auto& [path, content] : OLD_FILES) {
        files.emplace(path, "2");
    }
    files.emplace("storage/assets/new/g.txt", "2");
    return files;
}

/// The files below the data folder but for "temp".
Files storageOf(const fs::path& data) {
    return snapshot(data, data / "temp");
}

TEST_F(StagedCommitTest, TheRemovalOfItsJournalIsItsCommitPointAndNothingUndoesItAfterwards) {
    struct Case {
        std::string_view name;
        /// What the removal of the journal, which then fails, does first.
        std::function<void(const fs::path& stage)> removal;
        /// Whether the files are the new ones, once the commit has ended and once more after the next start.
        bool isNew;
        bool isNewAfterTheNextStart;
        /// A part of the one line in the trace, if there is one.
        std::string_view said;
    };
    std::optional<WithoutRootRights> asAnotherUser;
    const Case cases[] = {
        {"it fails once the journal is gone", [](const auto& stage) { fs::remove(stage / "journal"); }, true, true,
         "is done, though the removal of its journal failed"},
        {"it fails while the journal stands", [](const auto&) {}, false, false, ""},
        // The next start finds the journal, and undoes the commit from it.
        {"it fails where the journal cannot be looked up",
         [&](const auto& stage) {
             fs::permissions(stage, fs::perms::owner_read | fs::perms::owner_write);
             asAnotherUser.emplace();
         },
         true, false, "whether its journal is gone cannot be told"},
    };
    for (const auto& [name, removal, isNew, isNewAfterTheNextStart, said] : cases) {
        SCOPED_TRACE(name);
        for (const auto& [path, content] : OLD_FILES) {
            writeFile(data / path, content);
        }
        fs::remove_all(data / "storage/assets/new");
        fs::remove(data / MARKER);
        const auto before = storageOf(data);
        auto staging = staged(newFiles());
        const auto stage = data / "temp" / stages().at(0);
        int journalWrites = 0;
        gate([&](const File& file) {
            if (file.nativePath() != (stage / "journal").string() || ++journalWrites == 1) {
                return true;
            }
            removal(stage);
            return false;
        });
        if (said.starts_with("is done")) {
            EXPECT_NO_THROW(staging->commit(seal));
        } else {
            EXPECT_THAT(
                [&] { staging->commit(seal); },
                failsWith<IOError>(fmt::format("Cannot write {}/journal: No space left on device", stage.string())));
        }
        staging.reset();
        asAnotherUser.reset();
        if (fs::exists(stage)) {
            fs::permissions(stage, fs::perms::owner_all, fs::perm_options::add);
        }
        for (const bool afterTheNextStart : {false, true}) {
            SCOPED_TRACE(afterTheNextStart ? "after the next start" : "once the commit has ended");
            const bool shown = afterTheNextStart ? isNewAfterTheNextStart : isNew;
            for (const auto& [path, content] : newFiles()) {
                EXPECT_EQ(readFile(data / path), shown ? "2" : OLD_FILES.contains(path) ? "1" : "") << path;
            }
            EXPECT_EQ(readFile(data / MARKER), shown ? "installed" : "");
            if (!shown) {
                EXPECT_EQ(storageOf(data), before);
            }
            if (said.empty() || afterTheNextStart) {
                EXPECT_THAT(harness->takeTraceLines(), IsEmpty());
            } else {
                EXPECT_THAT(harness->takeTraceLines(), ElementsAre(HasSubstr(said)));
            }
            restart();
        }
        EXPECT_THAT(stages(), IsEmpty());
    }
}

TEST_F(StagedCommitTest, ANewStageNeverTakesAFolderThatWasThereForItsOwn) {
    // Under the name that the next stage would have, as in a sandbox where each run has the same process number.
    const auto name = [&] {
        const StagedFiles probe;
        return stages().at(0);
    }();
    const auto number = std::stoi(name.substr(name.find('-') + 1));
    const auto next = fmt::format("{}-{}.staging", getpid(), number + 1);
    ASSERT_EQ(name, fmt::format("{}-{}.staging", getpid(), number));
    // An earlier run's install, half done, whose undo is owed.
    killedAfterItsSteps(data, next);
    auto staging = staged({{"storage/assets/c.txt", "new"}});
    staging->commit(seal);
    staging.reset();
    EXPECT_EQ(readFile(data / "storage/assets/a.txt"), "the replaced file");
    EXPECT_FALSE(fs::exists(data / "storage/assets/b.txt"));
    EXPECT_EQ(readFile(data / "storage/assets/c.txt"), "new");
    EXPECT_EQ(readFile(data / MARKER), "installed");
    EXPECT_THAT(stages(), IsEmpty());
    EXPECT_THAT(harness->traceLines(), IsEmpty());
}

TEST_F(StagedCommitTest, AStageSwappedForALinkLeadsNoChangeOutsideTheDataFolder) {
    struct Case {
        std::string_view name;
        /// Whether the swap comes once the journal is written, at the commit's first step, rather than before the
        /// commit.
        bool atTheFirstStep;
    };
    for (const auto& [name, atTheFirstStep] :
         {Case{"before the commit", false}, Case{"at the commit's first step", true}}) {
        SCOPED_TRACE(name);
        fs::remove_all(data / "storage");
        writeFile(data / "storage/assets/a.txt", "1");
        const auto before = storageOf(data);
        auto staging = staged({{"storage/assets/a.txt", "2"}, {"storage/assets/b.txt", "2"}});
        const auto stage = data / "temp" / stages().at(0);
        const auto outside = scratch.path() / "outside" / name;
        std::map<std::string, std::string> outsideBefore;
        const auto swap = [&] {
            fs::create_directories(outside.parent_path());
            fs::rename(stage, outside);
            fs::create_directory_symlink(outside, stage);
            outsideBefore = snapshot(outside);
        };
        if (atTheFirstStep) {
            gate([&](const File& file) {
                if (file.nativePath() == (data / "storage/assets/a.txt").string() && outsideBefore.empty()) {
                    swap();
                }
                return true;
            });
        } else {
            swap();
        }
        EXPECT_THAT([&] { staging->commit(seal); },
                    failsWith<IOError>(fmt::format("Cannot write {}: It has been moved or replaced since it was made",
                                                   stage.string())));
        staging.reset();
        gate({});
        EXPECT_EQ(snapshot(outside), outsideBefore);
        EXPECT_EQ(storageOf(data), before);
        EXPECT_FALSE(harness->traced("kept to be undone"));
        fs::remove(stage);
    }
}

TEST_F(StagedCommitTest, ADanglingLinkOnTheWayOfAFileSaysWhatItIs) {
    for (const auto* const where : {"storage", "storage/assets", "storage/assets/locale"}) {
        SCOPED_TRACE(where);
        fs::remove_all(data / "storage");
        fs::create_directories((data / where).parent_path());
        fs::create_directory_symlink(scratch.path() / "unplugged", data / where);
        const auto before = storageOf(data);
        auto staging = staged({{"storage/assets/locale/en/a.txt", "2"}});
        EXPECT_THAT([&] { staging->commit(seal); },
                    failsWith<IOError>(
                        fmt::format("Cannot write {}: It is a link that leads nowhere", (data / where).string())));
        staging.reset();
        EXPECT_EQ(storageOf(data), before);
        EXPECT_FALSE(fs::exists(scratch.path() / "unplugged"));
        EXPECT_THAT(stages(), IsEmpty());
    }
}

TEST_F(StagedCommitTest, AFailedCommitUndoesOnlyTheStepsThatBegan) {
    writeFile(data / "storage/assets/kept.txt", "1");
    const auto before = storageOf(data);
    auto staging = staged({{"storage/assets/a.txt", "2"}, {"storage/assets/b.txt", "2"}});
    // The first step fails, and meanwhile something else writes the place of the second.
    gate([&](const File& file) {
        if (file.nativePath() != (data / "storage/assets/a.txt").string()) {
            return true;
        }
        writeFile(data / "storage/assets/b.txt", "written meanwhile");
        return false;
    });
    EXPECT_THROW(staging->commit(seal), IOError);
    staging.reset();
    auto expected = before;
    expected.emplace("storage/assets/b.txt", "written meanwhile");
    EXPECT_EQ(storageOf(data), expected);
    EXPECT_THAT(stages(), IsEmpty());
}

/// With storage on another file system than the temporary files, through a link.
class StagedCommitAcrossDisksTest : public StagedCommitTest {
public:
    static void SetUpTestSuite() { takeMountsOfItsOwn(); }
};

TEST_F(StagedCommitAcrossDisksTest, FilesOfTheLongestNamesInstallOrFailWhole) {
    const FolderOnAnotherDisk disk(data);
    if (disk.path().empty()) {
        GTEST_SKIP() << "No second file system can be had here: the test may mount none, and /dev/shm is on the "
                        "data folder's";
    }
    const auto replaced = std::string(NAME_MAX - 4, 'r') + ".mp3";
    const auto added = std::string(NAME_MAX - 4, 'a') + ".mp3";
    const auto assets = disk.path() / "assets";
    writeFile(assets / replaced, "1");
    fs::create_directories(data / "storage");
    fs::create_directory_symlink(assets, data / "storage/assets");
    const auto before = snapshot(assets);
    for (const bool fails : {true, false}) {
        SCOPED_TRACE(fails ? "its seal fails" : "it succeeds");
        auto staging = staged({{"storage/assets/" + replaced, "2"}, {"storage/assets/" + added, "2"}});
        // Once both files are in their places: the file that was replaced is put back across.
        gate([&](const File& file) { return !fails || file.nativePath() != (data / MARKER).string(); });
        if (fails) {
            EXPECT_THROW(staging->commit(seal), IOError);
        } else {
            EXPECT_NO_THROW(staging->commit(seal));
        }
        staging.reset();
        EXPECT_EQ(snapshot(assets), fails ? before : Files({{replaced, "2"}, {added, "2"}}));
        EXPECT_THAT(stages(), IsEmpty());
        EXPECT_THAT(harness->takeTraceLines(), IsEmpty());
    }
}

} // namespace
} // namespace zorbel::test
