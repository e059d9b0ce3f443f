#include "AssetsFixture.h"
#include "assets/loaders/download/ZipDownloadAsset.h"
#include "foundation/consts/GameEngineConsts.h"
#include "foundation/settings/Settings.h"
#include "platform/codec/Zip.h"
#include "platform/device/Device.h"
#include "platform/storage/LocalStore.h"
#include "support/HttpServer.h"
#include "support/Samples.h"

#include <fmt/core.h>
#include <random>

namespace zorbel::test {
namespace {

using namespace assets;
using namespace platform;
using namespace foundation::GameEngineConsts;
using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using Delivery = HttpReply::Delivery;

/// Bytes that do not compress.
std::string noise(std::size_t size) {
    std::string bytes(size, '\0');
    std::ranges::generate(bytes, [random = std::minstd_rand()]() mutable { return static_cast<char>(random() >> 8U); });
    return bytes;
}

/// The same archive, with headers that give each compressed entry a single byte, or none.
std::string understated(std::string archive, char claimed = 1) {
    constexpr char DEFLATED = 8;
    struct Header {
        std::string_view signature;
        std::size_t method, size;
    };
    for (const auto& [signature, method, size] : {Header{"PK\3\4", 8, 22}, {"PK\1\2", 10, 24}}) {
        for (auto at = archive.find(signature); at != std::string::npos; at = archive.find(signature, at + 1)) {
            if (archive[at + method] == DEFLATED) {
                archive.replace(at + size, 4, std::string{claimed, 0, 0, 0});
            }
        }
    }
    return archive;
}

/// Fields as their values and their sizes in bytes, least significant byte first, as an archive's records hold them.
std::string fields(std::initializer_list<std::pair<std::uint64_t, int>> values) {
    std::string bytes;
    for (auto [value, size] : values) {
        for (; size-- > 0; value >>= 8U) {
            bytes += static_cast<char>(value & 0xFFU);
        }
    }
    return bytes;
}

std::uint64_t fieldAt(std::string_view archive, std::size_t at, int size) {
    std::uint64_t value = 0;
    while (size-- > 0) {
        value = (value << 8U) | static_cast<std::uint8_t>(archive[at + size]);
    }
    return value;
}

/// The 64-bit end record of a directory, at `at`, and the locator that follows it.
std::string endRecord64(std::uint64_t at, std::uint64_t entries, std::uint64_t size, std::uint64_t offset) {
    return fields({{0x06064b50, 4},
                   {44, 8},
                   {45, 2},
                   {45, 2},
                   {0, 8},
                   {entries, 8},
                   {entries, 8},
                   {size, 8},
                   {offset, 8},
                   {0x07064b50, 4},
                   {0, 4},
                   {at, 8},
                   {1, 4}});
}

/// `count` folder entries "a/" that share one local header, as a hostile archive packs them: 48 bytes each. In the
/// 64-bit form only the 64-bit end record gives the count, and the old one claims a single entry. `records` end
/// records follow each other, each claiming them all, and each giving the count modulo 65536 as its field holds it.
std::string foldersOnOneHeader(std::uint32_t count, bool zip64 = false, int records = 1) {
    const std::string name = "a/";
    auto archive = fields({{0x04034b50, 4}, {20, 2}, {0, 20}, {name.size(), 2}, {0, 2}}) + name;
    const auto directory = archive.size();
    for (std::uint32_t entry = 0; entry < count; ++entry) {
        archive += fields({{0x02014b50, 4}, {20, 2}, {20, 2}, {0, 20}, {name.size(), 2}, {0, 16}}) + name;
    }
    const auto directorySize = archive.size() - directory;
    if (zip64) {
        archive += endRecord64(archive.size(), count, directorySize, directory);
    }
    constexpr int END_RECORD_SIZE = 22;
    const std::uint64_t claimed = zip64 ? 1 : count;
    for (int record = records; record-- > 0;) {
        archive += fields({{0x06054b50, 4},
                           {0, 4},
                           {claimed, 2},
                           {claimed, 2},
                           {zip64 ? 0xFFFFFFFF : directorySize, 4},
                           {zip64 ? 0xFFFFFFFF : directory, 4},
                           {record * END_RECORD_SIZE, 2}});
    }
    return archive;
}

/// The same archive in the 64-bit form, as some writers make it: the old end record holds all ones, which only say
/// that the 64-bit record gives the directory.
std::string inZip64Form(std::string archive) {
    const auto end = archive.rfind("PK\5\6");
    const auto records =
        endRecord64(end, fieldAt(archive, end + 10, 2), fieldAt(archive, end + 12, 4), fieldAt(archive, end + 16, 4));
    archive.replace(end + 8, 12, fields({{0xFFFF, 2}, {0xFFFF, 2}, {0xFFFFFFFF, 4}, {0xFFFFFFFF, 4}}));
    return archive.insert(end, records);
}

/// The same archive, which has no comment, with one.
std::string commented(std::string archive, const std::string& comment) {
    archive.replace(archive.size() - 2, 2, fields({{comment.size(), 2}}));
    return archive + comment;
}

const std::string RO = "assets/locale/ro/";
const std::pair<std::string, std::string> GREETING{RO + "hello.txt", "salut"};

class Packs : public AssetsFixture {
protected:
    Packs() {
        foundation::Settings::current().packsAddress = server.url("/packs");
        boot();
    }

