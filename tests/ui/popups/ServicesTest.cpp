// The usage-permission check and the promotional messages, against a server on loopback.
#include "foundation/settings/Settings.h"
#include "platform/device/Extension.h"
#include "platform/display/Sprite.h"
#include "platform/display/TextField.h"
#include "support/Harness.h"
#include "support/HttpServer.h"
#include "support/RecordingExtension.h"
#include "support/Singleton.h"
#include "ui/popups/MessageDownloader.h"
#include "ui/popups/RestrictionPopup.h"

#include <deque>

namespace zorbel::test {
namespace {

using namespace platform;
using namespace ui;
using foundation::Settings;
using testing::ElementsAre;

// Drives the permission check and the promotional messages through HTTP exchanges on loopback
// while the harness runs time forward. A test points Settings at a server, sets off a request,
// lets time pass and then reads the outcome from the stage, the text field or the requests that
// the server recorded. Settings decides where later requests go, so it has to change before the
// request that should be affected. Stalled and trickled replies let the tests choose the order in
// which answers arrive.
class Permission : public testing::Test {
protected:
    Permission() {
        Settings::current().monitorServer = server.url();
        harness.stage().addChild(game);
    }

    void answer(HttpReply reply) { server.reply("/request-app-permissions/", std::move(reply)); }

    void start() {
        check.init(*game);
        harness.runFor(1s);
    }

    /// The text of the overlay that would take a tap in the far corner; none when there is no overlay.
    std::optional<std::string> overlayText() {
        auto& stage = harness.stage();
        // The x follows the current stage width, so the probe stays at the right edge after a
        // resize. An overlay is known by its single child; the bare game sprite has none and so
        // gives no text.
        const auto overlay = refCast<Sprite>(stage.pointer().targetAt({stage.stageWidth() - 1.0, 700}));
        return overlay && overlay->numChildren() == 1
                   ? std::optional(refCast<TextField>(overlay->getChildAt(0))->text())
                   : std::nullopt;
    }

    /// A server of its own for the requests from now on, so that each can be answered at its own time.
    HttpServer& serveNext(HttpReply reply) {
        auto& next = later.emplace_back();
        next.reply("/request-app-permissions/", std::move(reply));
        // Requests already sent stay with the server they went to; only later ones come to this
        // one.
        Settings::current().monitorServer = next.url();
        return next;
    }

