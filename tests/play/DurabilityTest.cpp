// Nothing is lost. ZORBEL_MISHAPS is how many writes are failed, and how many processes killed, in each errand.
#include "assets/loaders/manager/AssetManager.h"
#include "engine/GameEngineFacade.h"
#include "game/core/GameHelper.h"
#include "platform/codec/Zip.h"
#include "platform/core/Json.h"
#include "platform/core/Text.h"
#include "platform/net/Network.h"
#include "platform/storage/FileSystem.h"
#include "play/support/Environment.h"
#include "play/support/Game.h"
#include "play/support/Monkey.h"
#include "play/support/Parent.h"
#include "support/HttpServer.h"
#include "ui/popups/RestrictionPopup.h"

#include <csignal>
#include <fmt/core.h>
#include <sys/wait.h>
#include <unistd.h>

namespace zorbel::test {
namespace {

using namespace platform;
using namespace testing;
using foundation::Settings;
using game::GameHelper;
namespace fs = std::filesystem;

constexpr int FOR_GOOD = 1'000'000;

App::Options optionsFor(const fs::path& folder, const std::string& server = {}) {
    return {.language = "", .device = {.dataFolder = folder}, .settings = {.monitorServer = server}};
}

std::vector<fs::path> filesIn(const fs::path& folder) {
    std::vector<fs::path> files;
    std::ranges::copy_if(fs::recursive_directory_iterator(folder), std::back_inserter(files),
                         [](const auto& entry) { return entry.is_regular_file(); });
    return files;
}

void beforeEachWrite(std::function<void(const File&)> watcher) {
    Runtime::current().service<FileSystem>().setWriteGate([watcher = std::move(watcher)](const File& file) {
        watcher(file);
        return true;
    });
}

void winLevel(Game& game, int level) {
    game.player.patient = false;
    ASSERT_TRUE(game.player.enter(level));
    ASSERT_TRUE(game.player.playToMap());
    ASSERT_TRUE(GameHelper::getInstance().getLevelSucces(level));
}

/// The data folder of a child who plays in English and has won the first two levels. One record waits for upload.
class Home {
public:
    Home() {
        Game game({.language = "en", .device = {.dataFolder = path()}});
        game.seed(2);
        game.boot();
        writeFile(path() / "home/DataPackage.txt", R"([{"category":"Level 2"}])");
    }

    Home(const Home& other) { fs::copy(other.path(), path(), fs::copy_options::recursive); }
    Home& operator=(const Home&) = delete;

    [[nodiscard]] const fs::path& path() const { return _folder.path(); }

private:
    TemporaryFolder _folder;
};

/// Something that the app does with writes to the disk. It calls `begin` just before the first that matters.
struct Errand {
    std::string_view name;
    void (*run)(Game& game, const std::function<void()>& begin);
};

void win(Game& game, const std::function<void()>& begin) {
    begin(); // so the writes of a start, of the map and of entering a level are among them
    game.boot();
    winLevel(game, 3);
}

void install(Game& game, const std::function<void()>& begin) {
    Parent parent(game);
    game.boot();
    parent.open(Parent::LANGUAGES);
    parent.tapLanguage("de");
    parent.solveGate();
    begin();
    game.tapWhenReady(Parent::ACCEPT_DOWNLOAD);
    // After a failure the popup asks again.
    ASSERT_TRUE(game.runUntil([&] { return Parent::language() == "de" || game.find(Parent::ACCEPT_DOWNLOAD); }));
}

void upload(Game& game, const std::function<void()>& begin) {
    game.boot();
    begin();
    game.runFor(31s);
}

constexpr std::array<Errand, 3> ERRANDS{{{"win", win}, {"install", install}, {"upload", upload}}};

class MishapTest : public TestWithParam<std::size_t> {
protected:
    MishapTest() {
        _server.reply(Settings().monitorUploadPath, {});
        _server.reply(std::string(ui::RestrictionPopup::REQUEST_PATH), {}); // or the game waits for its permission
    }

    static const Errand& errand() { return ERRANDS.at(GetParam()); }
    /// Only the upload has a server, so that the record still waits after the other errands.
    [[nodiscard]] std::string server() const { return errand().run == upload ? _server.url() : ""; }

