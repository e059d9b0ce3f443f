// The app's own popups, on their real art and texts.
#include "PopupFixture.h"
#include "assets/loaders/manager/AssetManager.h"
#include "foundation/settings/Settings.h"
#include "platform/codec/Zip.h"
#include "platform/core/Numbers.h"
#include "platform/core/Text.h"
#include "support/HttpServer.h"
#include "support/Movies.h"
#include "support/Samples.h"
#include "ui/popups/DownloadPopup.h"
#include "ui/popups/LoadingPopup.h"
#include "ui/popups/ParentalPopup.h"

#include <algorithm>
#include <set>
#include <span>

namespace zorbel::test {
namespace {

using namespace platform;
using namespace ui;
using testing::ElementsAre;
using testing::IsEmpty;

// Registers the app's own popups with its real movie and popup logic, so a renamed part breaks the
// paths used below. No language is set here: tests that need texts call speak() before opening a
// popup.
class Dialogs : public PopupFixture {
protected:
    Dialogs() {
        builtMovie("library/popups.movie");
        popups.addPuLogic("app", Xml::parse(readFile(builtDataFolder() / "assets/generic/global/xml/pulogic.xml")));
        popups.addKnownPopup(ParentalPopup::NAME, popupClass<ParentalPopup>());
        popups.addKnownPopup(DownloadPopup::NAME, popupClass<DownloadPopup>());
        popups.addKnownPopup(LoadingPopup::NAME, popupClass<LoadingPopup>());
    }

    // Switches both managers to the language, then adds the texts from its core pack. Nothing here
    // clears texts loaded earlier, which is why some tests call removeLocaleText() first.
    void speak(const std::string& language) {
        facade.assetManager()->setLocale(language);
        facade.localizationManager()->setLocale(language);
        const ZipArchive pack(File(builtDataFolder() / "packs" / (language + "_core.zip")));
        for (std::size_t index = 0; index < pack.entryCount(); ++index) {
            if (pack.entryName(index).ends_with("globalTexts.xml")) {
                facade.localizationManager()->setLocaleTextsFromXML(Xml::parse(asText(pack.read(index))));
            }
        }
    }

    Ref<IPopup> popup;
};

// Records how each visit to the gate ends: the callback given to show() adds "passed", the
// notification of a closed gate adds "refused". Comparing the whole list with one element
// therefore also proves that no outcome is reported twice.
class Gate : public Dialogs {
protected:
    struct Listener : Mediator {
        Listener() : Mediator("listener") {}
        [[nodiscard]] std::vector<std::string_view> listNotificationInterests() const override {
            return {ParentalPopup::POPUP_PARENTAL_CLOSED};
        }
        void handleNotification(const Notification& /*notification*/) override { outcomes.emplace_back("refused"); }
        Texts outcomes;
    };

    Gate() { facade.registerMediator(listener); }

    void show() {
        popup = ParentalPopup::show([this] { listener->outcomes.emplace_back("passed"); });
    }

    [[nodiscard]] Ref<TextField> numberIn(int slot) const {
        return part<TextField>(popup, "container_low.b" + std::to_string(slot) + ".icon.tf_number.tf_text");
    }

    /// The slots in the order in which the prompt names their numbers, as a parent would read it.
    [[nodiscard]] std::vector<int> solution() const {
        const auto prompt = textAt(popup, "container_mid.tf.tf_text");
        // Gives the place in the prompt where the word for a slot's number stands. A word that is
        // not found gives npos, the largest value, and so sorts last.
        const auto mention = [&](int slot) {
            const auto word = facade.localizationManager()->getText(numberIn(slot)->text(), "parentalText");
            // The space in front keeps a word from matching the tail of a longer one, as "one"
            // would in "someone". With several mentions the last one counts.
            return prompt.rfind(" " + word);
        };
        std::vector slots{0, 1, 2, 3};
        // Sorts slot indices, not numbers: with their words at 40, 12, 30 and 21 the slots come
        // out as 1, 3, 2, 0.
        std::ranges::sort(slots, {}, mention);
        return slots;
    }

    /// Taps the slots, and gives what has come of it.
    Texts tap(const std::vector<int>& slots) {
        for (const int slot : slots) {
            harness.tap(numberIn(slot));
        }
        // Empties the list for the next call. Outcomes recorded before the taps, by closing a
        // popup for instance, are still part of the result.
        return std::exchange(listener->outcomes, {});
    }