    Harness harness;
    HttpServer server;
    // A deque, because emplace_back leaves references to its elements valid, and tests keep using
    // earlier servers while serveNext adds more.
    std::deque<HttpServer> later;
    Ref<Sprite> game = create<Sprite>();
    RestrictionPopup& check = RestrictionPopup::getInstance();
};

static_assert(MadeOnlyByInstance<RestrictionPopup>);

TEST_F(Permission, WithoutAServerNothingShows) {
    // Drops the address set by the fixture before init() can use it. The one child counted below
    // is the game.
    Settings::current() = {};
    start();
    EXPECT_EQ(harness.stage().numChildren(), 1);
}

TEST_F(Permission, OnlyARefusalShowsAndATapRemovesIt) {
    answer({""});
    start();
    // Only an object with the status Not allowed shows a text, a built-in one if it brings no
    // message. Only Allowed runs the callback, hence one call after six cases; the other replies
    // do neither.
    const std::pair<std::string, std::optional<std::string>> cases[] = {
        {R"({"status": "Not allowed", "message": "Time for bed"})", "Time for bed"},
        {R"({"status": "Not allowed"})", "Aplicatia ce trebuie jucata este "},
        {R"({"status": "Allowed"})", {}},
        {R"({"status": "Perhaps"})", {}},
        {R"(["Not allowed"])", {}},
        {"<html>", {}}};
    int allowed = 0;
    for (const auto& [reply, shown] : cases) {
        answer({reply});
        check.checkSchedule([&] { ++allowed; }, "level2");
        harness.runFor(1s);
        EXPECT_EQ(overlayText(), shown) << reply;
        harness.tap(Point{10, 10});
        EXPECT_EQ(overlayText(), std::nullopt);
    }
    EXPECT_EQ(allowed, 1);
    EXPECT_THAT(server.requests().back().target,
                testing::MatchesRegex(R"(/request-app-permissions/\?&appId=\w+&deviceId=[0-9a-f]+&levelId=level2)"));
}

TEST_F(Permission, TheTraceShowsOnlyTheStartOfALongReply) {
    // Traced whole, this body of over 50,000 characters would break the limit of 300 bytes a line.
    // Its start has to remain, with an ellipsis at the cut.
    answer({R"({"status": "Allowed", "message": ")" + std::string(50'000, 'a') + "\"}"});
    start();
    check.checkSchedule([] {}, "level2");
    harness.runFor(1s);
    ASSERT_TRUE(harness.traced("Request successful"));
    for (const auto& line : harness.traceLines()) {
        EXPECT_LE(line.size(), 300U) << line.substr(0, 300);
    }
    EXPECT_TRUE(harness.traced(R"({"status": "Allowed", "message": "aaa)"));
    EXPECT_TRUE(harness.traced("aaa…"));
}

TEST_F(Permission, AnUnreachableServerBlocksTheAppAndIsAskedEveryTwentySeconds) {
    const auto deviceId = RecordingExtension::install(DeviceId::EXTENSION_ID);
    answer({"", 503});
    start();
    // Added after the overlay and larger than the stage. It has no children, so overlayText()
    // would give nothing if this sprite were still on top when it is read.
    const auto newcomer = create<Sprite>();
    newcomer->graphics().beginFill(0);
    newcomer->graphics().drawRect(0, 0, 3000, 3000);
    harness.stage().addChild(newcomer);
    harness.resize(1600, 900);
    harness.tap(Point{10, 10});
    // The first request has already gone out with null as its id, so the repeat is the first to
    // carry this one.
    deviceId->sendStatus("id", "late");
    harness.runFor(20s);
    EXPECT_EQ(overlayText(), "Nu exista conexiune la Internet!");

    // Even a reply that is no JSON proves the server reachable, so it lifts the overlay and ends
    // the repeats. Requests go out at about 0, 20 and 40 s; repeats at 60, 80 and 100 s would
    // still fall within this run and lengthen the list of ids.
    answer({"no JSON"});
    harness.runFor(80s);
    EXPECT_EQ(overlayText(), std::nullopt);
    std::vector<std::string> ids;
    for (const auto& request : server.requests()) {
        ids.push_back(request.fields.at("deviceId"));
    }
    EXPECT_THAT(ids, ElementsAre("null", "late", "late"));
    EXPECT_THAT(deviceId->calls, ElementsAre("getDeviceId(w7tz3n8e)"));
}

TEST_F(Permission, AServerThatAnswersLateLiftsTheOverlay) {
    Settings::current().monitorServer = HttpServer::refusedUrl();
    start();
    ASSERT_EQ(overlayText(), "Nu exista conexiune la Internet!");

    // From now on the server answers every request 25 s after it came, which is after the next repeat has gone out.
    const HttpReply late{R"({"status": "Allowed"})", 200, HttpReply::Delivery::Stalled};
    std::vector<std::pair<HttpServer*, Milliseconds>> waiting;
    HttpServer* next = &serveNext(late);
    EXPECT_TRUE(harness.runUntil(
        [&] {
            // A fresh server takes over once a repeat has arrived, so each repeat can be answered
            // separately. If the first comes at 0 s and the second at 20 s, the release at 25 s
            // precedes a third at 40 s.
            if (!next->requests().empty()) {
                waiting.emplace_back(next, now());
                next = &serveNext(late);
            }
            for (const auto& [slow, arrival] : waiting) {
                if (now() - arrival >= 25s) {
                    slow->release();
                }
            }
            return !overlayText();
        },
        60s));
    EXPECT_EQ(waiting.size(), 2) << "lifted by the answer to the first repeat";
}

TEST_F(Permission, ATricklingServerHoldsOnlyAFewRequestsAndCountsAsUnreachable) {
    Settings::current().monitorServer = HttpServer::refusedUrl();
    start();
    ASSERT_EQ(overlayText(), "Nu exista conexiune la Internet!");

    const HttpReply trickle{std::string(std::size_t{1} << 20U, ' '), 200, HttpReply::Delivery::Trickled};
    auto& slow = serveNext(trickle);
    // The most requests that can be open together when each lives no longer than the time limit.
    // With a limit of 60 s and a rate of 20 s, for example, those sent at 0, 20, 40 and 60 s make
    // 60 / 20 + 1 = 4.
    const auto bound = RestrictionPopup::REQUEST_TIME_LIMIT / RestrictionPopup::NETWORK_CHECK_RATE + 1;
    EXPECT_LE(harness.trickle(slow, 5min), static_cast<std::size_t>(bound));
    // One request every 20 s makes about 15 in five minutes, so repeats must go on while older
    // ones still trickle.
    EXPECT_GE(slow.requests().size(), 10U);
    EXPECT_EQ(overlayText(), "Nu exista conexiune la Internet!");

    serveNext({R"({"status": "Allowed"})"});
    ASSERT_TRUE(harness.runUntil([&] { return !overlayText(); }, RestrictionPopup::NETWORK_CHECK_RATE));

    // A trickle that begins while the app is free ends in the overlay too, once the request has had its time.
    auto& another = serveNext(trickle);
    check.checkSchedule({}, "level1");
    harness.trickle(another, RestrictionPopup::REQUEST_TIME_LIMIT + 10s);
    EXPECT_EQ(overlayText(), "Nu exista conexiune la Internet!");
}

TEST_F(Permission, ALateOutcomeOfAnOlderRequestChangesNothing) {
    // If heeded late, the failure would block the app again and the refusal would show its stale
    // message.
    const std::pair<HttpReply, std::string> cases[] = {
        {{"", 503, HttpReply::Delivery::Stalled}, "a failure"},
        {{R"({"status": "Not allowed", "message": "Stale"})", 200, HttpReply::Delivery::Stalled}, "a refusal"}};
    Settings::current().monitorServer = HttpServer::refusedUrl();
    start();
    int allowed = 0;
    for (const auto& [outcome, what] : cases) {
        Settings::current().monitorServer = HttpServer::refusedUrl();
        check.checkSchedule([&] { ++allowed; }, "level3");
        harness.runFor(1s);
        ASSERT_EQ(overlayText(), "Nu exista conexiune la Internet!") << what;

        auto& slow = serveNext(outcome);
        // The first repeat has to be waiting at the slow server before the prompt one takes over,
        // or the prompt one would answer it.
        ASSERT_TRUE(harness.runUntil([&] { return !slow.requests().empty(); })) << what;
        auto& prompt = serveNext({R"({"status": "Allowed"})"});
        ASSERT_TRUE(harness.runUntil([&] { return !overlayText(); })) << what;
        ASSERT_EQ(prompt.requests().size(), 1) << what;
        EXPECT_EQ(prompt.requests()[0].fields.at("levelId"), "level3") << what;

        slow.release();
        harness.runFor(60s);
        EXPECT_EQ(overlayText(), std::nullopt) << what;
        // Once allowed, the check stops repeating: 60 s would have room for about three more
        // requests.
        EXPECT_EQ(prompt.requests().size(), 1) << what;
    }
    EXPECT_EQ(allowed, 2);
}

TEST_F(Permission, AskingAboutALevelLeavesEarlierAnswersUnheard) {
    auto& first = serveNext({R"({"status": "Allowed"})", 200, HttpReply::Delivery::Stalled});
    start();
    std::vector<std::string> allowed;
    check.checkSchedule([&] { allowed.emplace_back("level3"); }, "level3");
    // One request comes from init() and one from the level3 check. Both must be here before
    // Settings moves on to the second server.
    ASSERT_TRUE(harness.runUntil([&] { return first.requests().size() == 2; }));
    auto& second = serveNext({R"({"status": "Allowed"})", 200, HttpReply::Delivery::Stalled});
    check.checkSchedule([&] { allowed.emplace_back("level4"); }, "level4");
    ASSERT_TRUE(harness.runUntil([&] { return !second.requests().empty(); }));

    // Both older requests are now answered with Allowed, but the level4 check has replaced the
    // level3 callback.
    first.release();
    harness.runFor(1s);
    EXPECT_THAT(allowed, testing::IsEmpty());
    second.release();
    harness.runFor(1s);
    EXPECT_THAT(allowed, ElementsAre("level4"));
}

class Messages : public testing::Test {
protected:
    Messages() { Settings::current().contentServer = server.url(); }

