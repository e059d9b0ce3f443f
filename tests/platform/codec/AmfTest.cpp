/*
 * Checks the AMF3 value codec and the AMF packet codec against bytes written out by hand, in both
 * directions where the encoding is unique. References, which the encoder need not produce, are
 * tested by decoding alone. The last two tests feed the decoder broken input and expect an Error,
 * never a crash or endless work.
 */
#include "platform/codec/Amf.h"

#include "platform/core/Errors.h"
#include "platform/core/Random.h"
#include "platform/core/Xml.h"

#include <gmock/gmock.h>

namespace zorbel::platform {
namespace {

using namespace testing;
using namespace std::string_literals;

TEST(AmfTest, ValuesHaveThePublishedBytes) {
    // Whole numbers take seven bits a byte, with the high bit set while more follow, and a fourth
    // byte holds eight: 128 is 0x81 0x00. That makes 29 signed bits, so 0x10000000, one past the
    // largest, is written as a double. Lengths are doubled plus one, the low bit marking inline
    // data: the two bytes of "ă" give 0x05.
    const std::pair<Value, Bytes> cases[] = {{nullptr, {0x01}},
                                             {true, {0x03}},
                                             {127, {0x04, 0x7F}},
                                             {128, {0x04, 0x81, 0x00}},
                                             {0x4000, {0x04, 0x81, 0x80, 0x00}},
                                             {0x200000, {0x04, 0x80, 0xC0, 0x80, 0x00}},
                                             {-1, {0x04, 0xFF, 0xFF, 0xFF, 0xFF}},
                                             {0x10000000, {0x05, 0x41, 0xB0, 0, 0, 0, 0, 0, 0}},
                                             {0.5, {0x05, 0x3F, 0xE0, 0, 0, 0, 0, 0, 0}},
                                             {"ă", {0x06, 0x05, 0xC4, 0x83}},
                                             {Date(Instant(Milliseconds(2))), {0x08, 0x01, 0x40, 0, 0, 0, 0, 0, 0, 0}},
                                             {Bytes{0xFF}, {0x0C, 0x03, 0xFF}},
                                             {Array{false, ""}, {0x09, 0x05, 0x01, 0x02, 0x06, 0x01}},
                                             {Dictionary{{"a", 1}}, {0x0A, 0x0B, 0x01, 0x03, 'a', 0x04, 0x01, 0x01}}};
    for (const auto& [value, bytes] : cases) {
        EXPECT_EQ(encodeAmf3(value), bytes) << value.toText();
        EXPECT_EQ(decodeAmf3(bytes), value) << value.toText();
    }
    EXPECT_EQ(decodeAmf3(encodeAmf3(Value::box(Xml::element("duck")))).unbox<Xml>()->name(), "duck");
}

TEST(AmfTest, FollowsReferencesToTextsTraitsAndObjects) {
    // A clear low bit means a reference, with the index in the bits above. Texts are numbered as
    // they appear, T, k, v, so 0x02 is index 1, "k". The outer array is object 0, so 0x02 after
    // 0x0A is object 1, the first one inside it.
    const Bytes bytes{0x09, 0x07, 0x01,                                   // three elements:
                      0x0A, 0x13, 0x03, 'T',  0x03, 'k', 0x06, 0x03, 'v', // a T whose sealed k is "v"
                      0x0A, 0x01, 0x06, 0x02,                             // the same traits, with the text "k"
                      0x0A, 0x02};                                        // the first object again
    const Dictionary first{{"k", "v"}};
    EXPECT_EQ(decodeAmf3(bytes), Value(Array{first, Dictionary{{"k", "k"}}, first}));
}

TEST(AmfTest, PacketsHaveThePublishedLayout) {
    // The body length 0x0C covers an AMF0 array of two: five bytes of marker and count, then four
    // for "x" and three for 2, each led by 0x11, which switches to AMF3. The s suffix keeps the
    // text from ending at its first zero byte.
    EXPECT_EQ(asText(encodeAmfPacket({"m.c", "/1", Array{"x", 2}})),
              "\0\3\0\0\0\1\0\3m.c\0\2/1\0\0\0\x0C\x0A\0\0\0\2\x11\6\3x\x11\4\2"s);

    // A header, an unknown length, and a body in AMF0.
    const auto reply = "\0\0\0\1\0\1h\0\0\0\0\1\5\0\1\0\x0B/1/onResult\0\4null\xFF\xFF\xFF\xFF"
                       "\3\0\1s\2\0\2ok\0\1n\0\x40\0\0\0\0\0\0\0\0\0\x09"s;
    EXPECT_THAT(decodeAmfPacket(asBytes(reply)),
                ElementsAre(AmfMessage{"/1/onResult", "null", Dictionary{{"s", "ok"}, {"n", 2}}}));
}

TEST(AmfTest, RefusesHostileData) {
    Bytes deep;
    for (int level = 0; level < 100'000; ++level) {
        // Each round opens an array of one element inside the one before and closes none, so the
        // nesting limit must strike before the data runs out.
        deep.insert(deep.end(), {0x09, 0x03, 0x01});
    }
    // Sixty arrays, each of which holds the one before it twice.
    Bytes doubling{0x09, 2 * 61 + 1, 0x01, 0x09, 0x01, 0x01};
    // The outer array is object 0 and the empty one is object 1, so references run from 2 (index
    // 1) to 120 (index 60). Written out in full, the last array would hold 2^60 copies of the
    // empty one, from 426 bytes of input.
    for (std::uint8_t reference = 2; reference <= 120; reference += 2) {
        doubling.insert(doubling.end(), {0x09, 0x05, 0x01, 0x09, reference, 0x09, reference});
    }
    // The first two claim far more content than follows. The third refers to a text when none has
    // been read, the fourth puts an array inside itself, and the fifth is a date that is not a
    // number.
    const std::pair<Bytes, const char*> cases[] = {{{0x0C, 0xFF, 0xFF, 0xFF, 0xFF}, "too soon"},
                                                   {{0x09, 0xFF, 0xFF, 0xFF, 0xFF, 0x01}, "too soon"},
                                                   {{0x06, 0x02}, "nowhere"},
                                                   {{0x09, 0x03, 0x01, 0x09, 0x00}, "itself"},
                                                   {{0x08, 0x01, 0x7F, 0xF8, 0, 0, 0, 0, 0, 0}, "date"},
                                                   {deep, "too deep"},
                                                   {doubling, "too large"}};
    for (const auto& hostile : cases) {
        EXPECT_THAT([&] { (void)decodeAmf3(hostile.first); }, ThrowsMessage<Error>(HasSubstr(hostile.second)));
    }
}

TEST(AmfTest, AGarbledPacketIsReadOrRefusedButNeverCrashes) {
    const auto whole = encodeAmfPacket({"t", "r", Array{Dictionary{{"a", Array{1.5, "b", Date(), Bytes(3)}}}, -7}});
    // A fixed seed makes a failing round come back on the next run.
    SeededRandom random(1);
    int refused = 0;
    for (int round = 0; round < 3000; ++round) {
        auto garbled = whole;
        // The first byte written is below 18, which makes type markers likely, as the highest used
        // here is 0x11; the second may be anything. Both may land on the same place.
        for (const double range : {18.0, 256.0}) {
            garbled[std::size_t(random.next() * double(whole.size()))] = std::uint8_t(random.next() * range);
        }
        try {
            (void)decodeAmfPacket(garbled);
        } catch (const Error&) {
            ++refused;
        }
    }
    // Guards the test itself: if hardly any packet were refused, the changes would not be reaching
    // the decoder's checks.
    EXPECT_GT(refused, 1000);
}

} // namespace
} // namespace zorbel::platform