    /// The numbers of the errand's writes, from 1. The hundreds of a pack's files are all alike, so a few stand for
    /// them.
    std::vector<int> listWrites() {
        constexpr int ONE_FILE_IN = 25;
        const Home home(_home);
        int count = 0;
        std::vector<int> writes;
        Game game(optionsFor(home.path(), server()));
        errand().run(game, [&] {
            beforeEachWrite([&](const File& file) {
                if (++count % ONE_FILE_IN == 0 || !contains(file.nativePath(), "/assets/locale/")) {
                    writes.push_back(count);
                }
            });
        });
        return writes;
    }

    /// Runs the errand in another process, which dies; says whether it had stored its win by then.
    bool killDuring(const Home& home, int write, int microseconds) {
        const auto command = fmt::format("ZORBEL_VICTIM='{} {} {} {}' ZORBEL_VICTIM_HOME='{}' TMPDIR='{}' exec '{}' "
                                         "'--gtest_filter=*.{}'",
                                         GetParam(), write, microseconds, server(), home.path().string(),
                                         _scratch.path().string(), fs::read_symlink("/proc/self/exe").string(),
                                         UnitTest::GetInstance()->current_test_info()->name());
        FILE* const victim = popen(command.c_str(), "r");
        std::string output;
        for (int letter = 0; (letter = std::fgetc(victim)) != EOF;) {
            output += static_cast<char>(letter);
        }
        const int status = pclose(victim);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << output;
        return contains(output, "won");
    }

    void expectNothingLost(const Home& home, bool hadStoredWin) {
        Game game(optionsFor(home.path(), server()));
        Parent parent(game);
        game.boot();
        EXPECT_THAT(Game::stored("en", "levels"), hadStoredWin ? StartsWith("1,1,1") : StartsWith("1,1"));
        EXPECT_FALSE(game.traced("damaged"));
        expectPacksWholeOrMissing(game);
        if (errand().run == install && Parent::language() != "de") {
            parent.changeLanguage("de");
            expectPacksWholeOrMissing(game);
        }
        parent.goToMap();
        game.waitForVoice("");
        if (errand().run == upload) {
            game.runFor(31s);
            EXPECT_GT(uploads(), _uploadsBefore);
            EXPECT_EQ(readFile(home.path() / "home/DataPackage.txt"), "[]");
        } else {
            EXPECT_THAT(readFile(home.path() / "home/DataPackage.txt"), HasSubstr("Level 2"));
        }
    }

    Home freshHome() {
        _uploadsBefore = uploads();
        return _home;
    }

private:
    [[nodiscard]] std::ptrdiff_t uploads() const {
        return std::ranges::count(_server.requests(), Settings().monitorUploadPath, &HttpRequest::path);
    }

    static void expectPacksWholeOrMissing(Game& game) {
        for (const std::string pack : {"de_core", "de_intro"}) {
            if (!engine::GameEngineFacade::getInstance().assetManager()->getExtensionsDownloaded(pack)) {
                EXPECT_NE(Parent::language(), "de");
                continue;
            }
            const ZipArchive archive(File(game.appFolder() / "packs" / (pack + ".zip")));
            for (std::size_t entry = 0; entry < archive.entryCount(); ++entry) {
                const auto name = archive.entryName(entry);
                ASSERT_TRUE(readFile(game.storageFolder() / name) == asText(archive.read(entry))) << name;
            }
        }
    }

