#include "assets/loaders/download/Downloader.h"

#include "support/Harness.h"
#include "support/HttpServer.h"

namespace zorbel::test {
namespace {

using namespace assets;
using namespace platform;
using namespace testing;
using Delivery = HttpReply::Delivery;

constexpr std::size_t LIMIT = std::size_t{3} << 20U;

TEST(DownloaderTest, AReplyLargerThanTheLimitFailsBeforeTheFileOutgrowsIt) {
    Harness harness;
    HttpServer server;
    const auto tooLarge = "!Cannot load " + server.url("/pack.zip") + ": It is too large";
    struct Case {
        HttpReply reply;
        std::string outcome;
        Matcher<std::size_t> written;
    };
    const Case cases[] = {
        {{std::string(LIMIT, 'z')}, "complete", Eq(LIMIT)},
        // Announced by its length: nothing is written at all.
        {{std::string(LIMIT + 1, 'z')}, tooLarge, Eq(0)},
        {{std::string(std::size_t{64} << 10U, 'z'), 200, Delivery::Endless}, tooLarge, AllOf(Gt(0), Le(LIMIT))},
    };
    for (const auto& [reply, expected, written] : cases) {
        SCOPED_TRACE(expected);
        server.reply("/pack.zip", reply);
        const auto file = File::createTempFile();
        const auto downloader = create<Downloader>(LIMIT);
        std::string outcome;
        const auto listeners = {
            downloader->subscribe(DownloadEvent::DOWNLOAD_COMPLETE, [&](Event&) { outcome = "complete"; }),
            downloader->subscribe<ErrorEvent>(ErrorEvent::IO_ERROR,
                                              [&](const ErrorEvent& error) { outcome = "!" + error.text(); })};
        downloader->download(server.url("/pack.zip?v=7"), file);
        ASSERT_TRUE(harness.runUntil([&] { return !outcome.empty(); }));
        harness.runFrames();
        EXPECT_EQ(outcome, expected);
        EXPECT_THAT(file.readBytes(limits::PACK_ENTRY).size(), written);
    }
}

} // namespace
} // namespace zorbel::test
