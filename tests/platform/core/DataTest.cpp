/*
 * Checks the plain data types: numbers and their texts, letter case and splitting, JSON, XML,
 * dates and transforms. Most cases pair an input with its exact written result, so a change in
 * formatting shows up as well as a change in value. The parsers are also given malformed and very
 * deeply nested input, which must end in an Error.
 */
#include "platform/core/Errors.h"
#include "platform/core/Geometry.h"
#include "platform/core/Json.h"
#include "platform/core/Numbers.h"
#include "platform/core/Text.h"
#include "platform/core/Xml.h"

#include <gmock/gmock.h>

namespace zorbel::platform {
namespace {

using testing::HasSubstr;
using testing::ThrowsMessage;

TEST(NumbersTest, ReadsTexts) {
    struct Case {
        // The text converted as a whole, then its leading number, then its leading integer. "0x1F"
        // gives 31, 0 and 31: just the second stops at the x.
        std::string_view text, whole, leading, integer;
    };
    const Case cases[] = {
        {" 12.5 ", "12.5", "12.5", "12"}, {"", "0", "NaN", "NaN"},       {"-3px", "NaN", "-3", "-3"},
        {"0x1F", "31", "0", "31"},        {"+.5e1", "5", "5", "NaN"},    {"1e999", "Infinity", "Infinity", "1"},
        {"nan", "NaN", "NaN", "NaN"},     {"1.0.9", "NaN", "1", "1"},    {"--1", "NaN", "NaN", "NaN"},
        {"1e21", "1e+21", "1e+21", "1"},  {"1e-7", "1e-7", "1e-7", "1"},
    };
    for (const auto& [text, whole, leading, integer] : cases) {
        // Results are compared as texts because NaN is not equal to itself.
        EXPECT_EQ(toText(toNumber(text)), whole) << text;
        EXPECT_EQ(toText(parseFloat(text)), leading) << text;
        EXPECT_EQ(toText(parseInt(text)), integer) << text;
    }
}

TEST(NumbersTest, RoundsAndWrapsAtTheEdges) {
    EXPECT_EQ(toInt(NOT_A_NUMBER), 0);
    EXPECT_EQ(toInt(-2.9), -2);
    EXPECT_EQ(toInt(2147483648.0), -2147483648);
    // Conversion wraps modulo 2^32, and a double this large is a multiple of that, so nothing is
    // left.
    EXPECT_EQ(toInt(1e300), 0);
    EXPECT_EQ(toUint(-1), 4294967295U);
    // Halves go towards positive infinity, not away from zero.
    EXPECT_EQ(roundHalfUp(-2.5), -2);
    // Adding 0.5 and taking the floor would give 1 here, because the sum itself rounds up to 1.0.
    EXPECT_EQ(roundHalfUp(0.49999999999999994), 0);
    EXPECT_EQ(toFixed(2.5, 0), "3");
    // The nearest double to 1.005 lies slightly below it, so it rounds down.
    EXPECT_EQ(toFixed(1.005, 2), "1.00");
}

TEST(TextTest, ChangesCaseInEveryAlphabetAndSurvivesBadBytes) {
    EXPECT_EQ(toUpperCase("rață пате"), "RAȚĂ ПАТЕ");
    EXPECT_EQ(toLowerCase("A\xFF"), "a\uFFFD");
    // In UTF-8 "ő" takes two bytes, which must stay together in both splits.
    EXPECT_THAT(split("ő,,b", ","), testing::ElementsAre("ő", "", "b"));
    EXPECT_THAT(split("őz", ""), testing::ElementsAre("ő", "z"));
}

TEST(JsonTest, KeepsOrderAndWholeNumbersAndRefusesGarbage) {
    const std::string text = R"({"z":[1,2.5,null,true],"a":{"ț":"\"q\""}})";
    const Value value = parseJson(text);
    EXPECT_EQ(toJson(value), text);
    EXPECT_EQ(value.get("z").at(1), Value(2.5));
    // A missing name or index gives null, and null can be asked further, so a chain of lookups
    // needs no checks between.
    EXPECT_TRUE(value.get("missing").get("deeper").at(3).isNull());
    EXPECT_THROW(std::ignore = parseJson("{\"a\":"), Error);
    EXPECT_THROW(std::ignore = parseJson(std::string(100'000, '[') + std::string(100'000, ']')), Error);
}