    Ref<MessageDownloader> request(HttpReply reply) {
        server.reply("/promo.php", std::move(reply));
        // The callbacks append rather than assign, so one that ran twice would show as
        // arrivedarrived.
        return create<MessageDownloader>(
            "ro", [this] { outcome += "arrived"; }, field, [this] { outcome += "failed"; });
    }

    std::string awaitOutcome() {
        harness.runFor(1s);
        return std::exchange(outcome, {});
    }

    Harness harness;
    HttpServer server;
    Ref<TextField> field = create<TextField>();
    std::string outcome;
};

TEST_F(Messages, TakeTurnsEveryFiveSeconds) {
    // Line breaks and runs of blanks become single spaces, tags go but their text stays, even
    // inside CDATA, and elements other than message are passed over.
    const auto messages = request({"<any><message>\n  One \nline\n</message><other>x</other>"
                                   "<message>Two <b>bold</b> words</message>"
                                   "<message><![CDATA[<img src='/x'/><a href='/y'>Three</a>]]></message></any>"});
    // This comes before the reply, so it shows nothing, and the field is still empty after the
    // arrival. The second call shows the first message at once.
    messages->startTimer();
    EXPECT_EQ(awaitOutcome(), "arrived");
    EXPECT_EQ(field->text(), "");

    messages->startTimer();
    for (const auto* expected : {"One line", "Two bold words", "Three", "One line"}) {
        EXPECT_EQ(field->text(), expected);
        // The extra 50 ms puts each check just after a change. The four steps end at 20.2 s, after
        // the change at 20 s, so destroy() leaves the second message standing.
        harness.runFor(5050ms);
    }
    messages->destroy();
    harness.runFor(6s);
    EXPECT_EQ(field->text(), "Two bold words");
    ASSERT_EQ(server.requests().size(), 1);
    EXPECT_EQ(server.requests()[0].target, "/promo.php?locale=ro&appID=application&os=android");
}

TEST_F(Messages, EachKindOfReplyHasItsOutcome) {
    // Well-formed XML without messages still counts as arrived, while broken XML runs neither
    // callback.
    const std::pair<HttpReply, std::string> cases[] = {{{"<none/>"}, "arrived"}, {{"", 500}, "failed"}, {{"<x"}, ""}};
    for (const auto& [reply, expected] : cases) {
        const auto messages = request(reply);
        EXPECT_EQ(awaitOutcome(), expected);
        // None of these replies holds a message, so the timer starts with an empty list.
        messages->startTimer();
    }
    const auto destroyed = request({"<none/>"});
    destroyed->destroy();
    EXPECT_EQ(awaitOutcome(), "");

    Settings::current() = {};
    const auto serverless = request({});
    EXPECT_EQ(awaitOutcome(), "failed");
}

} // namespace
} // namespace zorbel::test
