#include "AssetsFixture.h"
#include "assets/loaders/download/ZipDownloadAsset.h"
#include "foundation/consts/GameEngineConsts.h"
#include "foundation/settings/Settings.h"
#include "platform/codec/Jpeg.h"
#include "platform/codec/Zip.h"
#include "platform/core/Text.h"
#include "platform/device/Device.h"
#include "platform/storage/FileSystem.h"
#include "platform/storage/LocalStore.h"
#include "support/HttpServer.h"
#include "support/Samples.h"

#include <fmt/core.h>
#include <functional>
#include <random>
#include <sys/stat.h>
#include <sys/statvfs.h>

namespace zorbel::test {
namespace {

using namespace assets;
using namespace platform;
using namespace foundation::GameEngineConsts;
using testing::Contains;
using testing::Each;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using Delivery = HttpReply::Delivery;
namespace fs = std::filesystem;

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

/// Every file, with its content, and every folder below the folder, but for the temporary ones; none when it is
/// missing. A long content is given by its size and hash, so that a difference reads well. A link to a folder counts
/// as that folder.
std::map<std::string, std::string> treeOf(const fs::path& folder) {
    std::map<std::string, std::string> tree;
    if (!fs::exists(folder)) {
        return tree;
    }
    for (auto entry = fs::recursive_directory_iterator(folder, fs::directory_options::follow_directory_symlink);
         entry != fs::recursive_directory_iterator(); ++entry) {
        const auto path = entry->path().lexically_relative(folder).string();
        if (path == "temp") {
            entry.disable_recursion_pending();
        } else if (entry->is_directory()) {
            tree[path] = "(folder)";
        } else {
            tree[path] = readFileInShort(entry->path());
        }
    }
    return tree;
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
                                      version +
                                      "'/><extensionPack id='ro_intro' lang='ro' type='core' path='ro_intro.zip' "
                                      "version='1'/></availableExtensionPacks></logic>");
        startManager();
        load(addPackage(std::string(GLOBAL_PACKAGE_NAME), asset(std::string(GLOBAL_XML_LOGIC), "logic.xml", "xml")));
    }

    void serve(HttpReply reply) { server.reply("/packs/" + packId + ".zip", std::move(reply)); }

