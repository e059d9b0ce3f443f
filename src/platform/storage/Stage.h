// What the parts of a staged commit share: the layout of a stage, its steps, and the checks that every change makes.
#pragma once

#include "platform/storage/OpenFolder.h"
#include "platform/storage/StagedFiles.h"

#include <fmt/core.h>
#include <functional>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace zorbel::platform {

/// A step of the commit, in the journal as its kind's letter, the path relative to the data folder, and a zero byte,
/// which no path holds.
struct StagedFiles::Step {
    enum Kind : char { MADE_FOLDER = 'D', REPLACED_FILE = 'R', ADDED_FILE = 'A' };
    Kind kind;
    std::string path;
};

namespace stage {

using Step = StagedFiles::Step;
/// Runs the work of a step that changes the file inside a check, or fails it: `held` checks that the data folder is
/// still the one that this copy holds, and `gated` also asks the write gate first.
using Check = std::function<void(const File& file, const std::function<void()>& work)>;

/// Each commit writes aside into a folder of this extension below "temp", which holds the files that are to take their
/// places below "new", the files that they replace below "old", and the journal.
constexpr std::string_view STAGE_EXTENSION = ".staging";
constexpr std::string_view NEW_FILES = "new/";
constexpr std::string_view OLD_FILES = "old/";
/// Written whole before the commit changes anything, and deleted once it is done: while it is there, the commit may
/// have to be undone.
constexpr std::string_view JOURNAL = "journal";

/// What a stage holds that no commit leaves: a journal that is not sound, or a step that would put back what is no file
/// of the stage's own. A stage that holds it is set aside; one whose journal merely cannot be read now is kept.
class Damaged : public Error {
public:
    using Error::Error;
};

[[nodiscard]] FileSystem& fileSystem();
/// Throws an `IOError` that says that the path cannot be written, and why.
[[noreturn]] void fail(std::string_view path, int reason = errno);
/// The text on one line: a name from the disk may hold any byte but "/" and the zero byte, a line break too.
[[nodiscard]] std::string oneLine(std::string_view text);
/// A line in the trace, if there is one to take it: at a start it may be too early for anything else.
void tell(const std::string& line);

enum class Found { Nothing, File, Other };
/// Whether nothing is at the path, as the writes go there, through links. What cannot be looked up, as behind a link
/// loop, is not taken for missing, nor is a link that leads nowhere: either throws, and says what is there.
bool isMissing(const std::string& path);
/// A link that leads nowhere is moved aside and back as a file would be. What cannot be looked up, through a link loop
/// or a folder that cannot be searched say, is not taken for missing.
Found kindOf(const std::string& path);
void syncFolder(const File& folder);
/// Removes the stage and all in it, links and not what they lead to. Says whether it has gone.
bool remove(const File& stage, const Check& held);

/// What the removal of a stage's journal came to. Whatever the calls said, only the journal's absence tells whether it
/// has gone.
struct JournalRemoval {
    /// Whether the journal is gone; none when that cannot be told.
    std::optional<bool> gone;
    /// What failed on the way, if anything did.
    std::optional<std::string> failure;
};
/// Unlinks the stage's journal, and syncs the stage's folder when `durable`, through `check`; then looks, through
/// `held`, whether the journal is gone.
[[nodiscard]] JournalRemoval removeJournal(const File& stage, const Check& check, const Check& held, bool durable);

// The journal.
[[nodiscard]] std::string journalOf(const std::vector<Step>& steps);
/// The whole journal, or a refusal that says what is wrong with it: no step is taken from one that is not sound.
std::vector<Step> stepsOf(std::string_view journal, const File& file);
/// The journal of a stage, and what it holds: nothing when there is none, as the commit has ended or never begun.
/// Throws `Damaged` when the journal, or what a step would put back, is not what a commit leaves, and an `IOError` when
/// it cannot be read now. It costs what the journal's bytes do, however deep its paths.
std::optional<std::vector<Step>> readJournal(const File& stage);

// Moves across file systems.
/// Where a file that crosses to another file system is copied before it is renamed over its destination: beside it,
/// under a short name of the stage's own in its folder, so that the longest name crosses too. A stage copies one file
/// at a time, and each copy is renamed or removed before the next begins, so one name in a folder serves them all. It
/// is the name of an unfinished write of the stage's process: the next start clears it away, and where
/// `File::removeUnfinishedWrites` does not look, below a link, the undo of each step of a journal removes it.
File partBeside(const File& destination, const File& stage);
/// A rename, as fast as one, or a copy where the two lie on different file systems: the destination is then replaced
/// by a whole copy, and the source stays, in the stage, which goes as a whole.
void move(const File& from, const File& to, const File& stage, bool durable);
/// Puts the file that a step replaced back in its place from the stage. A copy that crossed to another file system
/// is put back only where the place does not hold it still, as it does when the commit failed before it replaced it:
/// the copy would need room that may not be there. The stage's copy goes once it is back, so a second try finds it
/// done.
void putBack(const File& old, const File& place, const File& stage, bool durable);

// The settling of what earlier commits left.
/// Puts back what the steps changed, the last first, as far as they came; it does not matter how far, and a second
/// try puts back only what the first did not. Each change goes through `held`. Gives the first reason why something
/// could not be put back, if any. A replaced file that never can be, as something newer stands in its way, is left in
/// the stage, and `moot` says so for the first.
std::optional<std::string> undo(const File& dataFolder, const File& stage, const std::vector<Step>& steps,
                                const Check& held, bool durable, std::optional<std::string>& moot);
/// Puts back what the steps changed and then closes the stage, or sets it aside with what could no longer be put back.
/// Gives the reason why its undo is still owed, if it is.
std::optional<std::string> undoAndClose(const File& dataFolder, const File& stage, const std::vector<Step>& steps,
                                        const Check& held, bool durable);
/// Why a stage's undo is still owed: it is kept with its journal, to be tried again before any commit, and at the
/// next start.
std::string owed(const File& stage, const std::string& reason);
/// Settles every stage below the data folder's "temp" but those under way: each is undone and removed, or set aside
/// when it holds what no commit leaves. One whose journal cannot be read now is owed, as one whose undo fails is.
/// Gives the first reason why an undo is still owed, told in one line with how many are, or why the stages could not
/// be looked for; nothing newer may then be written over them. It never throws.
std::optional<std::string> settle(const File& dataFolder, const Check& held, bool durable);

/// The stages of the commits that are under way in this process, by path: no settling of the others touches them.
struct LiveStages {
    std::mutex mutex;
    std::set<std::string, std::less<>> paths;
};
LiveStages& liveStages();

} // namespace stage

} // namespace zorbel::platform
