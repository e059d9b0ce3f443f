/*
 * Plays the whole app, from boot to menu, to check how a language is chosen, downloaded, stored
 * and replaced. Most tests build an App, boot it and let Parent tap the bricks, gates and popups,
 * running the clock in between because screens change over frames. They then judge by the texts
 * shown, the sounds played or the stored choice. The tests with a host go through bootHosted,
 * where a listener on the stage answers the game's requests. An untranslated text is recognised by
 * the word "missing".
 */
#include "engine/GameEngineFacade.h"
#include "engine/host/GameEvent.h"
#include "platform/device/Device.h"
#include "platform/display/KeyboardEvent.h"
#include "platform/display/MovieClip.h"
#include "platform/storage/LocalStore.h"
#include "play/support/Parent.h"
#include "shell/PelloraIntroLevel.h"
#include "support/HttpServer.h"

#include <gmock/gmock.h>

namespace zorbel::test {
namespace {

using namespace platform;
using namespace testing;
using engine::GameEngineFacade;
using shell::PelloraIntroLevel;

// Reads the saved choice itself rather than what is on screen, so a declined change can be told
// from one that was stored.
Value storedLanguage() {
    return LocalStore::getLocal("lang").data().get("lang");
}

// One row of the first-start test. The home label differs in all six rows, so seeing it proves
// that the menu speaks the chosen language and not another.
struct Language {
    std::string code;
    std::string homeLabel;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Language. Without it a failing parameter would not be printed as its code.
void PrintTo(const Language& language, std::ostream* out) {
    *out << language.code;
}

class FirstStart : public TestWithParam<Language> {};

TEST_P(FirstStart, ReachesTheMenuWithEveryTextInPlace) {
    const auto& [code, homeLabel] = GetParam();
    App app({.language = ""});
    Parent parent(app);
    // Each also holds for an empty list, so this alone does not prove that any text is shown. The
    // check for the home label does that.
    const auto expectWholeTexts = [&] { EXPECT_THAT(app.textsShown(), Each(Not(HasSubstr("missing")))); };
    app.boot();
    app.runFor(1s);
    EXPECT_FALSE(app.find("supericon")) << "there is no menu yet";
    EXPECT_THAT(app.soundsPlayed(), IsEmpty());

    parent.tapLanguage(code);
    app.runFor(200ms);
    EXPECT_FALSE(parent.seesGate());
    expectWholeTexts();
    app.tapWhenReady(Parent::ACCEPT_DOWNLOAD);
    parent.waitForMenu(code);
    EXPECT_THAT(app.textsShown(), Contains(homeLabel));

    parent.open(Parent::CREDITS);
    EXPECT_EQ(app.find("swipe.page")->children().size(), 9U) << "a credit without its text is left out";
    // RATING comes last on purpose of the order below: the gate solved after the loop is the one
    // left open by the last button.
    for (const auto button : {Parent::HOME, Parent::CHARACTERS, Parent::LANGUAGES, Parent::RATING}) {
        parent.open(button);
        expectWholeTexts();
    }
    parent.solveGate();
}

INSTANTIATE_TEST_SUITE_P(Languages, FirstStart,
                         Values(Language{"ro", "Acasă"}, Language{"en", "Home"}, Language{"de", "Start"},
                                Language{"es", "Inicio"}, Language{"bg", "Начало"}, Language{"hu", "Főoldal"}));

TEST(LanguageChange, PacksComeFromAServerAndTheNextStartNeedsNone) {
    // Declared outside the block so that the folder outlives the first app and hands its packs to
    // the second.
    const TemporaryFolder data;
    {
        // Declared before the app, so it is destroyed after it and can answer for as long as the
        // app runs.
        HttpServer server;
        for (const std::string pack : {"de_core.zip", "de_intro.zip"}) {
            server.reply("/packs/" + pack, {.body = readFile(builtDataFolder() / "packs" / pack)});
        }
        App app({.language = "",
                 .device = {.dataFolder = data.path()},
                 .settings = {.packsAddress = server.url("/packs")}});
        app.boot();
        Parent(app).chooseFirstLanguage("de");
        // ElementsAre fixes the order as well as the number: core first, then intro, and no third
        // request.
        EXPECT_THAT(server.requests(), ElementsAre(Field(&HttpRequest::path, "/packs/de_core.zip"),
                                                   Field(&HttpRequest::path, "/packs/de_intro.zip")));
    }
    // The server is gone by now and no pack address is set, so the menu can only come from what
    // the first app left in the folder.
    App app({.language = "", .device = {.dataFolder = data.path()}});
    app.boot();
    Parent(app).waitForMenu("de");
}

TEST(LanguageChange, OnlyASolvedGateAndAnAcceptedDownloadChangeTheLanguage) {
    App app;
    Parent parent(app);
    app.boot();
    parent.open(Parent::LANGUAGES);
    parent.tapLanguage("ro");
    // Gives a gate the time to appear, so that its absence means something.
    app.runFor(200ms);
    ASSERT_TRUE(app.find("lang_ro")) << "the active language asks for nothing";

    parent.tapLanguage("en");
    parent.failGate();
    app.runFor(1s);
    EXPECT_FALSE(app.find(Parent::ACCEPT_DOWNLOAD));
    EXPECT_TRUE(app.find(Parent::PLAY));

    parent.open(Parent::LANGUAGES);
    parent.tapLanguage("en");
    parent.solveGate();
    // Solving the gate is not enough. Until the download is accepted as well, the stored language
    // stays "ro".
    app.tapWhenReady(Parent::DECLINE_DOWNLOAD);
    app.runFor(1s);
    EXPECT_EQ(storedLanguage(), Value("ro"));

    parent.changeLanguage("en");
    EXPECT_EQ(storedLanguage(), Value("en"));
    parent.open(Parent::LANGUAGES);
    // Three bricks in three states, each worded in its own language: English is active, Romanian
    // is still installed after the change, and German has yet to be downloaded.
    EXPECT_THAT(app.textsShown(), IsSupersetOf({"English active", "DISPONIBILĂ LOCAL", "HERUNTERLADEN"}));
    parent.tapLanguage("ro");
    EXPECT_FALSE(parent.seesGate()) << "an installed language needs no gate";
    parent.waitForMenu("ro");
}

TEST(LanguageChange, ALevelThatWasLoadedBeforeSpeaksTheNewLanguage) {
    App app;
    Parent parent(app);
    app.installPacks("hu");
    app.boot();
    parent.goToMap();
    app.pressKey(Keyboard::BACK);
    parent.changeLanguage("hu");
    // Empties the record, since the first visit to the map was made in Romanian and its voices
    // would fail the last check.
    std::ignore = app.takeSoundsPlayed();
    parent.goToMap();
    EXPECT_TRUE(app.runUntil([&] { return app.played("locale/hu/"); }));
    EXPECT_FALSE(app.played("locale/ro/"));
}

TEST(LanguageChange, ALocalePackageThatFailedOnceIsReloadedToo) {
    App app;
    Parent parent(app);
    app.installPacks("en");
    // remove returns false if there was no such file, so the assertion stops the test from passing
    // without any damage done. It has to happen before boot, which then runs into the gap.
    ASSERT_TRUE(std::filesystem::remove(app.storageFolder() / "assets/locale/ro/global/icon.png"));
    app.boot();
    parent.changeLanguage("en");
    EXPECT_EQ(app.find("game_icon_mc")->children().size(), 1U);
    parent.open(Parent::RATING);
    EXPECT_THAT(app.textsShown(), Contains(HasSubstr("For grown-ups")));
}

TEST(LanguageChange, ASecondRequestReplacesOneThatIsStillLoading) {
    App app;
    app.installPacks("en");
    app.installPacks("es");
    app.boot();
    // No frame runs between the two notifications, so the second arrives before the first has been
    // able to finish.
    for (const auto* code : {"en", "es"}) {
        GameEngineFacade::getInstance().sendNotification(PelloraIntroLevel::NOTIF_SWITCH_LANG, code);
    }
    Parent(app).waitForMenu("es");
    EXPECT_THAT(app.textsShown(), AllOf(Contains("Inicio"), Each(Not(HasSubstr("missing")))));
}

TEST(LanguageChange, APackWhoseTextsAreDamagedIsInstalledAgain) {
    // One text file is cut off in the middle of a tag, the other is well-formed but holds no
    // texts. Only the first element spells out std::pair, as the list takes its type from it.
    for (const auto& [file, content] : {std::pair("global/xml/globalTexts.xml", "<localiz"),
                                        {"levels/pellora/xml/localeTexts.xml", "<localization/>"}}) {
        SCOPED_TRACE(file);
        App app({.language = "en"});
        // The storage folder comes from the app, so the damage can only be done after it is
        // constructed, and it must be done before boot.
        writeFile(app.storageFolder() / "assets/locale/en" / file, content);
        app.boot();
        EXPECT_THAT(app.textsShown(), Contains("DOWNLOAD"));
        Parent(app).chooseFirstLanguage("en");
        EXPECT_THAT(app.textsShown(), Contains("Home"));
    }
}

/// Plays a host that names the language, up to the start of the shell.
Subscription bootHosted(App& app, const std::string& language) {
    // The listener copies the language, because callers pass literals and the string made from one
    // dies with the call. It holds the app by reference, so the app has to outlive the returned
    // subscription; callers declare it first.
    auto host = app.stage().subscribe<engine::GameEvent>(
        engine::GameEvent::GAME_EVENT, [&app, language](engine::GameEvent& request) {
            const bool asksLanguage = request.getAction() == engine::GlobalEventConsts::ACTION_GET_LANGAUGE;
            // Every request gets an answer: the language where that is asked for, true otherwise.
            // GAME_INITIALIZED is answered before the game is started.
            request.setResponse(asksLanguage ? Value(language) : Value(true));
            if (request.getAction() == engine::GameEvent::GAME_INITIALIZED) {
                app.game().start();
            }
        });
    app.launch();
    app.game().init(app.stage(), "");
    EXPECT_TRUE(app.runUntilLevel(PelloraIntroLevel::LEVEL_NAME));
    return host;
}

TEST(LanguageChange, WhenAHostsLanguageIsMissingEveryBrickLeadsToTheDownload) {
    // In the first case the host's own language is downloaded. In the second the host names "fr",
    // and the parent settles for another brick.
    for (const auto& [hosts, tapped] : {std::pair("en", "en"), {"fr", "de"}}) {
        SCOPED_TRACE(fmt::format("{} to {}", hosts, tapped));
        App app({.language = ""});
        Parent parent(app);
        const auto host = bootHosted(app, hosts);
        parent.tapLanguage(tapped);
        EXPECT_EQ(refCast<MovieClip>(app.find(fmt::format("lang_{}", tapped)))->currentFrame(), 3) << "to download";
        app.runFor(200ms);
        EXPECT_FALSE(parent.seesGate());
        EXPECT_THAT(app.textsShown(), Each(Not(HasSubstr("missing"))));
        app.tapWhenReady(Parent::ACCEPT_DOWNLOAD);
        parent.waitForMenu(tapped);
    }
}

TEST(LanguageChange, ADeviceWithoutPacksOffersNoChoice) {
    App app({.language = "en"});
    // Set before the shell starts, as the menu it builds depends on it.
    Device::getInstance().capabilities().version = "LNX 1,0,0,0";
    const auto host = bootHosted(app, "en");
    Parent(app).waitForMenu("en");
    EXPECT_FALSE(app.find(Parent::LANGUAGES));
    // With the languages button gone, the remaining group has to be centred on x = 640 again, give
    // or take 1.
    EXPECT_NEAR(app.find("btn_group_mc")->getBounds(app.stage()).center().x, 640, 1);
}

} // namespace
} // namespace zorbel::test