    /// Starts a manager and has it read a logic file with one pack.
    void boot(const std::string& version = "1", const std::string& defaults = "") {
        writeGeneric("logic.xml", "<logic><availableExtensionPacks availableLanguageList='ro,en' "
                                  "defaultExtensionPackSuffixes='" +
                                      defaults +
                                      "'><extensionPack id='ro_core' "
                                      "lang='ro' type='core' path='ro_core.zip' version='" +
                                      version + "'/></availableExtensionPacks></logic>");
        startManager();
        load(addPackage(std::string(GLOBAL_PACKAGE_NAME), asset(std::string(GLOBAL_XML_LOGIC), "logic.xml", "xml")));
    }

    void serve(HttpReply reply) { server.reply("/packs/ro_core.zip", std::move(reply)); }

    Ref<ZipDownloadAsset> download() {
        auto pack = manager->downloadExtension("ro_core", [this] { heard.emplace_back("callback"); });
        watch(*pack, "pack");
        return pack;
    }

    /// Every file that has been written, from the data folder, but for the lock that is taken at start.
    [[nodiscard]] Texts written() const {
        Texts paths;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(harness.dataFolder())) {
            if (!entry.is_directory()) {
                paths.push_back(entry.path().lexically_relative(harness.dataFolder()));
            }
        }
        std::ranges::sort(paths);
        return paths;
    }

    void expectInstalls() {
        download();
        EXPECT_THAT(finish(), ElementsAre("callback", "queue complete", "pack complete"));
        EXPECT_TRUE(manager->getExtensionsDownloaded("ro_core"));
    }

    void expectFails(const std::string& reason) {
        download();
        EXPECT_THAT(finish(), ElementsAre("queue error", "queue complete", "pack ioError"));
        EXPECT_THAT(std::exchange(failures, {}), testing::Each(HasSubstr(reason)));
        EXPECT_FALSE(manager->getExtensionsDownloaded("ro_core"));
    }

    /// Both as it is and with its directory's sizes understated, before anything is written and as it is unpacked.
    void expectTooLarge(const std::string& honest) {
        for (const auto& [archive, reason] : {std::pair(honest, "claims to unpack to more than 256 MiB"),
                                              {understated(honest), "archive unpacks to more than 256 MiB"}}) {
            serve({archive});
            expectFails("ZIP_ERROR");
            EXPECT_THAT(harness.takeTraceLines(), Contains(HasSubstr(reason)));
            EXPECT_THAT(written(), IsEmpty());
        }
    }

    void expectGreetingLoads() {
        manager->setLocale("ro");
        load(addPackage("texts", asset("hello", "hello.txt"), "type_locale"));
        EXPECT_EQ(manager->getText("hello", "texts"), "salut");
    }

