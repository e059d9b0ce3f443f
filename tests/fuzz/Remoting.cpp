// A remoting reply is decoded. One that is well-formed is then the server's answer to a real call.

#include "analytics/remoting/ResponseParser.h"
#include "analytics/statistics/StatisticsService.h"
#include "fuzz/Fuzz.h"
#include "platform/codec/Amf.h"
#include "support/HttpServer.h"

namespace zorbel::test {

using namespace analytics;
using namespace platform;

void fuzz(std::string_view input) {
    std::vector<AmfMessage> messages;
    if (!tolerate([&] { messages = decodeAmfPacket(asBytes(input)); }) || messages.empty()) {
        return;
    }
    Harness harness;
    for (const auto& message : messages) {
        // Not wrapped in `tolerate`: whatever could be decoded must be parsed without an
        // exception. Encoding it again may be refused.
        ResponseParser::parseResponse(message.body, ResponseParser::MAX_DEPTH);
        tolerate([&] { std::ignore = encodeAmfPacket(message); });
    }
    // A reply is matched to its call by the number in its target, and the call made below is the
    // first, so other targets could not answer it.
    if (!messages.front().target.starts_with("/1/")) {
        return;
    }
    HttpServer server;
    server.reply("/gateway", {std::string(input)});
    auto& service = StatisticsService::getInstance();
    service.init(server.url("/gateway"));
    int outcomes = 0;
    const auto call = service.getSyncNeeded();
    const auto count = [&](Event& /*event*/) { ++outcomes; };
    const std::array listeners{call->subscribe(FbiCommandEvent::SUCCESSFUL, count),
                               call->subscribe(FbiCommandEvent::ERROR, count)};
    harness.runFrames(10);
    // Whether the reply means success or an error, the call must report it once: neither silence
    // nor both events will do.
    EXPECT_EQ(outcomes, 1);
    service.destroy();
}

} // namespace zorbel::test
