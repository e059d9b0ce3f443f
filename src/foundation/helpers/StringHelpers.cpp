/*
 * Filters, tests and edits text, and fills templates with values. Much of it rests on
 * CharacterClass, a small matcher for sets of characters, and on takeRun and take, which cut
 * matching pieces off the front of a view and so serve as a simple parser. Functions that take an
 * index or trim work on code points, while the scanners work on bytes and use ASCII sets. printf
 * first decides between named and positional holes, then has takeHole read each hole and fill
 * write its value.
 */
#include "foundation/helpers/StringHelpers.h"

#include "foundation/helpers/MathHelpers.h"
#include "platform/core/Numbers.h"
#include "platform/core/Text.h"

#include <algorithm>
#include <fmt/core.h>
#include <optional>

namespace zorbel::foundation::StringHelpers {

using namespace platform;

namespace {

/// A set of characters written as in a pattern: "a-z_", or "^0-9" for all but the digits.
class CharacterClass {
public:
    // Only a leading caret negates; anywhere else it is an ordinary member.
    explicit CharacterClass(std::string_view members)
        : _negated(members.starts_with('^')), _members(toCodePoints(members.substr(_negated ? 1 : 0))) {}

    bool operator()(char32_t character) const {
        for (std::size_t i = 0; i < _members.size(); ++i) {
            const char32_t first = _members[i];
            // A hyphen makes a range only with a character on both sides. In "a-z_" the first
            // round covers a to z and moves on to the underscore; in "_-" the hyphen comes last
            // and stands for itself.
            if (i + 2 < _members.size() && _members[i + 1] == U'-') {
                i += 2;
            }
            if (character >= first && character <= _members[i]) {
                return !_negated;
            }
        }
        return _negated;
    }