    Ref<ZipDownloadAsset> download() {
        auto pack = manager->downloadExtension(packId, [this] { heard.emplace_back("callback"); });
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

    /// Installs the pack of `replacingPack` over the core pack, and gives the data folder as it then is.
    std::map<std::string, std::string> expectReplacingPackInstalls();

    void expectInstalls() {
        download();
        EXPECT_THAT(finish(), ElementsAre("callback", "queue complete", "pack complete"));
        EXPECT_TRUE(manager->getExtensionsDownloaded(packId));
    }

    void expectFails(const std::string& reason) {
        download();
        EXPECT_THAT(finish(), ElementsAre("queue error", "queue complete", "pack ioError"));
        EXPECT_THAT(std::exchange(failures, {}), testing::Each(HasSubstr(reason)));
        EXPECT_FALSE(manager->getExtensionsDownloaded(packId));
    }

    /// The core pack as an earlier run installed it, and a file of another language. An intro pack writes into the
    /// core pack's folder, so that is the one to install next.
    void installCorePack() {
        const auto storage = harness.storageFolder();
        writeFile(storage / "ro_core1.lock", "");
        writeFile(storage / GREETING.first, "a greeting of the last version");
        writeFile(storage / RO / "kept.txt", "a file of the last version");
        writeFile(storage / "assets/locale/de/hello.txt", "hallo");
        packId = "ro_intro";
    }

    /// From now on, each write that is asked for goes to `gate` first, which may fail it as on a full disk.
    void gateWrites(std::function<bool(const File&)> gate) {
        harness.runtime().service<FileSystem>().setWriteGate(std::move(gate));
    }

    [[nodiscard]] auto tree() const { return treeOf(harness.dataFolder()); }

    [[nodiscard]] auto temporaryFiles() const { return treeOf(harness.dataFolder() / "temp"); }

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
    std::string packId = "ro_core";
};

/// Entries that replace a file, make folders and add files. Ten are written at once, so that the last is read after the
/// first ones are written. Their bytes do not compress, so that only an entry that is meant to is deflated.
std::vector<std::pair<std::string, std::string>> replacingEntries() {
    std::vector entries{std::pair(GREETING.first, noise(300))};
    for (int index = 1; index < 13; ++index) {
        entries.emplace_back(RO + "new/deep/" + std::to_string(index), noise(300));
    }
    return entries;
}

/// The entry at that index replaced, if given, and the archive then changed.
std::string replacingPack(std::size_t index = 0, std::pair<std::string, std::string> entry = {},
                          const std::function<std::string(std::string)>& change = {}) {
    auto entries = replacingEntries();
    if (!entry.first.empty()) {
        entries.at(index) = std::move(entry);
    }
    auto archive = zipOf(entries);
    return change ? change(std::move(archive)) : archive;
}

std::map<std::string, std::string> Packs::expectReplacingPackInstalls() {
    serve({replacingPack()});
    expectInstalls();
    for (const auto& [path, content] : replacingEntries()) {
        EXPECT_EQ(readFile(harness.storageFolder() / path), content) << path;
    }
    EXPECT_EQ(readFile(harness.storageFolder() / RO / "kept.txt"), "a file of the last version");
    return tree();
}

/// The entry at that index is damaged: a byte of its stored content is flipped, so that its checksum fails.
std::string damagedAt(std::size_t index) {
    const auto name = replacingEntries().at(index).first;
    return replacingPack(index, {name, noise(300)}, [&](std::string archive) {
        archive[archive.find(name) + name.size() + 100] ^= 1;
        return archive;
    });
}

/// The entry at that index is a text over its limit, which the directory says is small.
std::string tooLargeAt(std::size_t index) {
    const std::pair<std::string, std::string> text{RO + "global/xml/texts.xml",
                                                   "<a/>" + std::string(limits::TEXT_FILE, ' ')};
    return replacingPack(index, text, [](std::string archive) { return understated(std::move(archive)); });
}

/// Files each in folders of that name's length nested about as deep as a path of that length holds them, whose journal
/// takes the square of that depth.
std::vector<std::pair<std::string, std::string>> deeplyFiled(int count, std::size_t nameLength = 1,
                                                             std::size_t pathLength = 1900) {
    std::vector<std::pair<std::string, std::string>> entries;
    for (int index = 0; index < count; ++index) {
        std::string path = RO + std::to_string(index) + "/";
        while (path.size() < pathLength) {
            path += std::string(nameLength, 'd') + "/";
        }
        entries.emplace_back(path + "f", "x");
    }
    return entries;
}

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

TEST_F(Packs, ABadOneLeavesStorageAsItFoundItAndASecondTryWorks) {
    installCorePack();
    const auto before = tree();
    const auto good = zipOf({{RO + "big", noise(100'000)}, GREETING});
    auto flipped = good;
    flipped[5000] = static_cast<char>(~flipped[5000]);
    const auto outside = harness.dataFolder() / "outside";
    const std::vector<std::uint32_t> grey(64, 0xFF808080U);
    std::string arithmeticJpeg(asText(encodeJpeg(grey, 8, 8, 90)));
    arithmeticJpeg[arithmeticJpeg.find("\xFF\xC0") + 1] = '\xC9';
    struct Case {
        HttpReply reply;
        std::string reason;
        /// A part of the path of the writes that fail, each time they are tried.
        std::string failingWrite{};
    };
    std::vector<Case> cases = {
        {{"", 404}, "404"},
        {{good, 200, Delivery::CutShort}, "ro_intro.zip"},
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
        {{zipOf({GREETING, {RO + "global/icon.png", pngOf(64, 64, 63)}})}, "ZIP_ERROR"},
        {{zipOf({GREETING, {RO + "global/icon.jpg", arithmeticJpeg}})}, "ZIP_ERROR"},
        // After it has replaced a file of the core pack and made folders, or before.
        {{replacingPack()}, "No space left", "ro_intro1.lock"},
        // Within the entries that a pack may have, but not its journal.
        {{zipOf(deeplyFiled(170, 250, 3700))}, "Its journal would hold more than 4 MiB"},
        {{zipOf(deeplyFiled(6))}, "ZIP_ERROR"}};
    for (const std::size_t at : {0, 6, 12}) {
        const auto name = replacingEntries().at(at).first;
        cases.push_back({{damagedAt(at)}, "ZIP_ERROR"});
        cases.push_back({{tooLargeAt(at)}, "ZIP_ERROR"});
        cases.push_back({{replacingPack(at, {"assets/locale/de/x", "x"})}, "ZIP_ERROR"});
        cases.push_back({{replacingPack()}, "No space left", name});
        cases.push_back({{replacingPack()}, "No space left", (harness.storageFolder() / name).string()});
    }
    for (const auto& [reply, reason, failingWrite] : cases) {
        SCOPED_TRACE(server.requests().size());
        gateWrites([&failing = failingWrite](const File& file) {
            return failing.empty() || !contains(file.nativePath(), failing);
        });
        serve(reply);
        expectFails(reason);
        harness.runFrames(2);
        EXPECT_EQ(tree(), before);
        EXPECT_THAT(temporaryFiles(), IsEmpty());
    }
    EXPECT_TRUE(
        harness.traced("The entry [" + RO + "global/icon.jpg] is no picture to show: The picture uses arithmetic"));
    serve({good});
    expectInstalls();
    EXPECT_TRUE(manager->getPackage(GLOBAL_PACKAGE_NAME)->isComplete());
    EXPECT_EQ(readFile(harness.storageFolder() / RO / "kept.txt"), "a file of the last version");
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

TEST_F(Packs, ACancelledOneLeavesStorageAsItFoundItAndASecondTryWorks) {
    installCorePack();
    const auto before = tree();
    const auto archive = zipOf({{RO + "big", noise(100'000)}, GREETING});
    serve({archive, 200, Delivery::StalledHalfway});
    const auto pack = download();
    ASSERT_TRUE(harness.runUntil([&] { return pack->bytesLoaded() > 0; }));
    EXPECT_EQ(temporaryFiles().size(), 1);

    manager->stopExtensionDownload(packId);
    server.release();
    harness.runFor(1s);
    EXPECT_THAT(heard, IsEmpty());
    EXPECT_EQ(tree(), before);
    EXPECT_THAT(temporaryFiles(), IsEmpty());

    // Once the first ten files have been written, and others are being written.
    bool halfway = false;
    gateWrites([&](const File& file) {
        halfway = halfway || contains(file.nativePath(), RO + "new/deep/11");
        return true;
    });
    serve({replacingPack()});
    download();
    ASSERT_TRUE(harness.runUntil([&] { return halfway; }));
    manager->stopExtensionDownload(packId);
    harness.runFor(1s);
    EXPECT_THAT(heard, IsEmpty());
    EXPECT_EQ(tree(), before);
    EXPECT_THAT(temporaryFiles(), IsEmpty());

    serve({archive});
    expectInstalls();
}

TEST_F(Packs, AfterAKillAtAnyMomentTheNextStartFindsThePackWholeOrStorageAsItWas) {
    installCorePack();
    const auto before = tree();
    // The data folder as a kill just before each write would leave it.
    std::vector<std::unique_ptr<TemporaryFolder>> kills;
    gateWrites([&](const File&) {
        harness.runtime().service<FileSystem>().waitForWrites();
        fs::copy(harness.dataFolder(), kills.emplace_back(std::make_unique<TemporaryFolder>())->path(),
                 fs::copy_options::recursive);
        return true;
    });
    serve({replacingPack()});
    expectInstalls();
    const auto after = tree();
    ASSERT_GT(kills.size(), 2 * replacingEntries().size());
    for (const auto& kill : kills) {
        SCOPED_TRACE(&kill - kills.data() + 1);
        std::ignore = create<FileSystem>(FileSystem::Options{harness.appFolder(), kill->path(), false});
        const bool installed = fs::exists(kill->path() / "storage/ro_intro1.lock");
        EXPECT_EQ(treeOf(kill->path()), installed ? after : before);
        for (const auto& [path, content] : treeOf(kill->path() / "temp")) {
            EXPECT_THAT(path, testing::Not(HasSubstr("staging")));
        }
    }
}

/// The stage folders below the temporary folder, by name, and whether each holds a journal.
std::map<std::string, bool> stagesIn(const fs::path& dataFolder) {
    std::map<std::string, bool> stages;
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator(dataFolder / "temp", ignored)) {
        if (entry.path().extension() == ".staging") {
            stages[entry.path().filename()] = fs::exists(entry.path() / "journal");
        }
    }
    return stages;
}

TEST_F(Packs, OneWhoseDataFolderIsReplacedWhileItCommitsUndoesNothingInTheNewOne) {
    installCorePack();
    const auto before = tree();
    const TemporaryFolder scratch;
    // A folder in which the same pack is installed, as another copy of the app may have left it.
    const auto other = scratch.path() / "other";
    fs::copy(harness.dataFolder(), other, fs::copy_options::recursive);
    for (const auto& [path, content] : replacingEntries()) {
        writeFile(other / "storage" / path, "the other folder's");
    }
    writeFile(other / "storage/ro_intro1.lock", "");
    const auto otherTree = treeOf(other);
    const auto otherTemporaryFiles = treeOf(other / "temp");
    const auto away = scratch.path() / "away";
    // Once the commit has replaced a file and added others, and is about to add the next.
    const auto fifth = harness.storageFolder() / RO / "new/deep/5";
    bool replaced = false;
    gateWrites([&](const File& file) {
        if (!replaced && file.nativePath() == fifth) {
            fs::rename(harness.dataFolder(), away);
            fs::rename(other, harness.dataFolder());
            replaced = true;
        }
        return true;
    });
    serve({replacingPack()});
    download();
    EXPECT_THAT(finish(), ElementsAre("queue error", "queue complete", "pack ioError"));
    EXPECT_THAT(failures, Each(HasSubstr("The data folder has been moved, deleted or replaced")));
    ASSERT_TRUE(replaced);
    harness.runFrames(2);
    EXPECT_EQ(tree(), otherTree);
    EXPECT_EQ(temporaryFiles(), otherTemporaryFiles);

    // The folder that the copy held keeps what it could not undo there, with its journal.
    const auto stages = stagesIn(away);
    EXPECT_THAT(stages, ElementsAre(testing::Pair(testing::_, true)));
    EXPECT_NE(treeOf(away), before);
    // And its next start undoes it. As the copy still holds it, that start is made on a copy of it.
    const TemporaryFolder next;
    fs::copy(away, next.path(), fs::copy_options::recursive);
    std::ignore = create<FileSystem>(FileSystem::Options{harness.appFolder(), next.path(), false});
    EXPECT_EQ(treeOf(next.path()), before);
    EXPECT_THAT(stagesIn(next.path()), IsEmpty());
}

/// With a folder of the data folder, given as the parameter, a link to one on another disk, as a user who keeps part
/// of it elsewhere has it.
class PacksThroughALink : public Packs, public testing::WithParamInterface<std::string> {
public:
    static void SetUpTestSuite() { takeMountsOfItsOwn(); }

protected:
    void SetUp() override {
        if (disk.path().empty()) {
            GTEST_SKIP() << "No second file system can be had here: the test may mount none, and /dev/shm is on the "
                            "data folder's";
        }
        RecordProperty("second file system", disk.isMounted() ? "a tmpfs of the test's own" : "/dev/shm");
        installCorePack();
        linkAway(harness.dataFolder(), disk.path() / "linked");
    }

    /// Moves the linked folder of the data folder to the other disk, and puts a link to it in its place.
    void linkAway(const fs::path& dataFolder, const fs::path& elsewhere) const {
        const auto linked = dataFolder / GetParam();
        fs::create_directories(elsewhere);
        if (fs::exists(linked)) {
            fs::copy(linked, elsewhere, fs::copy_options::recursive);
            fs::remove_all(linked);
        }
        fs::create_directories(linked.parent_path());
        fs::create_directory_symlink(elsewhere, linked);
    }

    /// Whether a file lies on the other disk.
    [[nodiscard]] bool onTheOtherDisk(const fs::path& file) const {
        struct stat one {};
        struct stat other {};
        return stat(file.c_str(), &one) == 0 && stat(disk.path().c_str(), &other) == 0 && one.st_dev == other.st_dev;
    }

    FolderOnAnotherDisk disk{harness.dataFolder()};
};

/// No file below the folder is a copy that has not taken its place.
void expectNoPartFiles(const std::map<std::string, std::string>& tree) {
    for (const auto& [path, content] : tree) {
        EXPECT_FALSE(path.ends_with(".part")) << path;
    }
}

TEST_P(PacksThroughALink, InstallWholeOrNotAtAll) {
    const auto before = tree();
    // The marker, or a file that is added after one has been replaced and folders made.
    for (const auto& failing :
         {std::string("ro_intro1.lock"), (harness.storageFolder() / replacingEntries().at(6).first).string()}) {
        SCOPED_TRACE(failing);
        gateWrites([&](const File& file) { return !contains(file.nativePath(), failing); });
        serve({replacingPack()});
        expectFails("No space left");
        harness.runFrames(2);
        EXPECT_EQ(tree(), before);
        EXPECT_THAT(temporaryFiles(), IsEmpty());
    }
    gateWrites({});
    const auto after = expectReplacingPackInstalls();
    EXPECT_EQ(onTheOtherDisk(harness.storageFolder() / GREETING.first), GetParam() != "temp");
    expectNoPartFiles(after);
    EXPECT_THAT(temporaryFiles(), IsEmpty());
}

TEST_P(PacksThroughALink, AfterAKillAtAnyMomentTheNextStartFindsThePackWholeOrStorageAsItWas) {
    const auto before = tree();
    const std::set<fs::path> destinations = [&] {
        std::set<fs::path> paths;
        for (const auto& [path, content] : replacingEntries()) {
            paths.insert(harness.storageFolder() / path);
        }
        return paths;
    }();
    struct Kill {
        std::unique_ptr<TemporaryFolder> folder;
        /// The copy of a file that was being copied beside its place, when there was one.
        std::string copying;
    };
    // The data folder as a kill just before each write would leave it, and then as one in the middle of the copy of a
    // file beside its place would.
    std::vector<Kill> kills;
    gateWrites([&](const File& file) {
        harness.runtime().service<FileSystem>().waitForWrites();
        const auto stages = stagesIn(harness.dataFolder());
        for (const bool copying : {false, true}) {
            if (copying && (!destinations.contains(file.nativePath()) || stages.size() != 1)) {
                continue;
            }
            auto& kill = kills.emplace_back(Kill{std::make_unique<TemporaryFolder>()});
            const auto data = kill.folder->path();
            fs::copy(harness.dataFolder(), data, fs::copy_options::recursive | fs::copy_options::copy_symlinks);
            fs::remove(data / GetParam());
            linkAway(data, disk.path() / fmt::format("kill-{}", kills.size()));
            fs::copy(harness.dataFolder() / GetParam(), data / GetParam(), fs::copy_options::recursive);
            if (copying) {
                const auto place = data / fs::path(file.nativePath()).lexically_relative(harness.dataFolder());
                const auto stage = fs::path(stages.begin()->first).stem().string();
                kill.copying = (place.parent_path() / (".copy." + stage + ".part")).string();
                writeFile(kill.copying, "half a copy");
            }
        }
        return true;
    });
    serve({replacingPack()});
    expectInstalls();
    const auto after = tree();
    ASSERT_GT(kills.size(), 3 * replacingEntries().size());
    for (std::size_t index = 0; index < kills.size(); ++index) {
        SCOPED_TRACE(index + 1);
        const auto& [folder, copying] = kills[index];
        const auto data = folder->path();
        std::ignore = create<FileSystem>(FileSystem::Options{harness.appFolder(), data, false});
        const bool installed = fs::exists(data / "storage/ro_intro1.lock");
        EXPECT_EQ(treeOf(data), installed ? after : before);
        EXPECT_THAT(stagesIn(data), IsEmpty());
        EXPECT_FALSE(!copying.empty() && fs::exists(copying)) << copying;
        expectNoPartFiles(treeOf(data / "temp"));
    }
}

INSTANTIATE_TEST_SUITE_P(EachFolder, PacksThroughALink, testing::Values("storage/assets", "storage", "temp"),
                         [](const auto& each) {
                             auto name = each.param;
                             std::erase(name, '/');
                             return name;
                         });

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
    // The writes are: the temporary file, its one piece, the entry, the journal of the install, the four folders
    // above the entry, its move into its place, the marker and the end of the journal.
    foundation::Settings::current() = {};
    writeFile(harness.appFolder() / "packs/ro_core.zip", zipOf({GREETING}));
    const auto before = tree();
    for (int nth = 1; nth <= 11; ++nth) {
        SCOPED_TRACE(nth);
        harness.failWrite(nth, nth == 3 ? 3 : 1);
        expectFails(harness.dataFolder());
        EXPECT_EQ(tree(), before);
        EXPECT_THAT(written(), IsEmpty());
    }
    harness.failWrite(3, 2);
    expectInstalls();
}

TEST_F(Packs, OneThatTheDiskFailsSaysTheDisksReasonOnce) {
    serve({zipOf({GREETING})});
    const auto temp = harness.dataFolder() / "temp";
    download();
    ASSERT_TRUE(harness.runUntil([&] { return fs::exists(temp) && !fs::is_empty(temp); }, 10s));
    std::ignore = harness.takeTraceLines();
    // The download's own file is there already, but no folder can be made beside it to unpack into.
    fs::permissions(temp, fs::perms::owner_write, fs::perm_options::remove);
    const WithoutRootRights asAnotherUser;
    EXPECT_THAT(finish(), ElementsAre("queue error", "queue complete", "pack ioError"));
    EXPECT_THAT(std::exchange(failures, {}), testing::Each(HasSubstr(": Permission denied")));
    const auto lines = harness.takeTraceLines();
    EXPECT_EQ(std::ranges::count_if(lines, [](const auto& line) { return contains(line, "Permission denied"); }), 1)
        << testing::PrintToString(lines);
    EXPECT_THAT(lines, testing::Not(Contains(HasSubstr("ZIP_ERROR"))));
    EXPECT_FALSE(fs::exists(harness.storageFolder()));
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

TEST_F(Packs, WhatAFailedOneCouldNotUndoIsUndoneBeforeTheNextOneAndNeverOverIt) {
    installCorePack();
    const auto before = tree();
    const auto folder = harness.storageFolder() / RO;
    // Once it has replaced a file and added others, the next add fails, and for a while the folder of the pack cannot
    // be written, so that the undo fails too.
    const auto fifth = harness.storageFolder() / RO / "new/deep/5";
    bool hindered = false;
    gateWrites([&](const File& file) {
        if (hindered || file.nativePath() != fifth) {
            return true;
        }
        fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
        hindered = true;
        return false;
    });
    serve({replacingPack()});
    {
        const WithoutRootRights asAnotherUser;
        expectFails("No space left");
    }
    ASSERT_TRUE(hindered);
    gateWrites({});
    EXPECT_THAT(harness.takeTraceLines(), Contains(HasSubstr("cannot be undone yet, and is kept")));
    const auto halfDone = tree();
    EXPECT_NE(halfDone, before);
    EXPECT_THAT(stagesIn(harness.dataFolder()), ElementsAre(testing::Pair(testing::_, true)));

    // While it cannot be undone, no install begins, and nothing is written over it.
    for (int attempt = 1; attempt <= 2; ++attempt) {
        SCOPED_TRACE(attempt);
        const WithoutRootRights asAnotherUser;
        serve({replacingPack()});
        expectFails("cannot be undone yet");
        EXPECT_EQ(tree(), halfDone);
        EXPECT_EQ(stagesIn(harness.dataFolder()).size(), 1);
    }

    // Once it can be, the next install undoes it first, as a start would, and then installs whole.
    fs::permissions(folder, fs::perms::owner_all);
    const auto after = expectReplacingPackInstalls();
    EXPECT_THAT(temporaryFiles(), IsEmpty());
    // And the next start leaves it so. As the harness still holds the data folder, that start is made on a copy of it.
    const TemporaryFolder next;
    fs::copy(harness.dataFolder(), next.path(), fs::copy_options::recursive);
    std::ignore = create<FileSystem>(FileSystem::Options{harness.appFolder(), next.path(), false});
    EXPECT_EQ(treeOf(next.path()), after);
}

TEST_F(Packs, NoneBeginsWhileWhatAnEarlierOneLeftCannotBeLookedFor) {
    serve({zipOf({GREETING})});
    const auto temp = harness.dataFolder() / "temp";
    download();
    ASSERT_TRUE(harness.runUntil([&] { return fs::exists(temp) && !fs::is_empty(temp); }, 10s));
    // The download's own file is there already, and folders can still be made beside it, but none can be listed.
    fs::permissions(temp, fs::perms::owner_write | fs::perms::owner_exec);
    {
        const WithoutRootRights asAnotherUser;
        EXPECT_THAT(finish(), ElementsAre("queue error", "queue complete", "pack ioError"));
    }
    fs::permissions(temp, fs::perms::owner_all);
    EXPECT_THAT(std::exchange(failures, {}), Each(HasSubstr("cannot be looked for: Permission denied")));
    EXPECT_FALSE(fs::exists(harness.storageFolder()));
    EXPECT_THAT(temporaryFiles(), IsEmpty());
}

TEST_F(Packs, ALinkLoopInStorageFailsOneForWhatItIsAndLeavesNothing) {
    fs::create_directories(harness.storageFolder());
    fs::create_directory_symlink("assets", harness.storageFolder() / "assets");
    for (int attempt = 1; attempt <= 2; ++attempt) {
        SCOPED_TRACE(attempt);
        serve({zipOf({GREETING})});
        expectFails("Too many levels of symbolic links");
        harness.runFrames(2);
        EXPECT_THAT(temporaryFiles(), IsEmpty());
    }
}

class PacksOnASmallDisk : public Packs {
public:
    static void SetUpTestSuite() { takeMountsOfItsOwn(); }
};

TEST_F(PacksOnASmallDisk, OneThatDoesNotFitLeavesStorageAsItWasAndNothingThatGrows) {
    // The core pack's files on another disk, through a link, with a file larger than the room that is left there.
    const FolderOnAnotherDisk disk(harness.dataFolder(), "1m");
    if (!disk.isMounted()) {
        GTEST_SKIP() << "No file system of a given size can be mounted here";
    }
    installCorePack();
    const auto large = noise(200'000);
    writeFile(harness.storageFolder() / RO / "big", large);
    const auto assets = harness.storageFolder() / "assets";
    fs::copy(assets, disk.path() / "assets", fs::copy_options::recursive);
    fs::remove_all(assets);
    fs::create_directory_symlink(disk.path() / "assets", assets);
    struct statvfs room {};
    ASSERT_EQ(statvfs(disk.path().c_str(), &room), 0);
    writeFile(disk.path() / "filler", std::string(room.f_bavail * room.f_bsize - 40 * limits::KiB, 'x'));
    const auto before = tree();
    // It replaces that file with one as large, and adds another.
    const auto pack = zipOf({{RO + "big", std::string(large.rbegin(), large.rend())}, {RO + "new/a", "x"}});
    for (int attempt = 1; attempt <= 3; ++attempt) {
        SCOPED_TRACE(attempt);
        serve({pack});
        expectFails("No space left on device");
        harness.runFrames(2);
        EXPECT_EQ(tree(), before);
        EXPECT_THAT(temporaryFiles(), IsEmpty());
        EXPECT_THAT(harness.takeTraceLines(), testing::Not(Contains(HasSubstr("cannot be undone"))));
    }
}

} // namespace
} // namespace zorbel::test
