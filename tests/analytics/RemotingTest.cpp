/*
 * Tests remote calls against a local HTTP server whose handlers decode the request and answer in
 * AMF. The fixture for the gateway sends one command per call, lets a second of simulated time
 * pass and collects the outcome as a line of text. The fixture for the statistics service prepares
 * files on disk, chooses the network interfaces and then looks at the requests that arrived.
 * Timeouts are reached by moving the harness clock, and stalled replies stay with the server until
 * it releases them.
 */
#include "analytics/AnalyticsFixture.h"
#include "analytics/remoting/ResponseParser.h"
#include "analytics/statistics/GameDataHelper.h"
#include "analytics/statistics/StatisticsService.h"
#include "platform/codec/Amf.h"
#include "support/HttpServer.h"
#include "support/Singleton.h"
#include "support/Throws.h"

namespace zorbel::analytics {
namespace {

using namespace platform;
using namespace test;
using namespace testing;
using Delivery = HttpReply::Delivery;

constexpr const char* GATEWAY = "/statistics";

// The gateway puts one message into a packet, so the first is the call. An empty packet would make
// at throw.
AmfMessage callIn(const HttpRequest& request) {
    return decodeAmfPacket(asBytes(request.body)).at(0);
}

// Builds the packet anew for each request, because the reply must be addressed to the id found in
// that request. For the first call this is /1, which gives /1/onResult.
HttpServer::Handler answering(const Value& body, const char* kind = "/onResult", Delivery delivery = Delivery::Whole) {
    return [=](const HttpRequest& request) {
        const auto packet = encodeAmfPacket({callIn(request).response + kind, "null", body});
        return HttpReply{std::string(asText(packet)), 200, delivery};
    };
}

HttpServer::Handler sending(const HttpReply& reply) {
    return [=](const HttpRequest&) { return reply; };
}

// The smallest reply that counts as a success. It has no version or time, which show up as a dash
// and NaN in the outcomes.
Value ok(Value data) {
    return Dictionary{{"status", "ok"}, {"data", std::move(data)}};
}

struct GatewayTest : AnalyticsFixture {
    GatewayTest() { gateway->init(server.url(GATEWAY)); }

    // The listeners can be added after the command is made, since replies are taken in while the
    // harness runs. An outcome joins type, status, data, version and time with commas.
    Ref<FbiCommand> call(HttpServer::Handler handler) {
        server.handle(GATEWAY, std::move(handler));
        auto command = gateway->command("Module", "command", {1, "two"});
        for (const auto type : {FbiCommandEvent::SUCCESSFUL, FbiCommandEvent::ERROR}) {
            listeners.push_back(command->subscribe<FbiCommandEvent>(type, [this](FbiCommandEvent& event) {
                const auto& [status, data, version, time] = event.backendResponse();
                outcomes.push_back(Value(Array{event.type(), status, data, version.value_or("-"), time}).toText());
            }));
        }
        harness.runFor(1s);
        return command;
    }