    /// For ASCII classes, a byte can stand for its character.
    bool operator()(char byte) const { return (*this)(static_cast<char32_t>(static_cast<unsigned char>(byte))); }

private:
    // Has to be declared before `_members`, whose initialiser reads it to skip the caret.
    bool _negated;
    std::u32string _members;
};

// These are patterns for CharacterClass, not lists of characters.
constexpr std::string_view DIGITS = "0-9";
constexpr std::string_view NAME_CHARACTERS = "a-zA-Z0-9_";

/// Cuts the leading run of members, of at most `limit` characters, off the text.
std::string_view takeRun(std::string_view& text, std::string_view members, std::size_t limit = std::string_view::npos) {
    const auto head = text.substr(0, limit);
    // The run is a view into the caller's text, so it is valid only as long as that text. Without
    // a match it is empty and nothing is cut.
    const std::string_view run(head.begin(), std::ranges::find_if_not(head, CharacterClass(members)));
    text.remove_prefix(run.size());
    return run;
}

bool take(std::string_view& text, char character) {
    const bool found = text.starts_with(character);
    text.remove_prefix(found ? 1 : 0);
    return found;
}

bool consistsOf(std::string_view text, std::string_view members) {
    // The order matters: takeRun shortens the local view, and only then does `empty` tell whether
    // anything was left over. Empty text fails, as its run is empty.
    return !takeRun(text, members).empty() && text.empty();
}

std::string keepOnly(std::string_view text, std::string_view members) {
    std::string kept;
    std::ranges::copy_if(text, std::back_inserter(kept), CharacterClass(members));
    return kept;
}

std::string splice(std::string_view text, int index, std::size_t removed, std::string_view inserted) {
    auto characters = toCodePoints(text);
    const auto length = static_cast<int>(characters.size());
    // For "hello", -1 means 4, while -9 is held at 0 and 9 at 5. Without the clamp, `replace`
    // would throw for a position past the end.
    const auto position = static_cast<std::size_t>(std::clamp(index < 0 ? length + index : index, 0, length));
    return fromCodePoints(characters.replace(position, removed, toCodePoints(inserted)));
}

// The views point into the pattern, which has to outlive the hole.
struct Hole {
    std::string_view name;
    std::string_view width;
    char letter = 0;
    std::string_view precision;
};

/// Reads the hole that the text, which follows a percent sign, begins with. The text is cut only when there is one.
std::optional<Hole> takeHole(std::string_view& text) {
    auto rest = text;
    Hole hole;
    if (take(rest, '(')) {
        hole.name = takeRun(rest, NAME_CHARACTERS);
        if (hole.name.empty() || !take(rest, ')')) {
            return std::nullopt;
        }
    }
    // At most two digits are taken, so "%100s" is no hole: after "10" comes a 0 where a letter is
    // needed.
    hole.width = takeRun(rest, DIGITS, 2);
    const auto letter = takeRun(rest, "sxofabcdhijmpuwyzSXOFABCDHIJMPUWYZ", 1);
    if (letter.empty()) {
        return std::nullopt;
    }
    hole.letter = letter.front();
    // The hole is complete without a precision, so the text is cut here first. A full stop with no
    // digits after it, as in "%s. Next", stays in the text.
    text = rest;
    hole.precision = take(rest, '.') ? takeRun(rest, DIGITS) : "";
    if (!hole.precision.empty()) {
        text = rest;
    }
    return hole;
}

// Looser than takeHole: it allows blanks around the name and asks for no letter. One match
// switches the whole pattern to named values.
bool hasNamedHole(std::string_view pattern) {
    for (auto at = pattern.find("%("); at != std::string_view::npos; at = pattern.find("%(")) {
        pattern.remove_prefix(at + 2);
        takeRun(pattern, " \t-\r");
        const auto name = takeRun(pattern, NAME_CHARACTERS);
        takeRun(pattern, " \t-\r");
        if (!name.empty() && pattern.starts_with(')')) {
            return true;
        }
    }
    return false;
}

std::string padded(std::string text, std::string_view width) {
    const auto wanted = static_cast<std::size_t>(toInt(width));
    // Length counts characters, not bytes. "7" with width "03" becomes "007", with "3" it gets two
    // blanks, and a text already long enough is left alone.
    const auto length = toCodePoints(text).size();
    return length < wanted ? text.insert(0, wanted - length, width.starts_with('0') ? '0' : ' ') : text;
}

std::string dateField(char letter, const Date& date) {
    const auto fields = date.local();
    switch (letter) {
    case 'Y': return toText(fields.year);
    case 'y': return date.format("yyyy").substr(2, 2);
    case 'm': return toText(fields.month);
    case 'd': return toText(fields.day);
    case 'H': return toText(fields.hours);
    // Maps 24 hours to 12: 0 gives 11 % 12 + 1 = 12, and 13 gives 24 % 12 + 1 = 1.
    case 'I': return toText((fields.hours + 11) % 12 + 1);
    case 'p': return fields.hours < 12 ? "a.m" : "p.m";
    case 'M': return toText(fields.minutes);
    case 'S': return toText(fields.seconds);
    case 'c': return date.format("yyyy-MM-dd HH:mm:ss");
    default: return {};
    }
}

std::string fill(const Hole& hole, const Value& value) {
    if (hole.letter == 'f' && !hole.precision.empty()) {
        // The number is rounded and then written by toText, so no zeros are added here to reach
        // the precision.
        return padded(toText(MathHelpers::roundToSpecificDecimal(value.toNumber(), toInt(hole.precision))), hole.width);
    }
    switch (hole.letter) {
    case 's':
    case 'f': return padded(value.toText(), hole.width);
    case 'i': return padded(toText(value.toInt()), hole.width);
    // Octal and hexadecimal carry a prefix and ignore the width: 8 gives "010" and 255 gives
    // "0xff".
    case 'o': return fmt::format("0{:o}", value.toInt());
    case 'x': return fmt::format("0x{:x}", value.toInt());
    // The remaining letters are for dates, and the width is not applied to them. A number under
    // `d`, the day, gives empty text.
    default: return value.is<Date>() ? dateField(hole.letter, *value.getIf<Date>()) : "";
    }
}

} // namespace

std::vector<std::string> getRealWords(std::string_view text) {
    std::vector<std::string> words;
    while (!text.empty()) {
        if (const auto word = takeRun(text, "a-zA-Z0-9'_-"); !word.empty()) {
            words.emplace_back(word);
        } else {
            // Every round removes at least one byte, so the loop ends. Characters outside ASCII
            // separate words: "naïve" gives "na" and "ve".
            text.remove_prefix(1);
        }
    }
    return words;
}

std::size_t getWordCount(std::string_view text) {
    return getRealWords(text).size();
}

std::string getNumbersFromString(std::string_view text) {
    return keepOnly(text, DIGITS);
}

std::string getLettersFromString(std::string_view text) {
    // The caret stands last, so it is kept as a character and does not negate the set.
    return keepOnly(text, "a-zA-Z^");
}

std::string getFloatNumbersFromString(std::string_view text) {
    return keepOnly(text, "0-9.^");
}

// Judged by what is absent, so empty text counts as punctuation and a caret does not. With
// `allowBlanks` off, only the space is refused, not tabs or line breaks.
bool isPunctuation(std::string_view text, bool allowBlanks) {
    return getNumbersFromString(text).empty() && getLettersFromString(text).empty() &&
           (allowBlanks || !contains(text, " "));
}

std::string capitalizeFirstLetter(std::string_view text) {
    std::string result(text);
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A digit also ends the search: "(hello" becomes "(Hello", but "3 cats" stays as it is.
        if (const auto character = text.substr(i, 1); !isPunctuation(character)) {
            return result.replace(i, 1, toUpperCase(character));
        }
    }
    return result;
}