    HttpServer server;
};

TEST_F(Packs, OneFromAServerIsInstalledAndThenLoadedFromStorage) {
    serve({zipOf({{"assets/", ""}, GREETING})});
    expectInstalls();
    EXPECT_THAT(written(), ElementsAre("storage/assets/locale/ro/hello.txt", "storage/ro_core1.lock"));
    EXPECT_THAT(server.requests().at(0).target, HasSubstr("/packs/ro_core.zip?v="));
    EXPECT_EQ(manager->getPackage(GLOBAL_PACKAGE_NAME)->getAllAssets().size(), 1);
    expectGreetingLoads();
}

TEST_F(Packs, ByDefaultTheyComeFromTheInstalledData) {
    foundation::Settings::current() = {};
    writeFile(harness.appFolder() / "packs/ro_core.zip", zipOf({GREETING}));
    expectInstalls();
    expectGreetingLoads();
}

TEST_F(Packs, TheLastLanguageIsRestoredOnlyWithItsCorePackOfTheListedVersion) {
    LocalStore::getLocal("lang").data()["lang"] = "ro";
    boot();
    EXPECT_EQ(manager->getLocale(), "");
    EXPECT_THAT(manager->getExtensionsAvailableLanguages(), ElementsAre("ro", "en"));
    boot("1", "unknown,ro_core");
    EXPECT_EQ(manager->getLocale(), "ro");
    boot("2");
    EXPECT_EQ(manager->getLocale(), "");
    EXPECT_FALSE(manager->getExtensionsDownloaded("unknown"));
    EXPECT_THAT([&] { manager->downloadExtension("unknown"); }, throwsText("[unknown]"));

    Device::getInstance().capabilities().version = "LNX 1";
    boot("2");
    EXPECT_TRUE(manager->getExtensionsDownloaded("ro_core"));
    EXPECT_FALSE(manager->getExtensionPacks());
    EXPECT_THAT(manager->getExtensionsAvailableLanguages(), ElementsAre(""));
}

TEST_F(Packs, ABadOneLeavesNothingAndASecondTryWorks) {
    const auto good = zipOf({{RO + "big", noise(100'000)}, GREETING});
    auto flipped = good;
    flipped[5000] = static_cast<char>(~flipped[5000]);
    const auto outside = harness.dataFolder() / "outside";
    const std::pair<HttpReply, std::string> cases[] = {
        {{"", 404}, "404"},
        {{good, 200, Delivery::CutShort}, "ro_core.zip"},
        {{noise(100'000), 200, Delivery::Endless}, "too large"},
        {{good.substr(0, good.size() / 2)}, "ZIP_ERROR"},
        {{flipped}, "ZIP_ERROR"},
        {{""}, "ZIP_ERROR"},
        {{"<html>Please log in</html>"}, "ZIP_ERROR"},
        {{zipOf({GREETING, {"assets/../../outside", "x"}})}, "ZIP_ERROR"},
        {{zipOf({GREETING, {outside, "x"}})}, "ZIP_ERROR"},
        {{zipOf({GREETING, {"ro_core1.lock/x", "x"}})}, "ZIP_ERROR"},
        {{zipOf({{"assets/locale/de/global/xml/globalTexts.xml", "junk"}, GREETING})}, "ZIP_ERROR"},
        {{zipOf({GREETING, {"assets/locale/rom/x", "x"}})}, "ZIP_ERROR"},
        {{zipOf({GREETING, {"assets/locale/ro", "x"}})}, "ZIP_ERROR"},
        {{zipOf({GREETING, {"settings.json", "x"}})}, "ZIP_ERROR"},
        // An entry that carries bytes is a file, whatever its name says.
        {{zipOf({{"assets/locale/de/global/xml/globalTexts.xml/", noise(70)}, GREETING})}, "ZIP_ERROR"},
        {{zipOf({{"assets/generic/global/xml/logic.xml/", "x"}, GREETING})}, "ZIP_ERROR"},
        {{zipOf({{"assets/locale/de/x//", "x"}, GREETING})}, "ZIP_ERROR"},
        {{zipOf({{RO, "x"}, GREETING})}, "ZIP_ERROR"},
        {{zipOf({{RO + "x/.", "x"}, GREETING})}, "ZIP_ERROR"},
        {{zipOf({{RO + "x/..", "x"}, GREETING})}, "ZIP_ERROR"},
        {{zipOf({GREETING, {"assets\\locale\\de\\x", "x"}})}, "ZIP_ERROR"},
        {{understated(zipOf({GREETING, {"assets/locale/de/x/", std::string(1000, 'x')}}), 0)}, "ZIP_ERROR"},
        // A text over its limit would never load, and its parsed tree would take many times its size.
        {{zipOf({GREETING, {RO + "global/xml/globalTexts.xml", "<a/>" + std::string(limits::TEXT_FILE, ' ')}})},
         "ZIP_ERROR"},
        {{understated(zipOf({GREETING, {RO + "texts.xml", "<a/>" + std::string(limits::TEXT_FILE, ' ')}}))},
         "ZIP_ERROR"},
        // Nor would a picture of too many pixels, or one whose data ends before its rows do.
        {{zipOf({GREETING, {RO + "global/icon.png", pngOf(8192, 4608, 0)}})}, "ZIP_ERROR"},
        {{zipOf({GREETING, {RO + "global/icon.png", pngOf(64, 64, 63)}})}, "ZIP_ERROR"}};
    for (const auto& [reply, reason] : cases) {
        SCOPED_TRACE(server.requests().size());
        serve(reply);
        expectFails(reason);
        harness.runFrames(2);
        EXPECT_THAT(written(), IsEmpty());
    }
    serve({good});
    expectInstalls();
    EXPECT_TRUE(manager->getPackage(GLOBAL_PACKAGE_NAME)->isComplete());
}

TEST_F(Packs, OneWithTooManyEntriesIsRefusedBeforeAnyIsRead) {
    constexpr auto MOST = static_cast<std::uint32_t>(ZipArchive::MAX_ENTRIES);
    std::vector files{GREETING};
    for (std::uint32_t index = 0; index < MOST; ++index) {
        files.emplace_back(RO + std::to_string(index), "x");
    }
    const std::string endRecordInText = "PK\5\6 starts the end record of an archive";
    const std::pair<std::string, bool> cases[] = {
        {zipOf(files), true},
        {foldersOnOneHeader(MOST + 1), true},
        {foldersOnOneHeader(MOST + 1, true), true},
        {foldersOnOneHeader(MOST / 2 + 1, false, 2), true},
        // Past 65535 entries the count is given modulo 65536, and the whole directory is read all the same.
        {foldersOnOneHeader(0x10000 + 4), true},
        {foldersOnOneHeader(MOST), false},
        {inZip64Form(zipOf({GREETING})), false},
        // Bytes that only look like an end record, in a comment or a stored file, which are read as no record.
        {commented(zipOf({GREETING}), endRecordInText), false},
        {zipOf({GREETING, {RO + "notes", noise(2000) + endRecordInText}}), false},
    };
    for (const auto& [archive, refused] : cases) {
        SCOPED_TRACE(server.requests().size());
        serve({archive});
        if (!refused) {
            expectInstalls();
            continue;
        }
        expectFails("ZIP_ERROR");
        EXPECT_THAT(harness.takeTraceLines(), Contains(HasSubstr(fmt::format("has more than {} entries", MOST))));
        EXPECT_THAT(written(), IsEmpty());
    }
}

TEST_F(Packs, AFailedOneTakesBackOnlyTheFilesItAdded) {
    const auto storage = harness.storageFolder();
    writeFile(storage / GREETING.first, "a greeting of the last version");
    writeFile(storage / RO / "kept.txt", "a file of the last version");
    writeFile(storage / "assets/locale/de/hello.txt", "hallo");
    // Ten writes are open at once, so the damaged last entry is read only after the first ones are on the disk.
    std::vector entries{GREETING};
    for (int index = 0; index < 12; ++index) {
        entries.emplace_back(RO + "new/" + std::to_string(index), "new");
    }
    entries.emplace_back(RO + "damaged", noise(100'000));
    auto archive = zipOf(entries);
    archive[archive.find("PK\1\2") - 5000] ^= 1;
    serve({archive});
    expectFails("ZIP_ERROR");
    EXPECT_THAT(written(), ElementsAre("storage/assets/locale/de/hello.txt", "storage/assets/locale/ro/hello.txt",
                                       "storage/assets/locale/ro/kept.txt"));
    EXPECT_EQ(readFile(storage / GREETING.first), "salut") << "a replaced file is whole, so it stays";
    EXPECT_EQ(readFile(storage / "assets/locale/de/hello.txt"), "hallo");

    serve({zipOf({GREETING})});
    expectInstalls();
    EXPECT_EQ(readFile(storage / RO / "kept.txt"), "a file of the last version");
}

TEST_F(Packs, OneThatUnpacksToTooMuchLeavesNothing) {
    // Zeros take next to no room in the archive. The small entries come first, so that the large ones are read only
    // after those have been written.
    const std::string zeros(std::size_t{60} << 20U, '\0');
    std::vector<std::pair<std::string, std::string>> entries;
    for (int index = 0; index < 15; ++index) {
        entries.emplace_back(RO + std::to_string(index), index < 10 ? "small" : zeros);
    }
    const auto honest = zipOf(entries);
    entries.clear();
    expectTooLarge(honest);
}

TEST_F(Packs, EachOfItsFilesTakesAtLeastABlockOfTheDisk) {
    // The bytes fall short of the limit by less than a block for each small file. The small files come first, so that
    // the large ones are read only after those have been written.
    std::vector<std::pair<std::string, std::string>> entries;
    for (int index = 0; index < 100; ++index) {
        entries.emplace_back(RO + "small/" + std::to_string(index), "x");
    }
    const std::string zeros(ZipArchive::MAX_ENTRY_SIZE - 64 * limits::KiB, '\0');
    for (int index = 0; index < 4; ++index) {
        entries.emplace_back(RO + std::to_string(index), zeros);
    }
    const auto honest = zipOf(entries);
    entries.clear();
    expectTooLarge(honest);
}

TEST_F(Packs, ACancelledOneLeavesNothingAndASecondTryWorks) {
    const auto archive = zipOf({{RO + "big", noise(100'000)}, GREETING});
    serve({archive, 200, Delivery::StalledHalfway});
    const auto pack = download();
    ASSERT_TRUE(harness.runUntil([&] { return pack->bytesLoaded() > 0; }));
    EXPECT_THAT(written(), ElementsAre(HasSubstr("temp/")));

    manager->stopExtensionDownload("ro_core");
    server.release();
    harness.runFor(1s);
    EXPECT_THAT(heard, IsEmpty());
    EXPECT_THAT(written(), IsEmpty());

    serve({archive});
    expectInstalls();
}

TEST_F(Packs, ARecordedStopWithholdsTheMarkerAndTheCallback) {
    serve({zipOf({GREETING})});
    const auto pack = download();
    manager->setDownloadStopped(true, "ro");
    EXPECT_THAT(finish(), ElementsAre("queue complete", "pack complete"));
    EXPECT_THAT(written(), ElementsAre("storage/assets/locale/ro/hello.txt"));
    harness.runFor(200ms);
    EXPECT_EQ(pack->status(), Asset::STATUS_RELEASED);
}

TEST_F(Packs, OneWithoutFilesCompletes) {
    serve({zipOf({{"assets/", ""}})});
    expectInstalls();
}

TEST_F(Packs, AWriteIsTriedThreeTimesAndAMarkerThatCannotBeWrittenIsAFailure) {
    // The writes are: the temporary file, its one piece, the entry, the marker.
    foundation::Settings::current() = {};
    writeFile(harness.appFolder() / "packs/ro_core.zip", zipOf({GREETING}));
    for (const auto& [nth, count] : {std::pair(1, 1), {2, 1}, {3, 3}, {4, 1}}) {
        harness.failWrite(nth, count);
        expectFails(harness.dataFolder());
        EXPECT_THAT(written(), IsEmpty());
    }
    harness.failWrite(3, 2);
    expectInstalls();
}

TEST_F(Packs, ALargeOneIsStreamedAndUnpackedTenFilesAtATime) {
    constexpr int FILES = 25;
    const auto content = noise(300'000);
    std::vector<std::pair<std::string, std::string>> entries;
    for (int index = 0; index < FILES; ++index) {
        entries.emplace_back(RO + std::to_string(index), content);
    }
    serve({zipOf(entries)});

    double received = 0;
    double largestPiece = 0;
    int writesBeforeUnpacking = 0;
    std::vector<double> unpacked;
    const auto listener = download()->subscribe<ZipEvent>(ZipEvent::ZIP_PROGRESS_EVENT, [&](const ZipEvent& event) {
        EXPECT_EQ(event.extensionID(), "ro_core");
        if (event.isDownloading()) {
            largestPiece = std::max(largestPiece, event.bytesLoaded() - std::exchange(received, event.bytesLoaded()));
            writesBeforeUnpacking = harness.writeCount();
        } else {
            EXPECT_LE(harness.writeCount() - writesBeforeUnpacking - event.bytesLoaded(), 10);
            unpacked.push_back(event.bytesLoaded() / event.bytesTotal());
        }
    });
    manager->sleep(); // a download does not wait for the wake-up
    ASSERT_TRUE(harness.runUntil([&] { return manager->getExtensionsDownloaded("ro_core"); }));
    EXPECT_LT(largestPiece, received / 4);
    EXPECT_EQ(unpacked.size(), FILES + 1);
    EXPECT_EQ(unpacked.back(), 1);
    EXPECT_EQ(readFile(harness.storageFolder() / RO / "24"), content);
}

} // namespace
} // namespace zorbel::test