    Ref<Listener> listener = create<Listener>();
};

TEST_F(Gate, OpensToWhoeverCanReadItInEveryLanguageAndOnEveryScreen) {
    const std::tuple<std::string, int, int> cases[] = {{"ro", 1280, 720},  {"en", 1024, 768}, {"de", 2400, 1080},
                                                       {"es", 1920, 1200}, {"bg", 800, 480},  {"hu", 1280, 720}};
    for (const auto& [language, width, height] : cases) {
        SCOPED_TRACE(language);
        speak(language);
        harness.resize(width, height);
        show();
        auto slots = solution();
        const int last = slots.back();
        slots.pop_back();
        EXPECT_THAT(tap(slots), IsEmpty());
        EXPECT_EQ(numberIn(slots[0])->getTextFormat().color, 0);
        EXPECT_NE(numberIn(last)->getTextFormat().color, 0);
        EXPECT_THAT(tap({last}), ElementsAre("passed"));
        EXPECT_TRUE(gameTakesTaps());
    }
    EXPECT_FALSE(harness.traced("Number description missing"));
}

TEST_F(Gate, AnyWrongTapClosesItOnce) {
    speak("en");
    // These are positions in the right order, not slots: beginning with the second or the last
    // number, repeating the first, and going wrong only on the fourth tap. With solution() at 2,
    // 0, 3, 1 the steps 0, 1, 2, 0 tap slots 2, 0, 3, 2.
    for (const auto& steps : {std::vector{1}, {3}, {0, 0}, {0, 1, 2, 0}}) {
        show();
        std::vector<int> slots;
        std::ranges::transform(steps, std::back_inserter(slots),
                               [right = solution()](int step) { return right[step]; });
        EXPECT_THAT(tap(slots), ElementsAre("refused"));
        EXPECT_TRUE(gameTakesTaps());
    }
    show();
    harness.tap(part(popup, "container_up.close"));
    harness.runFor(3s);
    EXPECT_THAT(listener->outcomes, ElementsAre("refused"));
}

TEST_F(Gate, NeverShowsItsNumbersAscendingNorAsksForTheLeftmostFirst) {
    speak("en");
    for (int round = 0; round < 100; ++round) {
        show();
        const Texts numbers{numberIn(0)->text(), numberIn(1)->text(), numberIn(2)->text(), numberIn(3)->text()};
        EXPECT_EQ(std::set(numbers.begin(), numbers.end()).size(), 4);
        // Compares texts, not numbers. That agrees with the numeric order here because the English
        // pack has words for 0 to 9 only.
        EXPECT_FALSE(std::ranges::is_sorted(numbers));
        EXPECT_NE(solution().front(), 0);
        popup->close();
    }
}

TEST_F(Gate, DrawsFromZeroToTheLargestNumberThatHasAWord) {
    // Adds a limit and words from 10 to wordsUpTo to the English texts, which already cover 0 to
    // 9. With wordsUpTo at 9 only the limit changes.
    const auto words = [&](std::string_view largest, int wordsUpTo) {
        auto module = fmt::format(R"(<localization><texts locale="en"><module id="parentalText">
            <text id="max_limit">{}</text>)",
                                  largest);
        for (int number = 10; number <= wordsUpTo; ++number) {
            module += fmt::format(R"(<text id="{0}">number {0}</text>)", number);
        }
        facade.localizationManager()->setLocaleTextsFromXML(Xml::parse(module + "</module></texts></localization>"));
    };
    // Each case gives the limit, the last number with a word and the largest number expected. The
    // smaller of the first two wins: 11 with words to 12 gives 11, 15 gives 12. A limit of 2
    // leaves three numbers for four slots, and like -3 and "ten" it falls back to 9.
    const std::tuple<std::string_view, int, int> cases[] = {{"12", 12, 12},       {"11", 12, 11}, {"15", 12, 12},
                                                            {"1000000000", 9, 9}, {"2", 12, 9},   {"-3", 12, 9},
                                                            {"ten", 12, 9}};
    for (const auto& [largest, wordsUpTo, expected] : cases) {
        SCOPED_TRACE(largest);
        // Comes first because speak() and words() only add to the module; the words for 10 to 12
        // from one case would otherwise still count in the next.
        facade.localizationManager()->removeLocaleText("parentalText");
        speak("en");
        words(largest, wordsUpTo);
        listener->outcomes.clear();
        std::set<int> seen;
        for (int round = 0; round < 60; ++round) {
            show();
            for (int slot = 0; slot < 4; ++slot) {
                const auto number = numberIn(slot);
                seen.insert(toInt(number->text()));
                EXPECT_LE(number->textWidth(), number->width()) << number->text();
            }
            if (round == 0) {
                EXPECT_THAT(tap(solution()), ElementsAre("passed"));
            } else {
                popup->close();
            }
        }
        // Together with the largest number this shows that the whole range is drawn, 0 included:
        // 13 different values up to 12. If the draw is even, a given one of 13 numbers is missing
        // from all 60 rounds with a chance of (9/13)^60, less than one in a billion.
        EXPECT_EQ(seen.size(), expected + 1);
        EXPECT_EQ(*seen.rbegin(), expected);
    }
    EXPECT_TRUE(harness.traced("Number description missing: 10 to 1000000000"));
    EXPECT_TRUE(harness.traced("The largest number is not a number from 0 up: ten"));
}

// What it logs shows how far it walks: a line for each run of numbers in range that have no word.
TEST_F(Gate, GoesOverTheWordsThereAreNotTheNumbersInRange) {
    constexpr std::string_view MISSING = "Number description missing: ";
    struct Case {
        std::string_view limit;
        std::string_view added;
        std::string_view removed;
        std::set<std::string> drawn;
        std::vector<std::string> missing;
    };
    const std::set<std::string> digits{"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
    auto withMillions = digits;
    withMillions.insert("2000000");
    // A word at 2000000 splits the gap in two. One at 2000000000 lies above the limit, so it is
    // not drawn, and the run still ends at 1000000000. A gap of one number is logged as "5", not
    // as a range.
    const Case cases[] = {
        {"1000000000", "2000000", "", withMillions, {"10 to 1999999", "2000001 to 1000000000"}},
        {"1000000000", "2000000000", "", digits, {"10 to 1000000000"}},
        {"12", "12", "5", {"0", "1", "2", "3", "4", "6", "7", "8", "9", "12"}, {"5", "10 to 11"}},
    };
    for (const auto& [limit, added, removed, drawn, missing] : cases) {
        SCOPED_TRACE(added);
        facade.localizationManager()->removeLocaleText("parentalText");
        speak("en");
        // Comes after speak(), which would bring the word back.
        if (!removed.empty()) {
            facade.localizationManager()->removeLocaleText("parentalText", removed);
        }
        facade.localizationManager()->setLocaleTextsFromXML(Xml::parse(fmt::format(
            R"(<localization><texts locale="en"><module id="parentalText">
                <text id="max_limit">{}</text><text id="{}">a great many</text></module></texts></localization>)",
            limit, added)));
        // Trace lines pile up over the cases; those from here on belong to this one.
        const auto before = harness.traceLines().size();
        show();
        std::vector<std::string> logged;
        for (const auto& line : std::span(harness.traceLines()).subspan(before)) {
            if (const auto at = line.find(MISSING); at != std::string::npos) {
                logged.push_back(line.substr(at + MISSING.size()));
            }
        }
        EXPECT_EQ(logged, missing);
        std::set<std::string> seen;
        // Each round reads the popup that is already open, then replaces it, so one is left after
        // the loop and is closed below.
        for (int round = 0; round < 60; ++round) {
            for (int slot = 0; slot < 4; ++slot) {
                seen.insert(numberIn(slot)->text());
            }
            popup->close();
            show();
        }
        EXPECT_EQ(seen, drawn);
        popup->close();
    }
}

TEST_F(Gate, CanBePassedEvenWithoutItsTexts) {
    // speak() has not been called, so solution() has to find an order in whatever the prompt shows
    // without a pack's texts.
    show();
    EXPECT_THAT(tap(solution()), ElementsAre("passed"));
}

class Download : public Dialogs {
protected:
    Download() {
        foundation::Settings::current().packsAddress = server.url("/");
        const std::string file = "assets/generic/levels/pellora/xml/lang.xml";
        writeFile(harness.appFolder() / "lang.xml", readFile(builtDataFolder() / file));
        assets->parseAndRegisterPackages(Xml::parse(R"(<package name="levelPelloraIntroLevel.main">
            <asset name="langTexts" type="xml" path="lang.xml"/></package>)"));
        assets->addPackageToQueue(assets->getPackage("levelPelloraIntroLevel.main"));
        assets->load();
        harness.runFrames();
        serve("de_core");
        serve("de_intro");
    }

    // Sets the reply for one pack. A later call replaces it, so a test can change how a pack
    // arrives, even between two attempts in the same popup.
    void serve(const std::string& packId, HttpReply::Delivery delivery = HttpReply::Delivery::Whole) {
        server.reply("/" + packId + ".zip", {zipOf({{"assets/locale/de/" + packId, "content"}}), 200, delivery});
    }

    // Returns once the popup is the current one, which it need not be right after opening. A
    // failed ASSERT ends only this helper, not the test that called it.
    void show(std::string_view screenId = {}) {
        popup = DownloadPopup::show(
            {"de_core", "de_intro"}, [this] { ++callbacks; }, screenId);
        ASSERT_TRUE(harness.runUntil([&] { return popups.getCurrentPopupMC() == popup; }, 1s));
    }

    // The half second after the tap lets the next screen come up and, for packs served whole, the
    // download finish, so tests can check callbacks right away.
    void tap(const std::string& screen, const std::string& button) {
        const auto point = harness.reachablePoint(part(popup, screen + ".container_low." + button));
        ASSERT_TRUE(point) << screen << " " << button;
        harness.tap(*point);
        harness.runFor(500ms);
    }

    [[nodiscard]] Texts screenViews() const {
        Texts views;
        for (const auto& line : harness.traceLines()) {
            if (const auto halves = split(line, "Start track level ["); halves.size() == 2) {
                // A line with "Start track level [DownloadConfirm: de_core,de_intro]" gives
                // "DownloadConfirm". The pack list is fixed, so this fits popups opened through
                // show().
                views.push_back(replaceAll(halves[1], ": de_core,de_intro]", ""));
            }
        }
        return views;
    }

    HttpServer server;
    Ref<assets::AssetManager> assets = facade.assetManager();
    int callbacks = 0;
};

TEST_F(Download, SpeaksThePacksLanguageUntilThereIsALocale) {
    show();
    EXPECT_EQ(textAt(popup, "exit.container_up.title"), "Download abbrechen?");
    tap("confirm", "btn_no");
    EXPECT_TRUE(gameTakesTaps());
    EXPECT_THAT(server.requests(), IsEmpty());
    EXPECT_THAT(screenViews(), ElementsAre("DownloadConfirm", "DownloadClose"));

    speak("en");
    show("shop");
    EXPECT_EQ(textAt(popup, "exit.container_up.title"), "Want to stop the download?");
    // The screen id is appended to the title's key. The English pack has no title for "shop", so
    // the placeholder names the key that was looked up.
    EXPECT_EQ(textAt(popup, "confirm.container_up.title"), "[missing[en][download_popup][confirm_title_shop]]");
}

TEST_F(Download, GoesOnBehindTheQuestionWhetherToStop) {
    speak("en");
    // The first pack arrives whole and the second by half: about (1 + 0.5) / 2 = 75% of the
    // download, shown as 74% when it falls just short.
    serve("de_intro", HttpReply::Delivery::StalledHalfway);
    show();
    tap("confirm", "btn_yes");
    ASSERT_TRUE(harness.runUntil([&] { return textAt(popup, "download.container_up.loader.tf_loader") >= "74%"; }));
    EXPECT_EQ(textAt(popup, "download.container_up.status"), "We are downloading the wise words.");
    tap("download", "btn_cancel");
    EXPECT_THAT(textAt(popup, "exit.container_up.loader.tf_loader"), testing::AnyOf("74%", "75%"));
    tap("exit", "btn_no");
    EXPECT_EQ(callbacks, 0);

    server.release();
    ASSERT_TRUE(harness.runUntil([&] { return gameTakesTaps(); }));
    EXPECT_EQ(callbacks, 1);
    EXPECT_TRUE(assets->getExtensionsDownloaded("de_core") && assets->getExtensionsDownloaded("de_intro"));
    // Both "Downloading" entries come before "DownloadCancel", so going back from the question
    // does not record another.
    EXPECT_THAT(screenViews(), ElementsAre("DownloadConfirm", "Downloading", "Downloading", "DownloadCancel",
                                           "DownloadCancelNo", "DownloadComplete"));
}

TEST_F(Download, StoppedInstallsNothingAndCanBeBegunAgain) {
    serve("de_core", HttpReply::Delivery::StalledHalfway);
    show();
    tap("confirm", "btn_yes");
    tap("download", "btn_cancel");
    tap("exit", "btn_yes");
    // The rest of the pack is let through only after the stop: coming late, it must neither
    // install de_core nor run the callback.
    server.release();
    harness.runFor(3s);
    EXPECT_TRUE(gameTakesTaps() && assets->getDownloadStopped());
    EXPECT_EQ(assets->getStoppedLanguage(), "de");
    EXPECT_FALSE(assets->getExtensionsDownloaded("de_core"));
    EXPECT_EQ(callbacks, 0);

    serve("de_core");
    show();
    tap("confirm", "btn_yes");
    EXPECT_EQ(callbacks, 1);
}

TEST_F(Download, AsksAgainAfterAFailureAndGoesOnFromThePackThatFailed) {
    serve("de_intro", HttpReply::Delivery::CutShort);
    show();
    tap("confirm", "btn_yes");
    EXPECT_EQ(callbacks, 0);

    serve("de_intro");
    // The popup is not opened anew: after the failure it is back on its confirm screen. de_core is
    // requested once in all, as the second attempt skips what is already installed.
    tap("confirm", "btn_yes");
    EXPECT_EQ(callbacks, 1);
    EXPECT_TRUE(gameTakesTaps());
    Texts paths;
    std::ranges::transform(server.requests(), std::back_inserter(paths), &HttpRequest::path);
    EXPECT_THAT(paths, ElementsAre("/de_core.zip", "/de_intro.zip", "/de_intro.zip"));
}

TEST_F(Download, GivesUpBeforeItBeginsWhenThePackTableDoesNotKnowAPack) {
    // Neither "fr" pack is in logic.xml. In the second list a known pack comes first and still no
    // request is sent, so the whole list is looked up before the first download.
    for (const auto& packs : {std::vector<std::string>{"fr_core"}, {"de_core", "fr_intro"}}) {
        SCOPED_TRACE(packs.back());
        popup = DownloadPopup::show(packs, [this] { ++callbacks; });
        ASSERT_TRUE(harness.runUntil([&] { return popups.getCurrentPopupMC() == popup; }, 1s));
        tap("confirm", "btn_yes");
        EXPECT_TRUE(gameTakesTaps());
        EXPECT_TRUE(harness.traced("Unknown extension pack [" + packs.back() + "]"));
    }
    EXPECT_THAT(server.requests(), IsEmpty());
    EXPECT_EQ(callbacks, 0);
}

TEST_F(Dialogs, ThoseThatAreOpenFollowTheWindowAsIfTheyHadOpenedInIt) {
    speak("en");
    const std::pair<std::function<Ref<IPopup>()>, std::string> cases[] = {
        {[] { return ParentalPopup::show([] {}); }, "container_up.close"},
        {[] { return ParentalPopup::show([] {}); }, "container_low.b3"},
        {[] { return DownloadPopup::show({"de_core"}, {}); }, "exit.container_low.btn_yes"},
        {[this] { return popups.open(LoadingPopup::NAME); }, "errorTF"}};
    for (const auto& [show, path] : cases) {
        SCOPED_TRACE(path);
        harness.resize(1280, 720);
        popup = show();
        harness.resize(1600, 1200);
        // The point lies beyond the old width of 1280, so the layer behind the popup must have
        // grown with the window.
        EXPECT_EQ(harness.stage().pointer().targetAt({1598, 600}), holder);
        // Opened after the resize, it is the measure for the one that was open during it.
        const auto fresh = show();
        harness.runFrames(2);
        EXPECT_EQ(part(popup, path)->getBounds(harness.stage()), part(fresh, path)->getBounds(harness.stage()));
        popups.closeAll();
    }
    harness.resize(1280, 720);
    EXPECT_TRUE(gameTakesTaps());
}

TEST_F(Dialogs, TheLoadingPopupGivesUpAfterThirtySecondsAndClosesAfterFiveMore) {
    speak("en");
    harness.resize(1920, 1080);
    popup = popups.open(LoadingPopup::NAME, {nullptr, nullptr, 1.5});
    // Approaches both limits from either side: no text at 29.9 s, text at 30.1 s; still open at
    // 34.9 s, closed at 35.2 s.
    harness.runFor(29'900ms);
    EXPECT_EQ(textAt(popup, "errorTF"), "");
    harness.runFor(200ms);
    EXPECT_EQ(textAt(popup, "errorTF"), "This is taking too long.\nPlease try again later.");
    EXPECT_NEAR(part(popup, "errorTF")->getBounds(harness.stage()).center().x, 960, 1);
    EXPECT_FALSE(part<MovieClip>(popup, "loader")->isPlaying());
    harness.runFor(4800ms);
    EXPECT_FALSE(gameTakesTaps());
    harness.runFor(300ms);
    EXPECT_TRUE(gameTakesTaps());
}

} // namespace
} // namespace zorbel::test
