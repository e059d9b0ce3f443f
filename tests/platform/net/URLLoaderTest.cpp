#include "platform/net/URLLoader.h"

#include "platform/net/Network.h"
#include "platform/storage/File.h"
#include "support/Harness.h"
#include "support/HttpServer.h"

#include <thread>

namespace zorbel::test {
namespace {

using namespace platform;
using namespace testing;
using Delivery = HttpReply::Delivery;

struct URLLoaderTest : Test {
    /// The status, if any, then the text or the reason.
    std::string outcomeOf(const URLRequest& request, std::size_t limit = limits::DATA_REPLY) {
        const auto loader = create<URLLoader>(limit);
        std::string outcome;
        const auto listeners = {
            loader->subscribe<HTTPStatusEvent>(HTTPStatusEvent::HTTP_STATUS,
                                               [&](auto& event) { outcome = std::to_string(event.status()) + " "; }),
            loader->subscribe<ErrorEvent>(ErrorEvent::IO_ERROR, [&](auto& event) { outcome += "!" + event.text(); }),
            loader->subscribe(Event::COMPLETE, [&](Event&) { outcome += loader->text(); })};
        loader->load(request);
        EXPECT_EQ(outcome, "");
        EXPECT_TRUE(harness.runUntil([&] { return !loader->connected(); }));
        bytesLoaded = loader->bytesLoaded();
        return outcome;
    }

    std::string outcomeOf(const std::string& url) { return outcomeOf(URLRequest(url)); }