    HttpServer server;
    Ref<FBI> gateway = create<FBI>();
    std::vector<Subscription> listeners;
    std::vector<std::string> outcomes;
};

static_assert(test::MadeOnlyByInstance<StatisticsService>);

// A well-formed reply with another status is an error that keeps its own data. Replies that cannot
// be used become a general backend error with time 0, whereas a successful reply without a time
// gives NaN.
TEST_F(GatewayTest, EveryKindOfAnswerHasItsOutcome) {
    constexpr const char* FAILED = "error,error,errDataGenericBackendError,-,0";
    const std::pair<HttpServer::Handler, const char*> cases[] = {
        {answering(ok(1)), "successful,ok,1,-,NaN"},
        {answering(Dictionary{{"status", "busy"}, {"data", "why"}, {"version", 2}, {"time", 5}}), "error,busy,why,2,5"},
        {answering(Dictionary{{"data", 1}, {"version", "3"}}), "error,error,errDataGenericBackendError,3,0"},
        {answering(nullptr), FAILED},
        {answering(Dictionary{{"faultString", "No such module"}}, "/onStatus"), FAILED},
        {answering(ok(1), "0/onResult"), FAILED},
        {sending({"<html>"}), FAILED},
        {sending({.status = 500}), FAILED}};
    for (const auto& [handler, outcome] : cases) {
        call(handler);
        // Emptying the list while comparing it keeps the outcome of one case out of the next.
        EXPECT_THAT(std::exchange(outcomes, {}), ElementsAre(outcome));
    }
    EXPECT_TRUE(harness.traced("Malformed backend response:\ndata: 1\nversion: 3"));
    EXPECT_TRUE(harness.traced("Module.command(1,two). Details:\nfaultString: No such module"));
    EXPECT_EQ(server.requests().at(0).contentType, "application/x-amf");
    EXPECT_EQ(callIn(server.requests().at(0)), (AmfMessage{"Module.command", "/1", Array{1, "two"}}));
}

// Commands are reused once they have finished, so the object alone cannot tell two calls apart.
TEST_F(GatewayTest, ALateReplyIsNotTakenForThatOfTheCommandsNextCall) {
    const auto first = call(answering(ok("late"), "/onResult", Delivery::Stalled));
    // With the second spent in call, 24 s have passed without an outcome. Two seconds later the
    // timeout has struck.
    harness.runFor(23s);
    EXPECT_THAT(outcomes, IsEmpty());
    harness.runFor(2s);
    EXPECT_EQ(call(answering(ok("own"), "/onResult", Delivery::Stalled)), first);
    // Both stalled replies now arrive. The late one is dropped, and own is heard once, so the
    // listeners of the first call no longer hear the reused command.
    server.release();
    harness.runFor(30s);
    EXPECT_THAT(outcomes, ElementsAre("error,error,errDataTimeout,-,0", "successful,ok,own,-,NaN"));
}

// The first call times out and the second is answered during the sleep. Both outcomes are held and
// delivered in that order by wakeup itself, without another frame.
TEST_F(GatewayTest, HoldsOutcomesWhileAsleep) {
    call(sending({.delivery = Delivery::Stalled}));
    gateway->sleep();
    call(answering(ok(1)));
    harness.runFor(60s);
    EXPECT_THAT(outcomes, IsEmpty());
    gateway->wakeup();
    EXPECT_THAT(outcomes, ElementsAre(HasSubstr("errDataTimeout"), StartsWith("successful")));
}

TEST_F(GatewayTest, TakesAnotherFormatOfReply) {
    gateway->setBackendResponseFormat("state", "", "v");
    gateway->setBackendResponseStatuses("fine", "");
    gateway->resetGateway();
    call(answering(Dictionary{{"state", "fine"}, {"v", 7}, {"time", 5}}));
    // Status and version are read from the renamed fields. The time stays 0 although the reply
    // contains a 5, because this format names no field for it.
    EXPECT_THAT(outcomes, ElementsAre("successful,fine,[object Object],7,0"));
    EXPECT_EQ(BackendResponse::getStatusError(), "error");
}

TEST_F(GatewayTest, AnUnreachableGatewayIsLoggedAndItsCallsTimeOut) {
    EXPECT_THAT([&] { gateway->init(""); }, failsWith("No gateway path specified!"));
    gateway->init(HttpServer::refusedUrl(GATEWAY));
    EXPECT_THAT([&] { gateway->command("m", ""); }, failsWith("Argument [commandName] can't be NULL or empty."));
    // No request reaches the server here, so the handler may be empty.
    call({});
    // The call above made the first command and this loop makes 39 more, which fills the limit of
    // 40. The refused calls before them take up no place.
    for (int count = 1; count < 40; ++count) {
        gateway->command("m", "c");
    }
    EXPECT_THAT([&] { gateway->command("m", "c"); }, failsWith("I can't create more instances than :40"));
    EXPECT_TRUE(harness.traced("[FBI] [ERROR] Cannot load"));
    EXPECT_THAT(outcomes, IsEmpty());

    // Calls still open when the gateway is destroyed run into their timeout all the same. There is
    // one outcome because listeners were added to the first command alone.
    gateway->destroy();
    harness.runFor(25s);
    EXPECT_THAT(outcomes, ElementsAre(HasSubstr("errDataTimeout")));
}

using ResponseParserTest = AnalyticsFixture;

// The dump goes down two levels. The null at index 1 ends its branch, and the dictionary at index
// 2 is named but not entered, so deep does not appear.
TEST_F(ResponseParserTest, DumpsToTheGivenDepth) {
    ResponseParser::parseResponse(0);
    ResponseParser::parseResponse(Dictionary{{"n", 1}, {"data", Array{"x", nullptr, Dictionary{{"deep", 1}}}}});
    EXPECT_THAT(harness.traceLines(),
                ElementsAre("no response", "Respone type: Object", "\tKEY: n VALUE: 1 TYPE: Number/int",
                            "\tKEY: data VALUE: Array; see below :)", "\t\tKEY: 0 VALUE: x TYPE: String",
                            "\t\tthis is as far as this branch goes!", "\t\tKEY: 2 VALUE: Object"));
}

struct StatisticsServiceTest : AnalyticsFixture {
    static constexpr const char* STATISTICS = R"({"UDID":"ID","Zorbel":{"gl":{},"ss":[]}})";
    static constexpr const char* INDEX = "documents/pellora/creations.obj";

