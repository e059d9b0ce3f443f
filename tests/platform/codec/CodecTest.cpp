/*
 * Checks the digests, the JPEG encoder and the zip reader. The zip fixture subscribes to each kind
 * of event the reader raises and keeps them as texts in one list, so a test loads an archive, runs
 * some frames and compares the list. Entries are handed out during frames, not inside load(),
 * which is why each test has to run the harness first.
 */
#include "platform/codec/Digest.h"
#include "platform/codec/Jpeg.h"
#include "platform/codec/Zip.h"
#include "support/Harness.h"
#include "support/Samples.h"

namespace zorbel::test {
namespace {

using namespace platform;
using namespace testing;

TEST(DigestTest, MatchesThePublishedVectors) {
    EXPECT_EQ(md5Hex({}), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(sha1Hex(asBytes("abc")), "a9993e364706816aba3e25717850c26c9cd0d89d");
    EXPECT_EQ(encodeBase64(asBytes("fooba")), "Zm9vYmE=");
    EXPECT_EQ(encodeBase64({}), "");
}

TEST(JpegTest, PutsWhatIsTransparentOnWhite) {
    // Fills a 5 by 3 picture, 15 pixels, with one colour.
    const auto encode = [](std::uint32_t pixel) { return encodeJpeg(std::vector(15, pixel), 5, 3, 100); };
    EXPECT_THAT(std::string(asText(encode(0))), StartsWith("\xFF\xD8\xFF"));
    // Pixels are ARGB with the colour already multiplied by alpha. 0x80800000 is half-covered red:
    // white adds 255 - 128 = 127 to each channel, giving 0xFF7F7F, the opaque colour on the right.
    EXPECT_EQ(encode(0x80800000), encode(0xFFFF7F7F));
    // Fails if red and blue are swapped.
    EXPECT_NE(encode(0x80800000), encode(0xFF7F7FFF));
    EXPECT_THROW((void)encodeJpeg({}, 1, 1, 100), ArgumentError);
}

struct ZipReaderTest : Test {
    ZipReaderTest() {
        // Members are initialised before this body runs, so the reader exists although it is
        // declared further down.
        for (const auto type : {ZipEntryEvent::ENTRY, Event::COMPLETE, ErrorEvent::IO_ERROR, ZipReader::PARSE_ERROR}) {
            listeners.push_back(reader->subscribe(type, [this](Event& event) {
                auto* const entry = dynamic_cast<ZipEntryEvent*>(&event);
                heard.push_back(entry ? entry->name() + "=" + std::string(asText(entry->bytes())) : event.type());
            }));
        }
    }

    // Declared first, so it is set up before the reader and the file, and outlives them.
    Harness harness;
    Ref<ZipReader> reader = create<ZipReader>();
    std::vector<Subscription> listeners;
    std::vector<std::string> heard;
    File file = File::applicationDirectory().resolvePath("pack.zip");
};

TEST_F(ZipReaderTest, GivesTheEntriesInOrderAndWaitsWhilePaused) {
    file.write(zipOf({{"a/", ""}, {"a/ă.txt", "one"}, {"b", "two"}}));
    // Pauses from inside the entry event, so the second entry must wait however many frames pass.
    auto pauser = reader->subscribe(ZipEntryEvent::ENTRY, [&](Event&) { reader->pause(); });
    reader->load(URLRequest("pack.zip"), limits::PACK_DOWNLOAD);
    harness.runFrames(3);
    EXPECT_THAT(heard, ElementsAre("a/="));
    EXPECT_TRUE(reader->active());

    pauser.reset();
    reader->resume();
    harness.runFrames();
    EXPECT_THAT(heard, ElementsAre("a/=", "a/ă.txt=one", "b=two", "complete"));
}

TEST_F(ZipReaderTest, ADamagedOrOversizedArchiveIsAParseError) {
    const auto whole = zipOf({{"a", "content"}});
    auto flipped = whole;
    // Changes one bit shortly before the central directory, in the part that belongs to the entry,
    // so the archive's structure still looks whole.
    flipped[flipped.find("PK\1\2") - 3] ^= 1;
    // One byte over the limit once unpacked, though zeros pack into very little.
    const auto bomb = zipOf({{"a", std::string(ZipArchive::MAX_ENTRY_SIZE + 1, '\0')}});
    for (const auto& content : {std::string(), std::string("no archive"), whole.substr(0, 50), flipped, bomb}) {
        file.write(content);
        reader->load(file);
        harness.runFrames();
        // Exactly one event may come, with no entry ahead of it. Emptying the list also readies it
        // for the next archive, which the same reader loads.
        EXPECT_THAT(std::exchange(heard, {}), ElementsAre(ZipReader::PARSE_ERROR)) << content.size();
    }
    file.deleteFile();
    reader->load(file);
    harness.runFrames();
    EXPECT_THAT(heard, ElementsAre(ErrorEvent::IO_ERROR));
}

TEST_F(ZipReaderTest, MayBeDroppedByItsListener) {
    file.write(zipOf({{"a", "1"}, {"b", "2"}}));
    // The fixture's own listener was registered earlier, so it notes the first entry before the
    // reader is dropped. Neither "b" nor a completion may follow.
    const auto dropper = reader->subscribe(ZipEntryEvent::ENTRY, [&](Event&) { reader.reset(); });
    reader->load(file);
    harness.runFrames(2);
    EXPECT_THAT(heard, ElementsAre("a=1"));
}

} // namespace
} // namespace zorbel::test