    Home _home;
    TemporaryFolder _scratch;
    HttpServer _server;
    std::ptrdiff_t _uploadsBefore = 0;
};

TEST_P(MishapTest, TheDiskIsFullForOneWriteOrFromThenOn) {
    const auto writes = listWrites();
    ASSERT_THAT(writes, Not(IsEmpty()));
    // Two cases for each write, of which those that are run are evenly spread.
    const int cases = 2 * static_cast<int>(writes.size());
    const int runs = std::min(cases, numberFromEnvironment("ZORBEL_MISHAPS", 2));
    for (int run = 1; run <= runs; ++run) {
        const int write = writes.at((cases * run / runs - 1) / 2);
        const int failures = run % 2 == 1 ? FOR_GOOD : 1;
        SCOPED_TRACE(fmt::format("{} writes fail, from write {}", failures, write));
        const Home home = freshHome();
        {
            Game game(optionsFor(home.path(), server()));
            errand().run(game, [&] { game.failWrite(write, failures); });
        }
        // A store that could not be written is written with its next change, or when the app closes.
        expectNothingLost(home, errand().run == win && failures == 1);
    }
}

void killMeIn(int microseconds) {
    sigevent event{};
    event.sigev_notify = SIGEV_SIGNAL;
    event.sigev_signo = SIGKILL;
    timer_t timer{};
    const itimerspec delay{.it_value = {.tv_nsec = microseconds * 1000L}};
    ASSERT_EQ(timer_create(CLOCK_MONOTONIC, &event, &timer), 0);
    ASSERT_EQ(timer_settime(timer, 0, &delay, nullptr), 0);
}

/// What the second process of the next test does. Its death is timed from a write, where the moments that matter lie.
void beTheVictim(std::string_view orders) {
    const auto words = split(orders, " ");
    int writesLeft = toInt(words.at(1));
    Game game(optionsFor(std::getenv("ZORBEL_VICTIM_HOME"), words.at(3)));
    const auto herald = game.runtime().frames().subscribe(Event::ENTER_FRAME, [told = false](Event&) mutable {
        if (GameHelper::getInstance().getLevelSucces(3) && !std::exchange(told, true)) {
            std::puts("won");
            std::fflush(stdout);
        }
    });
    ERRANDS.at(toInt(words.at(0))).run(game, [&] {
        beforeEachWrite([&](const File&) {
            if (--writesLeft == 0) {
                killMeIn(toInt(words.at(2)));
            }
        });
    });
    sleep(1); // the errand may be over before the signal comes
}

TEST_P(MishapTest, TheProcessIsKilledAtAnyMoment) {
    if (const char* const orders = std::getenv("ZORBEL_VICTIM")) {
        beTheVictim(orders);
        return;
    }
    const auto writes = listWrites();
    ASSERT_THAT(writes, Not(IsEmpty()));
    Dice dice(GetParam());
    for (int kill = 0; kill < numberFromEnvironment("ZORBEL_MISHAPS", 2); ++kill) {
        const int write = dice.pick(writes);
        const int microseconds = dice.between(1, dice.oneIn(3) ? 20'000 : 1000);
        SCOPED_TRACE(fmt::format("Killed {} microseconds after write {} began", microseconds, write));
        const Home home = freshHome();
        expectNothingLost(home, killDuring(home, write, microseconds));
    }
}

INSTANTIATE_TEST_SUITE_P(During, MishapTest, Range<std::size_t>(0, ERRANDS.size()),
                         [](const auto& test) { return std::string(ERRANDS.at(test.param).name); });

/// A win that cannot be stored must still open the next door, for as long as the app runs.
void expectProgressInMemory(Game& game) {
    game.boot();
    winLevel(game, 1);
    game.pressKey(Keyboard::BACK);
    Parent(game).waitForMenu();
    EXPECT_TRUE(game.player.enter(2));
}

TEST(AdversityTest, TheChildPlaysOnAFullDiskAndInAFolderThatTurnsReadOnly) {
    const TemporaryFolder folder;
    std::ignore = App({.language = "en", .device = {.dataFolder = folder.path()}});
    const auto files = filesIn(folder.path());
    {
        Game game(optionsFor(folder.path()));
        game.failWrite(1, FOR_GOOD);
        expectProgressInMemory(game);
    }
    {
        std::optional<ReadOnly> readOnly; // a folder that is read-only at the start is refused
        Game game(optionsFor(folder.path()));
        readOnly.emplace(folder.path());
        expectProgressInMemory(game);
        EXPECT_TRUE(game.traced("Permission denied"));
    }
    EXPECT_THAT(filesIn(folder.path()), UnorderedElementsAreArray(files));
}

class DamageTest : public TestWithParam<const char*> {};

TEST_P(DamageTest, TheChildPlaysWhateverTheStoresHoldAndTheNextWinIsKept) {
    const Home home;
    writeFile(home.path() / "stores/pellora_member.json", "");
    for (const auto& file : filesIn(home.path())) {
        if (!contains(file.string(), "/storage/")) {
            writeFile(file, GetParam());
        }
    }
    {
        Game game(optionsFor(home.path()));
        game.boot();
        Parent(game).tapLanguage("en"); // it is installed, so nothing is asked
        Parent(game).goToMap();
        winLevel(game, 1);
    }
    Game game(optionsFor(home.path()));
    game.boot();
    EXPECT_TRUE(game.player.enter(2));
}

INSTANTIATE_TEST_SUITE_P(Stores, DamageTest,
                         Values(R"({"lang":{"en":{"lev)",
                                R"({"lang":{"en":{"levels":7,"sessions":[-1e99,{},"x"]}},"icon":"nobody","UDID":[]})",
                                R"({"lang":[true],"icon":{}})"));

/// A data file over its limit, in two forms: one that is sound but too long, and one of holes that is far larger still.
struct Oversized {
    const char* file;
    std::size_t limit;
};

class OversizedTest : public TestWithParam<Oversized> {};

TEST_P(OversizedTest, ADataFileOverItsLimitIsSetAsideWithoutBeingReadAndNothingElseIsLost) {
    const auto [file, limit] = GetParam();
    for (const auto size : {limit + 1, std::size_t{40} << 30U}) {
        const Home home;
        const auto path = home.path() / file;
        // Spaces keep what the file holds as it is, for a reader that takes it all.
        const auto content = readFile(path);
        writeFile(path, content + std::string(std::min(size, limit + 1) - content.size(), ' '));
        fs::resize_file(path, size);
        Game game(optionsFor(home.path()));
        game.boot();
        if (contains(file, "lang")) {
            Parent(game).tapLanguage("en"); // it is installed, so nothing is asked
        }
        Parent(game).goToMap();
        winLevel(game, 1);
        EXPECT_TRUE(game.traced(fmt::format("Cannot read {}: It is too large", path.string()))) << size;
        EXPECT_EQ(fs::file_size(path.string() + ".damaged-1"), size);
        EXPECT_THAT(Game::stored("en", "levels"), StartsWith(contains(file, "TLZorbel") ? "1,0" : "1,1"));
        if (!contains(file, "DataPackage")) {
            EXPECT_THAT(readFile(home.path() / "home/DataPackage.txt"), HasSubstr("Level 2"));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(DataFiles, OversizedTest,
                         Values(Oversized{"stores/TLZorbel.json", limits::STORE_FILE},
                                Oversized{"stores/lang.json", limits::STORE_FILE},
                                Oversized{"stores/installation.json", limits::STORE_FILE},
                                Oversized{"home/DataPackage.txt", limits::RECORDS_FILE},
                                Oversized{"documents/pellora/stats.obj", limits::STATISTICS_FILE}),
                         [](const auto& row) { return fs::path(row.param.file).stem().string(); });

/// A data file filled to its limit, so that the next write would pass it: with a member that the game keeps as it is.
class FullTest : public TestWithParam<Oversized> {};

TEST_P(FullTest, AWriteThatWouldPassItsLimitLeavesTheFileWholeAndSaysWhy) {
    const auto [file, limit] = GetParam();
    const Home home;
    const auto path = home.path() / file;
    auto content = parseJson(readFile(path));
    if (contains(file, "TLZorbel")) {
        content["lang"]["en"]["sessions"] = Array{9, 9, 9, 9}; // the map's next visit takes a digit more
    }
    const auto filled = [&](std::size_t padding) {
        auto full = content;
        Value pad(std::string(padding, 'x'));
        if (auto* const list = full.getIf<Array>()) {
            list->push_back(std::move(pad));
        } else {
            full["pad"] = std::move(pad);
        }
        return toJson(full);
    };
    const auto text = filled(limit - filled(0).size());
    ASSERT_EQ(text.size(), limit);
    writeFile(path, text);
    {
        Game game(optionsFor(home.path()));
        game.boot();
        Parent(game).goToMap();
        winLevel(game, 1);
        EXPECT_TRUE(game.traced(fmt::format("Cannot write {}: It would be too large", path.string())));
    }
    EXPECT_EQ(readFile(path), text);
    Game game(optionsFor(home.path()));
    game.boot();
    EXPECT_FALSE(fs::exists(path.string() + ".damaged-1"));
    EXPECT_EQ(Game::stored("en", "levels"), "1,1");
    EXPECT_EQ(Game::stored("en", "sessions") == "9,9,9,9", contains(file, "TLZorbel"));
}

INSTANTIATE_TEST_SUITE_P(DataFiles, FullTest,
                         Values(Oversized{"stores/TLZorbel.json", limits::STORE_FILE},
                                Oversized{"home/DataPackage.txt", limits::RECORDS_FILE},
                                Oversized{"documents/pellora/stats.obj", limits::STATISTICS_FILE}),
                         [](const auto& row) { return fs::path(row.param.file).stem().string(); });

TEST(PrivacyTest, WithDefaultSettingsAPlayThroughNeverStartsTheNetwork) {
    Game game({.language = ""});
    Parent parent(game);
    game.boot();
    parent.chooseFirstLanguage("ro");
    parent.open(Parent::RATING);
    parent.solveGate();
    parent.goToMap();
    winLevel(game, 1);
    game.runFor(31s); // the win's record is due for upload
    EXPECT_EQ(game.runtime().find<Network>(), nullptr);
}

} // namespace
} // namespace zorbel::test