    Harness harness;
    /// By the last load.
    double bytesLoaded = 0;
};

TEST_F(URLLoaderTest, ResolvesLocalUrlsWithoutStartingTheNetwork) {
    writeFile(harness.appFolder() / "a/b c.txt", "\xEF\xBB\xBFpacked");
    writeFile(harness.storageFolder() / "a/b c.txt", "stored");
    for (const auto* url : {"a/b c.txt", "app:/a/b%20c.txt?v=12", "./a/../a/b c.txt"}) {
        EXPECT_EQ(outcomeOf(url), "packed") << url;
    }
    EXPECT_EQ(outcomeOf("app-storage:/a/b c.txt"), "stored");
    EXPECT_EQ(outcomeOf(File::applicationStorageDirectory().resolvePath("a/b c.txt").url()), "stored");
    EXPECT_THAT(outcomeOf("a/missing.txt"), AllOf(StartsWith("!"), HasSubstr("a/missing.txt")));
    EXPECT_THAT(outcomeOf("a"), HasSubstr("not a file"));
    EXPECT_FALSE(harness.runtime().find<Network>());
}

TEST_F(URLLoaderTest, NoUrlLeadsOutsideItsRoot) {
    const auto secret = harness.appFolder().parent_path() / "secret";
    writeFile(secret, "secret");
    writeFile(harness.storageFolder() / "a/file", "");
    for (const auto& url :
         std::vector<std::string>{"../secret", "app:/%2e%2e/secret", "app:/" + secret.string(),
                                  "app-storage:/a/../../../secret", "file://" + secret.string(),
                                  File::applicationDirectory().url() + "/../secret", "ftp://127.0.0.1/secret"}) {
        EXPECT_THAT(outcomeOf(url), StartsWith("!")) << url;
    }
}

TEST_F(URLLoaderTest, ARequestWithoutAServerFailsToStart) {
    for (const auto* url : {"", "/upload", "?v=1"}) {
        EXPECT_THROW(create<URLLoader>(limits::DATA_REPLY)->load(URLRequest(url)), ArgumentError);
    }
}

TEST_F(URLLoaderTest, SurvivesBeingClosedRestartedOrDroppedInItsOwnEvents) {
    writeFile(harness.appFolder() / "first", "1");
    writeFile(harness.appFolder() / "second", "2");
    for (const auto type : {Event::OPEN, ProgressEvent::PROGRESS}) {
        auto loader = create<URLLoader>(limits::DATA_REPLY);
        std::string loaded;
        const auto onComplete = loader->subscribe(Event::COMPLETE, [&](Event&) {
            loaded += loader->text();
            loader.reset();
        });
        const auto onType = loader->subscribe(type, [&](Event&) {
            if (loader->url() == "first") {
                loader->close();
                loader->load(URLRequest("second"));
            }
        });
        loader->load(URLRequest("first"));
        harness.runFrames();
        EXPECT_EQ(loaded, "2");
    }
}

TEST_F(URLLoaderTest, GetsAndPostsOverHttp) {
    HttpServer server;
    server.reply("/page", {"hello"});
    server.reply("/form", {.status = 204});
    EXPECT_EQ(outcomeOf(server.url("/page?&a=b c")), "200 hello");
    EXPECT_EQ(outcomeOf(URLRequest::form(server.url("/form"), {{"text", "ă &=+%"}, {"empty", ""}})), "204 ");

    const auto requests = server.requests();
    EXPECT_EQ(requests.at(0).target, "/page?&a=b%20c");
    EXPECT_EQ(requests.at(1).method, "POST");
    EXPECT_THAT(requests.at(1).fields, ElementsAre(Pair("empty", ""), Pair("text", "ă &=+%")));
}

TEST_F(URLLoaderTest, EveryHttpFailureIsAnErrorWithItsReason) {
    HttpServer server;
    server.reply("/short", {"0123456789", 200, Delivery::CutShort});
    server.reply("/mute", {"0123456789", 200, Delivery::Stalled});
    server.reply("/halfway", {"0123456789", 200, Delivery::StalledHalfway});
    EXPECT_THAT(outcomeOf(server.url("/none?token=1")), AllOf(StartsWith("404 !"), Not(HasSubstr("token"))));
    EXPECT_THAT(outcomeOf(HttpServer::refusedUrl("/")), AllOf(StartsWith("!"), HasSubstr("connect")));
    EXPECT_THAT(outcomeOf(server.url("/short")), AllOf(StartsWith("!"), HasSubstr("partial")));
    EXPECT_LT(now(), 1s);
    for (const auto* path : {"/mute", "/halfway"}) {
        const auto start = now();
        EXPECT_THAT(outcomeOf(server.url(path)), AllOf(StartsWith("!"), HasSubstr("Timeout")));
        EXPECT_GE(now() - start, Network::TIMEOUT);
    }
}

TEST_F(URLLoaderTest, ATimeLimitEndsATransferThatKeepsTrickling) {
    HttpServer server;
    server.reply("/page", {"hello"});
    server.reply("/trickle", {std::string(1000, '.'), 200, Delivery::Trickled});
    URLRequest prompt(server.url("/page"));
    prompt.timeLimit = 60s;
    EXPECT_EQ(outcomeOf(prompt), "200 hello");

    for (const auto limit : {std::optional<Milliseconds>(60s), std::optional<Milliseconds>()}) {
        URLRequest request(server.url("/trickle?token=1"));
        request.timeLimit = limit;
        const auto loader = create<URLLoader>(limits::DATA_REPLY);
        std::string failure;
        Milliseconds failedAt{};
        const auto listener = loader->subscribe<ErrorEvent>(ErrorEvent::IO_ERROR, [&](auto& event) {
            failure = event.text();
            failedAt = now();
        });
        const auto start = now();
        loader->load(request);
        harness.trickle(server, 3min);
        if (limit) {
            EXPECT_EQ(failure, "Cannot load " + server.url("/trickle") + ": It has not ended within 60 s");
            EXPECT_THAT(failedAt - start, AllOf(Ge(60s), Lt(61s)));
        } else {
            EXPECT_TRUE(loader->connected());
            EXPECT_GT(loader->bytesLoaded(), 10);
        }
    }
}

TEST_F(URLLoaderTest, AWholeLoadOverItsLimitFailsAsSoonAsItPassesIt) {
    constexpr std::size_t LIMIT = 100'000;
    HttpServer server;
    const std::string full(LIMIT, '.');
    writeFile(harness.appFolder() / "full", full);
    writeFile(harness.appFolder() / "over", full + ".");
    writeFile(harness.appFolder() / "holes", "");
    std::filesystem::resize_file(harness.appFolder() / "holes", std::uintmax_t{40} << 30U);
    server.reply("/full", {full});
    server.reply("/over", {full + "."});
    server.reply("/endless", {std::string(1000, ' '), 200, Delivery::Endless});
    const struct {
        std::string url;
        bool fits;
        /// What may arrive before it fails: a file is refused from its size, a reply once it passes the limit, with
        /// what the network held unread just then, a megabyte at most.
        double mostRead;
    } cases[] = {
        {"full", true, LIMIT},
        {"over", false, 0},
        {"holes", false, 0},
        {server.url("/full"), true, LIMIT},
        {server.url("/over"), false, LIMIT + 1},
        {server.url("/endless"), false, LIMIT + 2.0 * limits::MiB},
    };
    for (const auto& [url, fits, mostRead] : cases) {
        const auto outcome = outcomeOf(URLRequest(url), LIMIT);
        if (fits) {
            EXPECT_THAT(outcome, EndsWith(full)) << url;
        } else {
            EXPECT_THAT(outcome, EndsWith("!Cannot load " + url + ": It is too large")) << url;
        }
        EXPECT_LE(bytesLoaded, mostRead) << url;
    }
}

TEST_F(URLLoaderTest, ASlowServerCostsNoVirtualTime) {
    HttpServer server;
    server.handle("/slow", [](const HttpRequest&) {
        std::this_thread::sleep_for(200ms);
        return HttpReply{"late"};
    });
    EXPECT_EQ(outcomeOf(server.url("/slow")), "200 late");
    EXPECT_LT(now(), 100ms);
}

TEST_F(URLLoaderTest, AStreamWaitsForItsReaderInBoundedMemory) {
    std::string content;
    for (int number = 0; content.size() < 6'000'000; ++number) {
        content += std::to_string(number);
    }
    HttpServer server;
    server.reply("/big", {content});
    writeFile(harness.appFolder() / "big", content);

    for (const auto& url : {server.url("/big"), std::string("big")}) {
        const auto stream = create<URLStream>();
        stream->load(URLRequest(url));
        harness.runFor(Network::TIMEOUT + 1s);
        EXPECT_THAT(stream->bytesAvailable(), AllOf(Gt(0U), Lt(2'500'000U)));
        EXPECT_EQ(stream->bytesTotal(), content.size());

        std::string received;
        const auto listener =
            stream->subscribe(ProgressEvent::PROGRESS, [&](Event&) { received += asText(stream->readBytes()); });
        ASSERT_TRUE(harness.runUntil([&] { return !stream->connected(); }));
        EXPECT_TRUE(received == content) << url;
    }
}

} // namespace
} // namespace zorbel::test