TEST(JsonTest, ReadsAndWritesEveryFormOfValue) {
    struct Case {
        std::string_view text, written;
    };
    // The deepest nesting that is accepted; one more pair of brackets around it is refused below.
    const std::string deep = std::string(128, '[') + std::string(128, ']');
    const Case cases[] = {
        {R"({"a":1,"b":{},"a":[3]})",
         R"({"a":[3],"b":{}})"}, // a repeated name keeps its place and takes the last value
        {"[1e2, -0, 2.5, 1e21, 1e300, -9007199254740993, 18446744073709551615]",
         "[100,0,2.5,1e+21,1e+300,-9007199254740992,1.8446744073709552e+19]"},
        {R"(["\u0001\n\t\"\\\/\u00e9", "[[{{", "ok"])", R"(["\u0001\n\t\"\\/é","[[{{","ok"])"},
        {deep, deep},
    };
    for (const auto& [text, written] : cases) {
        EXPECT_EQ(toJson(parseJson(text)), written) << text;
    }
    // Writing replaces a byte that is not UTF-8, whereas parsing refuses it, as the last garbage
    // text shows.
    EXPECT_EQ(toJson(Value(Dictionary{{"\xFF", Date()}})), "{\"\uFFFD\":\"" + Value(Date()).toText() + "\"}");
    for (const auto& garbage : {std::string("[1,]"), std::string("{} {}"), "[" + deep + "]", std::string("\"\xFF\"")}) {
        EXPECT_THROW(std::ignore = parseJson(garbage), Error) << garbage;
    }
}

TEST(XmlTest, AnswersQueriesAndWritesItselfBack) {
    // Spaces between elements and the comment vanish on writing, while the text beside the inner c
    // stays.
    const Xml xml = Xml::parse("<a>\n<b n='1'><c>x &amp; y</c></b><!-- no -->\n<b n='2'>1<c/>2</b></a>");
    EXPECT_EQ(xml.children("b/c").size(), 2U);
    EXPECT_EQ(xml.descendants().size(), 4U);
    EXPECT_EQ(xml.children("b")[1].line(), 3);
    EXPECT_EQ(xml.child("b").child("c").text(), "x & y");
    // A child that is missing can still be asked for children and attributes.
    EXPECT_EQ(xml.child("none").child("c").attribute("n"), "");
    // Changes a deep copy; the original must still write n as 1.
    xml.copy().child("b").setAttribute("n", "changed");
    EXPECT_EQ(xml.toXmlString(), R"(<a><b n="1"><c>x &amp; y</c></b><b n="2">1<c/>2</b></a>)");
    // A space written as a character reference counts as text, unlike the plain line breaks above.
    EXPECT_EQ(Xml::parse("<a><b/>&#32;</a>").text(), " ");
}

TEST(XmlTest, RefusesMalformedTextWithItsLine) {
    EXPECT_THAT([] { Xml::parse("<a>\n<b></a>"); }, ThrowsMessage<Error>(HasSubstr("line 2")));
    EXPECT_THROW(Xml::parse(""), Error);
    // Repeats a tag 50,000 times by replacing every dot.
    const auto nested = [](std::string_view tag) { return replaceAll(std::string(50'000, '.'), ".", tag); };
    EXPECT_THAT([&] { Xml::parse(nested("<a>") + nested("</a>")); }, ThrowsMessage<Error>(HasSubstr("too deeply")));
}

TEST(DateTest, CarriesFieldsOver) {
    // Month 14 of 2023 is February 2024, which has 29 days, so day 30 becomes 1 March, a Friday,
    // with Sunday counted as 0.
    const DateFields fields = Date::fromUtc({.year = 2023, .month = 14, .day = 30, .milliseconds = 7}).utc();
    EXPECT_EQ(std::tie(fields.year, fields.month, fields.day, fields.weekday, fields.milliseconds),
              std::tuple(2024, 3, 1, 5, 7));
    EXPECT_EQ(Date::fromLocal({2024, 3, 5, 7, 8, 9}).format("yyyy-MM-dd HH:mm:ss"), "2024-03-05 07:08:09");
}

TEST(GeometryTest, ComposesAndInvertsTransforms) {
    // Steps apply in the order written: (1, 1) scales to (2, 3), turns to (-3, 2) and moves to (7,
    // 2).
    const Matrix matrix = Matrix::scaling(2, 3).then(Matrix::rotation(90)).then(Matrix::translation(10, 0));
    EXPECT_LT((matrix.apply(Point{1, 1}) - Point{7, 2}).length(), 1e-9);
    EXPECT_LT((matrix.inverted()->apply(Point{7, 2}) - Point{1, 1}).length(), 1e-9);
    // A rectangle maps to the box around its turned corners: x runs from 7 to 10 and y from 0 to
    // 2.
    EXPECT_LT((matrix.apply(Rectangle{0, 0, 1, 1}).topLeft() - Point{7, 0}).length(), 1e-9);
    EXPECT_FALSE(Matrix::scaling(0, 1).inverted());
}

} // namespace
} // namespace zorbel::platform
