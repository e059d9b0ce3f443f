// What a half-done install leaves in the data folder, as the tests lay it out and look at it.
#pragma once

#include <filesystem>
#include <initializer_list>
#include <map>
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

} // namespace zorbel::test