// At or past the end there is nothing to remove, so the replacement is appended.
std::string replaceAt(std::string_view text, int index, std::string_view replacement) {
    return splice(text, index, 1, replacement);
}

std::string addAt(std::string_view text, int index, std::string_view insertion) {
    // A negative index inserts before the character it names: "X" at -1 turns "abc" into "abXc".
    return splice(text, index, 0, insertion);
}

std::string trim(std::string_view text, std::string_view characters) {
    auto kept = toCodePoints(text);
    // Each character is taken literally, so "a-z" removes a, the hyphen and z, unlike in trimLeft
    // and trimRight.
    for (const char32_t unwanted : toCodePoints(characters)) {
        std::erase(kept, unwanted);
    }
    return fromCodePoints(kept);
}

std::string trimLeft(std::string_view text, std::string_view characters) {
    auto kept = toCodePoints(text);
    kept.erase(kept.begin(), std::ranges::find_if_not(kept, CharacterClass(characters)));
    return fromCodePoints(kept);
}

std::string trimRight(std::string_view text, std::string_view characters) {
    auto kept = toCodePoints(text);
    // `base` turns the reverse position into the one just after the last kept character. If
    // nothing is kept, that is the beginning, and the whole text goes.
    kept.erase(std::find_if_not(kept.rbegin(), kept.rend(), CharacterClass(characters)).base(), kept.end());
    return fromCodePoints(kept);
}

bool isEmail(std::string_view text) {
    if (takeRun(text, "a-zA-Z0-9._%+-").empty() || !take(text, '@')) {
        return false;
    }
    const auto labels = split(text, ".");
    const auto& ending = labels.back();
    // The ending needs two to four letters. consistsOf refuses empty labels, so two full stops in
    // a row fail, as does a second @.
    return labels.size() > 1 && ending.size() >= 2 && ending.size() <= 4 && consistsOf(ending, "a-zA-Z") &&
           std::ranges::all_of(labels, [](const auto& label) { return consistsOf(label, "a-zA-Z0-9-"); });
}

bool isBlank(std::string_view text) {
    // Empty text is blank too, since nothing is found in it.
    return text.find_first_not_of(WHITESPACE) == std::string_view::npos;
}

bool equalsIgnoreCase(std::string_view a, std::string_view b) {
    return toLowerCase(a) == toLowerCase(b);
}

std::string printf(std::string_view pattern, const Array& values) {
    constexpr std::size_t MOST_HOLES = 10'001;
    const Value given(values);
    // Decided on the whole pattern before the loop starts to cut it.
    const bool named = hasNamedHole(pattern);
    std::string result;
    // Each round consumes one hole or one character, and filled-in text is never scanned again.
    // "%s is %03i" with "Ann" and 7 gives "Ann is 007".
    for (std::size_t holes = 0; holes < MOST_HOLES && !pattern.empty();) {
        const auto before = pattern;
        pattern.remove_prefix(1);
        if (const auto hole = before.starts_with('%') ? takeHole(pattern) : std::nullopt) {
            const auto& value = named ? given.at(0).get(hole->name) : given.at(holes);
            // Counted before the null test, so a hole without a value still uses up its place and
            // the next hole takes the next value.
            ++holes;
            if (!value.isNull()) {
                result += fill(*hole, value);
                continue;
            }
        }
        // Copies exactly what this round consumed: one character, or the whole hole when its value
        // is null. A doubled percent sign is therefore no escape; both signs are kept.
        result += before.substr(0, before.size() - pattern.size());
    }
    // Once the limit on holes is reached, the rest of the pattern is added unchanged.
    return result.append(pattern);
}

} // namespace zorbel::foundation::StringHelpers
