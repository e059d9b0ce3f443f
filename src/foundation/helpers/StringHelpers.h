// Words, filters and tests on text, and a formatter for templates that come from data.
#pragma once

#include "platform/core/Value.h"

namespace zorbel::foundation::StringHelpers {

inline constexpr std::string_view WHITESPACE = " \n\t\r";

/// The runs of ASCII letters, digits, hyphens, apostrophes and underscores.
[[nodiscard]] std::vector<std::string> getRealWords(std::string_view text);
[[nodiscard]] std::size_t getWordCount(std::string_view text);

/// Only the digits.
[[nodiscard]] std::string getNumbersFromString(std::string_view text);
/// Only the ASCII letters and carets.
[[nodiscard]] std::string getLettersFromString(std::string_view text);
/// Only the digits, full stops and carets.
[[nodiscard]] std::string getFloatNumbersFromString(std::string_view text);

/// Whether the text has neither digits nor letters.
[[nodiscard]] bool isPunctuation(std::string_view text, bool allowBlanks = true);
/// Upper-cases the first character that is not punctuation.
[[nodiscard]] std::string capitalizeFirstLetter(std::string_view text);

// An index counts characters; a negative one counts from the end, and one past the end means the end.
[[nodiscard]] std::string replaceAt(std::string_view text, int index, std::string_view replacement);
[[nodiscard]] std::string addAt(std::string_view text, int index, std::string_view insertion);

/// Removes the characters everywhere, not only at the ends as `platform::trim` does.
[[nodiscard]] std::string trim(std::string_view text, std::string_view characters = WHITESPACE);
// For these two the characters may hold ranges, such as "a-z", and a leading caret means all others.
[[nodiscard]] std::string trimLeft(std::string_view text, std::string_view characters = WHITESPACE);
[[nodiscard]] std::string trimRight(std::string_view text, std::string_view characters = WHITESPACE);

[[nodiscard]] bool isEmail(std::string_view text);
[[nodiscard]] inline bool isEmpty(std::string_view text) {
    return text.empty();
}
[[nodiscard]] bool isBlank(std::string_view text);
[[nodiscard]] bool equalsIgnoreCase(std::string_view a, std::string_view b);

/// Fills holes of the form `%(name)05f.2`, in which name, width and precision are optional. As soon as one name
/// appears, all holes are members of the first value; else they take the values in turn. A hole without a value stays.
/// The letters: s text, f number, i integer, o octal, x hexadecimal; and for a date Y y m d H I p M S c.
[[nodiscard]] std::string printf(std::string_view pattern, const platform::Array& values);

} // namespace zorbel::foundation::StringHelpers
