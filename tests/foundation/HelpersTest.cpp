/*
 * Pins down the results of the stateless helpers for numbers, lists, dictionaries, text, XML and
 * dates, mainly with tables of input and expected output. The rows concentrate on the edges:
 * indexes out of range, missing values, characters longer than one byte and text that only looks
 * like a number. Tests that draw random values or read the clock create a harness first.
 */
#include "foundation/helpers/ArrayHelpers.h"
#include "foundation/helpers/DictionaryHelpers.h"
#include "foundation/helpers/MildHelpers.h"
#include "foundation/helpers/StringHelpers.h"
#include "foundation/helpers/XmlHelpers.h"
#include "platform/core/Json.h"
#include "support/Harness.h"
#include "support/Throws.h"

#include <climits>
#include <set>

namespace zorbel::foundation {
namespace {

using namespace platform;
using test::failsWith;
using testing::ElementsAre;
using testing::Pair;

TEST(MathHelpers, RandomIntegersCoverTheirWholeRange) {
    test::Harness harness;
    std::set<int> small;
    std::set<int> large;
    for (int draw = 0; draw < 200; ++draw) {
        small.insert(MathHelpers::randomInt(-1, 1));
        // This range holds one value more than an int can count, so computing its size in int
        // would overflow. The checks below would notice negative results or a range cut in half.
        large.insert(MathHelpers::randomInt(0, INT_MAX));
    }
    EXPECT_THAT(small, ElementsAre(-1, 0, 1));
    EXPECT_GE(*large.begin(), 0);
    EXPECT_GT(*large.rbegin(), INT_MAX / 2);
    // With the bounds reversed, the lower bound comes back.
    EXPECT_EQ(MathHelpers::randomInt(4, 3), 4);
}

TEST(MathHelpers, RoundsHalvesUp) {
    // Halves go towards positive infinity, so -2.5 gives -2, where std::round would give -3.
    EXPECT_EQ(MathHelpers::roundToSpecificDecimal(-2.5, 0), -2);
    // The double nearest to 1.005 lies slightly below it, so it rounds down to 1 and not up to
    // 1.01.
    EXPECT_EQ(MathHelpers::roundToSpecificDecimal(1.005, 2), 1);
    // A megabyte is 1024 * 1024 bytes here: 1700000 / 1048576 is about 1.621.
    EXPECT_EQ(MathHelpers::bytesToMbMemory(1'700'000), 1.62);
    EXPECT_TRUE(MathHelpers::isOdd(-3.5));
}

TEST(ArrayHelpers, ShufflesPicksAndEdits) {
    using namespace ArrayHelpers;
    test::Harness harness;
    const std::vector ordered{1, 2, 3, 4, 5, 6, 7, 8};
    auto list = arrayClone(ordered);
    // Shuffles the given list itself and returns its first items, which is why picked equals the
    // front of list afterwards.
    const auto picked = getSpecificRandomChoices(2, list);
    EXPECT_NE(list, ordered);
    EXPECT_THAT(list, testing::UnorderedElementsAreArray(ordered));
    EXPECT_THAT(picked, ElementsAre(list[0], list[1]));
    EXPECT_THAT([&] { return getSpecificRandomChoices(9, list); },
                failsWith("Number chosen: 9 is bigger than the array length: 8"));
    // The walk wraps around: from index 6 it takes 6, 7 and 0, and leftwards from index 1 it takes
    // 1, 0 and 7.
    EXPECT_THAT(createSubArray(6, 3, ordered), ElementsAre(7, 8, 1));
    EXPECT_THAT(createSubArray(1, 3, ordered, DIRECTION_LEFT), ElementsAre(2, 1, 8));

    Array mixed{1, "1", 1};
    // The value to remove is a reference into the array being edited, so it has to stay intact
    // until the last comparison. Both numbers go, while the text "1" is of another type and stays.
    EXPECT_TRUE(removeValue(mixed, mixed.front()));
    addElementAtIndex(mixed, 2, 1);
    // Index 9 lies past the end, so nothing is added.
    addElementAtIndex(mixed, 3, 9);
    EXPECT_EQ(toJson(mixed), R"(["1",2])");
    // The fractions are lost at each step and not at the end: the exact sum 4.5 would otherwise
    // become 4.
    EXPECT_EQ(sum(std::vector{1.5, 1.5, 1.5}), 3);
}

TEST(DictionaryHelpers, LaterEntriesWin) {
    using namespace DictionaryHelpers;
    test::Harness harness;
    // The second map overwrites "b", so both keys hold 1. Swapping then lets two keys compete for
    // the entry 1, and the later one, "b", keeps it.
    auto merged = dictConcat(dictionaryCreate<char, int>({'a', 'b'}, {1, 2}), std::map<char, int>{{'b', 1}});
    EXPECT_THAT(dictionarySwapClone(merged), ElementsAre(Pair(1, 'b')));
    EXPECT_EQ(dictionaryGetRandom(dictionarySetOneValue(merged, 7)), 7);
    dictionaryClear(merged);
    EXPECT_FALSE(dictionaryGetRandom(merged));
    EXPECT_THROW((void)dictionaryCreate(std::vector{1}, std::vector{1, 2}), ArgumentError);
}

TEST(StringHelpers, SplitsFiltersAndEditsByCharacter) {
    using namespace StringHelpers;
    EXPECT_THAT(getRealWords("intro_1, it's;wait-3 ațb"), ElementsAre("intro_1", "it's", "wait-3", "a", "b"));
    // Positions count characters, not bytes: -2 in "rață" means the "ț", which takes two bytes in
    // UTF-8. A position past the end appends. trim() also removes the blanks inside the text,
    // unlike trimRight().
    const std::pair<std::string, std::string> cases[] = {
        {getNumbersFromString("x9-8y7"), "987"},
        {getFloatNumbersFromString("1.5e^2"), "1.5^2"},
        {capitalizeFirstLetter("¿ que"), "¿ Que"},
        {replaceAt("rață", -2, "t"), "rată"},
        {replaceAt("ab", 5, "c"), "abc"},
        {addAt("ățb", 1, "-"), "ă-țb"},
        {StringHelpers::trim(" a \tb\n"), "ab"},
        {trimLeft("42a1", "0-9"), "a1"},
        {trimRight(" a \r\n"), " a"},
    };
    for (const auto& [actual, expected] : cases) {
        EXPECT_EQ(actual, expected);
    }
    EXPECT_TRUE(isEmail("A.b+c@mail-1.example.ORG"));
    for (const auto* text : {"", "a@org", "@example.org", "a@example..org", "a@example.museum", "a@b@example.org"}) {
        EXPECT_FALSE(isEmail(text)) << text;
    }
}

TEST(StringHelpers, FillsTheHolesOfATemplate) {
    const auto date = Date::fromLocal({2013, 3, 5, 0, 7, 3});
    const struct {
        const char* pattern;
        Array values;
        const char* expected;
    } cases[] = {
        {"%s and %s and %s", {nullptr, "b"}, "%s and b and %s"},
        {"%(name)s %(age)i %s", {Dictionary{{"name", "x"}}}, "x %(age)i %s"},
        {"%( name )s %s", {"x"}, "%( name )s %s"},
        {"%5i|%05i|%12s|%1s", {42.9, -42, "ță", "long"}, "   42|00-42|          ță|long"},
        {"%x %o %x", {255, 8, -255}, "0xff 010 0x-ff"},
        {"%f.2 %f.2 %f. %s.3", {3.14159, 2.5, 0.125, "a"}, "3.14 2.5 0.125. a"},
        {"%d.%m.%y %I:%M:%S %p", Array(7, date), "5.3.13 12:7:3 a.m"},
        {"100% %a|%123s|%", {1, 2}, "100% |%123s|%"},
    };
    for (const auto& each : cases) {
        EXPECT_EQ(StringHelpers::printf(each.pattern, each.values), each.expected);
    }
}

TEST(XmlHelpers, TheShapeOfAMemberFollowsItsChildren) {
    // An attribute becomes a number only if the number would print as the same text, which
    // excludes "012", "-0" and 9007199254740993, one above 2 to the power of 53. Repeated elements
    // form a list when the first has no id, and an object keyed by id when it has one. Elements
    // without an id then share the key "undefined", where the last wins.
    const std::pair<const char*, const char*> cases[] = {
        {R"(<r a="12" b="-5" c="012" d="1.5" e="" f="-0" g=" 7" h="9007199254740993"/>)",
         R"({"a":12,"b":-5,"c":"012","d":"1.5","e":"","f":"-0","g":" 7","h":"9007199254740993"})"},
        {R"(<r><p id="x">text<q/></p></r>)", R"({"p":{"id":"x","q":{}}})"},
        {R"(<r><p/><p n="1"/><p id="x"/></r>)", R"({"p":[{},{"n":1},{"id":"x"}]})"},
        {R"(<r><p id="id"/><p id="3"/><p n="1"/><p n="2"/></r>)",
         R"({"p":{"id":{"id":"id"},"3":{"id":3},"undefined":{"n":2}}})"},
        {R"(<r p="x" q="0"><p/><q/></r>)", R"({"p":["x",{}],"q":{}})"},
    };
    for (const auto& [xml, json] : cases) {
        EXPECT_EQ(toJson(XmlHelpers::xml2Obj(Xml::parse(xml))), json);
    }
}

TEST(XmlHelpers, FindsElements) {
    using namespace XmlHelpers;
    const auto root = Xml::parse(R"(<r><a k="1"><b k="" m="2"/><c m="1"/></a><a><b k="1"/></a></r>)");
    const auto names = [](const std::vector<Xml>& elements) {
        std::string all;
        for (const auto& element : elements) {
            all += element.name();
        }
        return all;
    };
    EXPECT_EQ(names(extractAllElemByPath(root, "b", {"a"})), "bb");
    EXPECT_EQ(names(extractDescendantsByAttName(root, "k")), "abb");
    EXPECT_EQ(names(extractDescendantsByAttNameS(root, {"m", "k", "", "m"})), "bcb");
    EXPECT_EQ(names(extractDescendantsByAttVal(root, "1").value_or(std::vector<Xml>())), "ab");
    // A value that occurs nowhere gives an empty optional, not an empty list.
    EXPECT_FALSE(extractDescendantsByAttVal(root, "3"));
    // A missing attribute yields the text "undefined", so the result keeps one entry per requested
    // name.
    EXPECT_THAT(getAttValsArr(root.child("a"), {"z", "k"}), ElementsAre("undefined", "1"));
}

TEST(MildHelpers, DatesTakeWhatTheirTextLacksFromThePresent) {
    using namespace MildHelpers;
    test::Harness harness;
    // Moves the clock to five and a half seconds past midnight, which is where the 05 in the
    // expected times comes from.
    harness.runFor(std::chrono::milliseconds(5500));
    // A time alone takes today's date, and a date alone takes the current time. No text at all
    // gives the first day of 1900, whereas an empty text is as invalid as a time without seconds.
    const std::pair<std::optional<std::string_view>, std::string> cases[] = {
        {"2013-05-04 12:30:00", "2013-05-04 12:30:00"},
        {"08:09:01", "2024-03-15 08:09:01"},
        {"2013-5-4", "2013-05-04 00:00:05"},
        {std::nullopt, "1900-01-01 00:00:05"},
        {"2013-05-04 12:30", "none"},
        {"1e300-01-01", "none"},
        {"undefined", "none"},
        {"", "none"},
    };
    for (const auto& [text, expected] : cases) {
        const auto date = stringToDate(text);
        EXPECT_EQ(date ? dateToString(*date, true, true) : "none", expected);
    }
    EXPECT_EQ(dateToString(Date::fromLocal({2013, 3, 5, 9, 7, 3}), false, true, true), "09:07:03");
    EXPECT_EQ(dateToMilliseconds(stringToDate("1970-01-01 00:00:02")), 2000);
    // Each run of blanks and line breaks shrinks to one space, and the ends keep theirs.
    EXPECT_EQ(purgeString("  a\r\n b "), " a b ");
}

} // namespace
} // namespace zorbel::foundation
