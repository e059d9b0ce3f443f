// What the tests of staged installs lay out, look at and start on: stages as a killed commit leaves them.
#pragma once

#include "support/Harness.h"

#include <filesystem>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace zorbel::test {

/// Every entry below the folder by its path, links and FIFOs as what they are: nothing is opened but a plain file, and
/// no link is followed. A long content is given by its size and hash.
[[nodiscard]] std::map<std::string, std::string> snapshot(const std::filesystem::path& folder,
                                                          const std::filesystem::path& skipped = {});

/// A start's journal, as bytes.
[[nodiscard]] std::string journal(std::initializer_list<std::string_view> steps);

void writeJournal(const std::filesystem::path& stage, std::string_view content);

/// A sound journal of a commit that a kill cut short after both its steps, with the file that it replaced: the undo
/// puts back "a.txt" and takes away "b.txt".
void killedAfterItsSteps(const std::filesystem::path& data, std::string_view stage = "1-0.staging");

/// A start of the app on the data folder, made without the rights that let root read and write what it may not when
/// asked. It must not throw.
std::unique_ptr<Harness> start(const std::filesystem::path& data, bool asAnotherUser = false);

} // namespace zorbel::test
