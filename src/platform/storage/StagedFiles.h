// Files that take their places together, or not at all.
#pragma once

#include "platform/storage/File.h"

#include <set>
#include <vector>

namespace zorbel::platform {

class FileSystem;

/// Files that are written aside, in a folder of their own among the temporary files, and then moved into their places
/// below the data folder in one commit. When the commit fails, or the process dies during it, every file and folder is
/// as it was before: what a file replaced comes back, and what it made goes. The commit writes a journal of its steps
/// before its first step, and the removal of that journal is its commit point: until then, a failure undoes the steps
/// that began, and the next start undoes what a killed one left, from the journal on the disk, before anything reads
/// the data folder; from then on, the commit is done, and nothing undoes it. An undo is only ever made where a journal
/// on the disk stands for it. Every change that it makes to the disk, its undo and the removal of its own folder
/// included, goes through the check of the held folder, and the commit changes its own folder only while that is still
/// the folder that it made. What it could not undo stays there, with its journal: it is undone before the next commit
/// begins, as a start does, and no commit begins while it cannot be, so a journal is only ever undone over the files
/// of its own commit. Once its steps are done or undone, the journal goes first; what is left of the folder is
/// garbage. A file whose place lies on another file system than the temporary files, through a link, is copied beside
/// its place and renamed over it. The rules that the commit and its recovery keep are listed in StagedFiles.cpp.
class StagedFiles {
public:
    StagedFiles();
    StagedFiles(const StagedFiles&) = delete;
    StagedFiles& operator=(const StagedFiles&) = delete;
    /// Unless committed, removes what was written aside, once its writes are over. The places are left as they are.
    ~StagedFiles();

    /// As `File::writeAsync` of the destination, which must lie below the data folder, but aside. A later write to the
    /// same destination replaces the earlier one.
    [[nodiscard]] PendingWrite writeAsync(const File& destination, Bytes content, WriteCallback done);
    /// A file below the data folder that `commit` has `seal` write: should the commit be undone, it is taken back too,
    /// unless it was there before.
    void alsoWrites(const File& file);
    /// Moves each file into its place, what it replaces aside first, and then calls `seal`. Call it once the writes
    /// have ended. Should a step fail or `seal` throw, what was done is undone and the error thrown on. Once the
    /// journal is gone, the commit is done: what fails after that is told, and undoes nothing. Refuses to begin, and
    /// changes nothing, while what an earlier commit left cannot be undone, or cannot be looked for.
    void commit(const std::function<void()>& seal = {});

    /// Undoes what the commits of a run that was killed left half done below the system's data folder, and removes what
    /// they wrote aside. Call it before anything reads or writes there. A stage whose journal is not one that a commit
    /// writes is set aside whole, or removed when it cannot be, with one trace line that names it; none of its steps is
    /// undone unless all of its journal is sound. One whose journal cannot be read now, or whose steps cannot all be
    /// undone now, is kept, with its journal, to be undone later; one trace line tells them all. A replaced file that
    /// can never be put back, as a folder stands in its place or the folder it lay in is gone, is kept aside with its
    /// stage, once the rest is undone. It never throws: nothing that it meets can stop a start.
    static void recover(const FileSystem& system);

    /// A step of a commit, as its journal keeps it.
    struct Step;

private:
    /// Runs the work of a step that changes the file inside a check, or fails it.
    using Check = std::function<void(const File& file, const std::function<void()>& work)>;

    [[nodiscard]] std::string relativePath(const File& file) const;
    [[nodiscard]] std::string plan() const;
    /// Applies the steps, each through `gated`. Gives the folders whose entries they have changed. Counts in `begun`
    /// the steps whose changes have begun.
    std::set<std::string> apply(const std::vector<Step>& steps, const Check& gated, std::size_t& begun) const;
    /// The commit point. Once the journal is gone, whatever its removal said, the commit is done and the rest is told;
    /// while it stands, `undo` undoes the steps from it, and the error is thrown on. Where neither can be told, the
    /// stage is left as it is, for the next settling to read, and the error is thrown on.
    void removeJournal(const Check& gated, const Check& held, const std::function<void()>& undo) const;
    /// The check, once the stage is still the folder that was made.
    [[nodiscard]] Check inStage(Check check) const;

    File _dataFolder;
    /// Runs the work inside the check of the held folder, or fails it. It outlives the file system if need be.
    Check _held;
    /// Made anew: never a folder that was there before.
    File _folder;
    /// Throws unless the stage is still the folder that was made: a link put in its place would lead every change
    /// that goes through its path elsewhere. One lstat, on any thread.
    std::function<void()> _expectStage;
    /// Relative to the data folder.
    std::set<std::string> _files;
    std::set<std::string> _sealed;
    /// Whether a commit has run, so that there is nothing left to remove.
    bool _ended = false;
};

} // namespace zorbel::platform