    // The files have to exist before the helper is initialised; otherwise it would start new
    // statistics under a different GUID and the expected arguments would not match.
    StatisticsServiceTest() {
        write("documents/pellora/stats.obj", STATISTICS);
        write(INDEX, R"({"creations":["pellora/a","pellora/b"]})");
        write("documents/pellora/a", "first");
        write("documents/pellora/b", "second");
        GameDataHelper::getInstance().init("Zorbel", {}, false, true);
    }

    void init(std::vector<NetworkInterface> interfaces) {
        harness.system().interfaces = std::move(interfaces);
        service.init(server.url(GATEWAY));
    }

    // Gathers the arguments of the calls to one service method in the order of arrival, leaving
    // out the other calls.
    std::vector<Value> argumentsOf(const std::string& command) const {
        std::vector<Value> all;
        for (const auto& request : server.requests()) {
            if (const auto call = callIn(request); call.target == "StatisticsService." + command) {
                all.push_back(call.body);
            }
        }
        return all;
    }

    HttpServer server;
    StatisticsService& service = StatisticsService::getInstance();
};

// An interface counts when it is active and its name contains wifi in any case: wifi0 is switched
// off, but My WiFi is on. One answer serves all calls, and as the reply to getSyncNeeded its text
// 1 means that a sync is wanted.
TEST_F(StatisticsServiceTest, OnWifiSendsTheStatisticsAndEachPictureOnce) {
    server.handle(GATEWAY, answering(ok("1")));
    init({{"mobile0", true}, {"wifi0", false}, {"My WiFi", true}});
    service.tryAndSyncData();
    service.syncCreations();
    harness.runFor(1s);
    EXPECT_THAT(argumentsOf("getSyncNeeded"), ElementsAre(Array{"ID"}));
    EXPECT_THAT(argumentsOf("syncData"), ElementsAre(Array{"ID", STATISTICS}));
    EXPECT_THAT(argumentsOf("saveCreation"),
                ElementsAre(Array{"ID", toBytes("first")}, Array{"ID", toBytes("second")}));
    // Pictures leave the index once the server has accepted them.
    EXPECT_EQ(read(INDEX), R"({"creations":[]})");
    EXPECT_TRUE(harness.traced("Sync completed successfully"));
}

// Two rounds lead to one request: eth0 is not taken for a usable network, while mobile0 is enough
// to ask whether a sync is needed.
TEST_F(StatisticsServiceTest, OnMobileDataOnlyAsksAndWithoutANetworkDoesNothing) {
    EXPECT_THAT(harness.traceLines(), IsEmpty());
    server.handle(GATEWAY, answering(ok(0)));
    for (const auto* name : {"eth0", "mobile0"}) {
        init({{name, true}});
        service.tryAndSyncData();
        harness.runFor(1s);
    }
    EXPECT_THAT(server.requests(), SizeIs(1));
    EXPECT_TRUE(harness.traced("Sync not needed"));
}

// A fault, a missing reply and an unreadable one each have to be logged for all three kinds of
// call. Running 26 s lets the stalled calls reach their timeout.
TEST_F(StatisticsServiceTest, AFailedCallIsLoggedAndThePictureStaysListed) {
    const std::pair<HttpServer::Handler, std::string> failures[] = {
        {answering("fault", "/onStatus"), "errDataGenericBackendError"},
        {sending({.delivery = Delivery::Stalled}), "errDataTimeout"},
        {sending({"garbled"}), "errDataGenericBackendError"}};
    init({{"wifi", true}});
    for (const auto& [handler, code] : failures) {
        server.handle(GATEWAY, handler);
        // The log keeps the lines of earlier rounds, so the comparison begins at the length it had
        // before this one.
        const auto before = std::ssize(harness.traceLines());
        service.tryAndSyncData();
        service.syncData();
        harness.runFor(26s);
        EXPECT_THAT(std::vector(harness.traceLines().begin() + before, harness.traceLines().end()),
                    IsSupersetOf({EndsWith("Get sync needed error: " + code), EndsWith("Sync error: " + code),
                                  EndsWith("Upload error: " + code)}));
    }
    // After three failed rounds both pictures are still listed, which allows a later sync to send
    // them.
    EXPECT_THAT(readJson(INDEX).get("creations").elements(), SizeIs(2));
}

} // namespace
} // namespace zorbel::analytics
