/*
 * Tests loading over HTTP and from local folders: which URLs resolve, how redirects, time limits
 * and size limits end a load, and how much memory a transfer holds. A load is started, the harness
 * runs until it is no longer connected, and its events become one text to compare: what was
 * loaded, or "!" and the reason. Ordinary replies come from a scripted HTTP server, and those that
 * strain the protocol from a socket server with its own threads. `now()` is the harness's clock,
 * which real waiting does not move, while the steady clock measures real time.
 */
#include "platform/net/URLLoader.h"

#include "platform/core/Text.h"
#include "platform/net/Network.h"
#include "platform/storage/File.h"
#include "support/Harness.h"
#include "support/HttpServer.h"

#include <fmt/core.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <zlib.h>

// NOLINTBEGIN(bugprone-reserved-identifier): the sanitizers choose these names; weak, as other builds lack them
extern "C" {
[[gnu::weak]] int __sanitizer_install_malloc_and_free_hooks(void (*)(const volatile void*, std::size_t),
                                                            void (*)(const volatile void*));
[[gnu::weak]] std::size_t __sanitizer_get_allocated_size(const volatile void* address);
}
// NOLINTEND(bugprone-reserved-identifier)

namespace zorbel::test {
namespace {

using namespace platform;
using namespace testing;
using Delivery = HttpReply::Delivery;

// The window bits also tell zlib the wrapping: 16 more selects gzip, and the plain value the zlib
// wrapping, which HTTP calls deflate.
constexpr int GZIP = 16 + MAX_WBITS;
constexpr int DEFLATE = MAX_WBITS;

/// So many zero bytes, compressed as well as the format allows: about a thousand to one.
std::string compressedZeros(std::size_t size, int format) {
    z_stream stream{};
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, format, MAX_MEM_LEVEL, Z_DEFAULT_STRATEGY);
    // One block is handed in again and again, so even 80 MiB of input need no more memory than
    // this.
    std::vector<Bytef> zeros(limits::MiB);
    std::array<char, 4096> out{};
    std::string compressed;
    for (int result = Z_OK; result != Z_STREAM_END;) {
        // `size` is what has not been handed in yet. For 1000 bytes the first round takes all of
        // them and brings it to 0, so the same round already asks deflate to finish; for 80 MiB
        // that happens at the 80th filling. Finishing earlier would end the stream before all the
        // zeros are in it.
        if (stream.avail_in == 0 && size > 0) {
            stream.next_in = zeros.data();
            stream.avail_in = static_cast<uInt>(std::min(size, zeros.size()));
            size -= stream.avail_in;
        }
        stream.next_out = reinterpret_cast<Bytef*>(out.data());
        stream.avail_out = out.size();
        result = deflate(&stream, size == 0 ? Z_FINISH : Z_NO_FLUSH);
        compressed.append(out.data(), out.size() - stream.avail_out);
    }
    deflateEnd(&stream);
    return compressed;
}

/// The sanitizers' allocator tells of every allocation and release, the transfer library's among them.
std::atomic<std::int64_t> heapInUse = 0;
// Both counters are atomic, as the hooks run in whichever thread allocates. They are signed, since
// a block from before the hooks were installed may be released later and take `heapInUse` below
// zero.
std::atomic<std::int64_t> heapPeak = 0;

// Must not allocate, as that would call it again from within.
void onAllocation(const volatile void* /*address*/, std::size_t size) {
    const auto inUse = heapInUse += static_cast<std::int64_t>(size);
    // Raises the peak without a lock. When another thread changes it first, the exchange fails and
    // loads the new value into `peak`, and the loop ends once that is no lower than this thread's
    // figure.
    for (auto peak = heapPeak.load(); inUse > peak && !heapPeak.compare_exchange_weak(peak, inUse);) {
    }
}

void onRelease(const volatile void* address) {
    heapInUse -= static_cast<std::int64_t>(__sanitizer_get_allocated_size(address));
}

/// The most bytes that the heap held at once while the action ran, above what it held before.
std::size_t heapPeakOf(const std::function<void()>& action) {
    // A weak function that no library supplies has a null address, so the first test guards the
    // call. Being static, the result is worked out once, and the hooks stay installed from then
    // on.
    static const bool watched = __sanitizer_install_malloc_and_free_hooks &&
                                __sanitizer_install_malloc_and_free_hooks(onAllocation, onRelease) != 0;
    if (!watched) {
        // Throws, because without the hooks the peak would stay 0 and pass each upper bound in the
        // tests.
        throw std::runtime_error("Only the sanitizers' allocator tells how much the heap holds");
    }
    // The peak restarts from the current level, so the result is what the action added at its
    // highest point: 10 MiB before and 13 at the top give 3, even if all of it is released again.
    const auto before = heapPeak = heapInUse.load();
    action();
    return static_cast<std::size_t>(heapPeak - before);
}

/// A server on loopback that sends bytes of its own making, which no HTTP server would: heads without end, or a
/// redirect's body without end. Each answer stops by itself after `MOST_SENT` bytes or `MOST_TIME`.
class RawServer {
public:
    // With `times` at 0 and `again` filled, the answer has no end of its own. With `again` empty,
    // `once` is all that is sent.
    struct Answer {
        std::string once;
        /// Sent after `once` again and again: `times` times and then `last`, or without end until the client hangs up.
        std::string again{};
        std::size_t times = 0;
        std::string last{};
    };

    static constexpr std::size_t MOST_SENT = 64 * limits::MiB;
    static constexpr auto MOST_TIME = 20s;

    explicit RawServer(std::map<std::string, Answer> answers) : _answers(std::move(answers)) {
        // The port is left 0, so the system picks a free one, and getsockname then reads which it
        // was.
        sockaddr_in address{.sin_family = AF_INET, .sin_addr = {htonl(INADDR_LOOPBACK)}};
        socklen_t size = sizeof address;
        auto* const generic = reinterpret_cast<sockaddr*>(&address);
        if (bind(_socket, generic, size) != 0 || listen(_socket, 8) != 0 || getsockname(_socket, generic, &size) != 0) {
            throw std::runtime_error("No port is free on loopback");
        }
        _port = ntohs(address.sin_port);
        _listener = std::jthread([this](const std::stop_token& stop) {
            // Lives in the listening thread. When the loop ends, destroying it asks each
            // connection to stop and waits for it, so none outlives the server whose answers it
            // reads.
            std::vector<std::jthread> connections;
            for (pollfd waiting{_socket, POLLIN, 0}; !stop.stop_requested();) {
                // Waits 20 ms at most, so a request to stop is noticed soon; a bare accept would
                // block until another client came.
                if (poll(&waiting, 1, 20) == 1) {
                    connections.emplace_back([this, client = accept(_socket, nullptr, nullptr)](
                                                 const std::stop_token& closing) { serve(client, closing); });
                }
            }
        });
    }

    ~RawServer() {
        // Stops the listening thread and waits for it, and with it for the connections, before the
        // socket is closed. Otherwise the thread could go on polling a number that the system has
        // given to something else.
        _listener = {};
        close(_socket);
    }

    [[nodiscard]] std::string url(std::string_view path) const {
        return "http://127.0.0.1:" + std::to_string(_port) + std::string(path);
    }

private:
    void serve(int client, const std::stop_token& stop) {
        const auto deadline = std::chrono::steady_clock::now() + MOST_TIME;
        std::string request;
        std::array<char, 4096> piece{};
        // Reads up to the blank line that ends the request's head, and gives up when nothing comes
        // for a second. A body is not looked at.
        for (pollfd readable{client, POLLIN, 0};
             request.find("\r\n\r\n") == std::string::npos && poll(&readable, 1, 1000) == 1;) {
            const auto size = recv(client, piece.data(), piece.size(), 0);
            if (size <= 0) {
                break;
            }
            request.append(piece.data(), static_cast<std::size_t>(size));
        }
        // For `GET /start?token=1 HTTP/1.1` the path begins at 4 and ends before the question
        // mark, which leaves `/start`. With nothing received the path is empty and the answer is
        // 404.
        const auto start = request.find(' ') + 1;
        const auto found = _answers.find(request.substr(start, request.find_first_of(" ?", start) - start));
        // A copy of its own, which `left` points into for as long as the loop sends.
        const auto answer =
            found == _answers.end() ? Answer{"HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n"} : found->second;
        std::size_t sent = 0;
        std::size_t repeated = 0;
        bool hungUp = false;
        for (std::string_view left = answer.once;
             !hungUp && sent < MOST_SENT && !stop.stop_requested() && std::chrono::steady_clock::now() < deadline;) {
            // `repeated` counts the refills. With `times` 1024 the first 1024 of them take
            // `again`, the next takes `last`, and then the count is above `times` and the answer
            // is over. With `times` 0 it goes on until one of the loop's own conditions ends it.
            if (left.empty()) {
                const bool counted = answer.times > 0;
                if (answer.again.empty() || (counted && repeated > answer.times)) {
                    break;
                }
                left = counted && repeated == answer.times ? answer.last : answer.again;
                ++repeated;
                continue;
            }
            // Waits a tenth of a second for room, then lets the loop look at the deadline and the
            // stop again.
            if (pollfd writable{client, POLLOUT, 0}; poll(&writable, 1, 100) == 1) {
                // MSG_NOSIGNAL turns writing to a closed connection into an error, where the
                // signal would by default end the whole test program. Fewer bytes than asked may
                // go out, so `left` drops just those that did.
                const auto size = send(client, left.data(), left.size(), MSG_NOSIGNAL);
                hungUp = size < 0;
                left.remove_prefix(hungUp ? 0 : static_cast<std::size_t>(size));
                sent += hungUp ? 0 : static_cast<std::size_t>(size);
            }
        }
        close(client);
    }

    // Filled before the listening thread starts and only read afterwards, so the connections can
    // share it without a lock.
    std::map<std::string, Answer> _answers;
    int _socket = socket(AF_INET, SOCK_STREAM, 0);
    int _port = 0;
    std::jthread _listener;
};

// `hello` becomes `5`, a line end, `hello` and a line end, with the size in hexadecimal. An empty
// body gives the chunk of size 0 that ends the whole coding, so it must come last.
std::string chunked(std::string_view body) {
    return fmt::format("{:x}\r\n{}\r\n", body.size(), body);
}

/// The head, and a body of so many MiB of zeros in the gzip and the chunked codings, sent as one piece again and
/// again: after a full flush, a MiB of zeros compresses to the same bytes every time.
RawServer::Answer gzippedZeros(const std::string& head, std::size_t mebibytes) {
    z_stream stream{};
    // Negative bits leave out zlib's own header and trailer; the gzip ones are put around the data
    // below.
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, MAX_MEM_LEVEL, Z_DEFAULT_STRATEGY);
    std::vector<Bytef> zeros(limits::MiB);
    const auto compress = [&](Bytef* data, std::size_t size, int flush) {
        stream.next_in = data;
        stream.avail_in = static_cast<uInt>(size);
        std::array<char, 4096> out{};
        std::string compressed;
        // A full output buffer means that more may be waiting, so the loop goes on until deflate
        // leaves room in it.
        do {
            stream.next_out = reinterpret_cast<Bytef*>(out.data());
            stream.avail_out = out.size();
            deflate(&stream, flush);
            compressed.append(out.data(), out.size() - stream.avail_out);
        } while (stream.avail_out == 0);
        return compressed;
    };
    // The flush ends on a whole byte and forgets what came before, so copies of the piece can
    // follow one another. Finishing then adds just the end of the stream, as no input is left.
    const auto piece = compress(zeros.data(), zeros.size(), Z_FULL_FLUSH);
    std::string end = compress(nullptr, 0, Z_FINISH);
    deflateEnd(&stream);
    const auto pieceCrc = crc32(0, zeros.data(), static_cast<uInt>(zeros.size()));
    uLong crc = crc32(0, nullptr, 0);
    // Joins the checksum of one piece to itself as often as the piece is sent, without running
    // over a gigabyte of zeros.
    for (std::size_t count = 0; count < mebibytes; ++count) {
        crc = crc32_combine(crc, pieceCrc, static_cast<z_off_t>(zeros.size()));
    }
    // The trailer is the checksum and then the unpacked length, each in four bytes with the lowest
    // first. 1024 MiB are 0x40000000, which gives 0, 0, 0 and 0x40.
    for (const uLong word : {crc, static_cast<uLong>(mebibytes * limits::MiB)}) {
        for (int shift = 0; shift < 32; shift += 8) {
            end += static_cast<char>((word >> static_cast<unsigned>(shift)) & 0xFFU);
        }
    }
    // The length 10 is given because the header contains zero bytes, the first of which would
    // otherwise end the string. Header, piece and end are chunks of their own, so the piece can be
    // repeated as it stands.
    return {head + chunked(std::string("\x1f\x8b\x08\0\0\0\0\0\x02\x03", 10)), chunked(piece), mebibytes,
            chunked(end) + chunked("")};
}

struct URLLoaderTest : Test {
    /// The status, if any, then the text or the reason.
    std::string outcomeOf(const URLRequest& request, std::size_t limit = limits::DATA_REPLY) {
        const auto loader = create<URLLoader>(limit);
        // A status replaces what was there, and the text or the reason is added behind it: a load
        // over HTTP may give `200 hello`, a local file just its text.
        std::string outcome;
        // Keeps the three subscriptions until the function returns, as long as the local `outcome`
        // that they write to.
        const auto listeners = {
            loader->subscribe<HTTPStatusEvent>(HTTPStatusEvent::HTTP_STATUS,
                                               [&](auto& event) { outcome = std::to_string(event.status()) + " "; }),
            loader->subscribe<ErrorEvent>(ErrorEvent::IO_ERROR, [&](auto& event) { outcome += "!" + event.text(); }),
            loader->subscribe(Event::COMPLETE, [&](Event&) { outcome += loader->text(); })};
        loader->load(request);
        // Nothing may be reported while `load` is still running; the events come later, as the
        // harness runs.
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
    // The three bytes in front mark UTF-8 and must not show up in the text. The file of the same
    // name in the storage folder has other content, which tells the two roots apart.
    writeFile(harness.appFolder() / "a/b c.txt", "\xEF\xBB\xBFpacked");
    writeFile(harness.storageFolder() / "a/b c.txt", "stored");
    for (const auto* url : {"a/b c.txt", "app:/a/b%20c.txt?v=12", "./a/../a/b c.txt"}) {
        EXPECT_EQ(outcomeOf(url), "packed") << url;
    }
    EXPECT_EQ(outcomeOf("app-storage:/a/b c.txt"), "stored");
    EXPECT_EQ(outcomeOf(File::applicationStorageDirectory().resolvePath("a/b c.txt").url()), "stored");
    EXPECT_THAT(outcomeOf("a/missing.txt"), AllOf(StartsWith("!"), HasSubstr("a/missing.txt")));
    EXPECT_THAT(outcomeOf("a"), HasSubstr("not a file"));
    // Local files must be loaded without the network ever being made.
    EXPECT_FALSE(harness.runtime().find<Network>());
}

TEST_F(URLLoaderTest, NoUrlLeadsOutsideItsRoot) {
    // Lies beside the app folder, so a step up from the root would reach a file that really
    // exists. A URL that failed because nothing was there would prove nothing.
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
        // The caller learns of these at once by an exception, and not later by an event as with a
        // missing file.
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
        // Restarts from within an event of the first load, and just for that one, as the second
        // sends the same events. `2` alone must arrive: no text and no completion of the first
        // load may follow its closing.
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
    // The characters that structure a form, `&`, `=`, `+` and `%`, have to come back as data, and
    // so does an empty value. A reply with 204 has no text, which leaves the status and the space
    // after it.
    EXPECT_EQ(outcomeOf(URLRequest::form(server.url("/form"), {{"text", "ă &=+%"}, {"empty", ""}})), "204 ");

    const auto requests = server.requests();
    EXPECT_EQ(requests.at(0).target, "/page?&a=b%20c");
    EXPECT_EQ(requests.at(1).method, "POST");
    EXPECT_THAT(requests.at(1).fields, ElementsAre(Pair("empty", ""), Pair("text", "ă &=+%")));
}

TEST_F(URLLoaderTest, ARequestThatCarriesDataFollowsNoRedirect) {
    HttpServer server;
    HttpServer elsewhere;
    elsewhere.reply("/page", {"page"});
    const std::vector<int> redirects{301, 302, 303, 307, 308};
    for (const int status : redirects) {
        server.reply(fmt::format("/{}", status), {.status = status, .headers = {{"Location", elsewhere.url("/page")}}});
    }
    // Without a Location there is nothing to follow, so this loads like an ordinary reply.
    server.reply("/300", {"choices", 300});
    // Leads back to itself, as the server finds its replies by the path without the query.
    server.reply("/loop", {.status = 302, .headers = {{"Location", "/loop?again"}}});
    server.reply("/file", {.status = 301, .headers = {{"Location", "file:///etc/hostname"}}});

    const auto notFollowed = [&](int status) {
        return fmt::format("{} !Cannot load {}: HTTP status {}, a redirect, which it does not follow", status,
                           server.url(fmt::format("/{}", status)), status);
    };
    const struct {
        std::string name;
        URLRequest request;
        std::string outcome;
        // Method and body of what the other server receives, or empty when it must receive
        // nothing. `GET` alone therefore also says that the form's data was not sent on, even
        // after a 308.
        std::string heardElsewhere;
    } cases[] = {
        {"an upload", URLRequest::form(server.url("/302"), {{"dataPackage", "[]"}}), notFollowed(302), ""},
        {"a remote call", URLRequest::post(server.url("/307"), "application/x-amf", toBytes("call")), notFollowed(307),
         ""},
        {"a GET", URLRequest(server.url("/307")), "200 page", "GET"},
        {"a POST that follows",
         [&] {
             auto request = URLRequest::form(server.url("/308"), {{"token", "1"}});
             request.followsRedirects = true;
             return request;
         }(),
         "200 page", "GET"},
        {"an answer of 300 without an address", URLRequest::form(server.url("/300"), {}), "300 choices", ""},
        {"too many redirects", URLRequest(server.url("/loop")),
         "!Cannot load " + server.url("/loop") + ": It is redirected more than 8 times", ""},
        {"a redirect out of HTTP", URLRequest(server.url("/file")),
         "!Cannot load " + server.url("/file") + ": The redirect from " + server.url("/file") +
             " to \"file:///etc/hostname\" cannot be followed",
         ""},
    };
    for (const auto& [name, request, outcome, heardElsewhere] : cases) {
        const auto heardBefore = elsewhere.requests().size();
        EXPECT_EQ(outcomeOf(request), outcome) << name;
        const auto heard = elsewhere.requests();
        EXPECT_EQ(heard.size(), heardBefore + (heardElsewhere.empty() ? 0 : 1)) << name;
        if (!heardElsewhere.empty() && heard.size() > heardBefore) {
            EXPECT_EQ(heard.back().method + heard.back().body, heardElsewhere) << name;
        }
    }
    // Every status that a redirect may have, on either road.
    for (const int status : redirects) {
        EXPECT_EQ(outcomeOf(URLRequest::form(server.url(fmt::format("/{}", status)), {})), notFollowed(status));
        EXPECT_EQ(outcomeOf(server.url(fmt::format("/{}", status))), "200 page");
    }
    // Two of the cases got there, the GET and the POST that may follow, and then one GET for each
    // of the five statuses, 7 in all. The other forms must not have added to them.
    EXPECT_EQ(elsewhere.requests().size(), 2 + redirects.size());
}

TEST_F(URLLoaderTest, EveryHttpFailureIsAnErrorWithItsReason) {
    HttpServer server;
    server.reply("/short", {"0123456789", 200, Delivery::CutShort});
    server.reply("/mute", {"0123456789", 200, Delivery::Stalled});
    server.reply("/halfway", {"0123456789", 200, Delivery::StalledHalfway});
    // The reason names the URL without its query, so the token must not appear in it.
    EXPECT_THAT(outcomeOf(server.url("/none?token=1")), AllOf(StartsWith("404 !"), Not(HasSubstr("token"))));
    EXPECT_THAT(outcomeOf(HttpServer::refusedUrl("/")), AllOf(StartsWith("!"), HasSubstr("connect")));
    EXPECT_THAT(outcomeOf(server.url("/short")), AllOf(StartsWith("!"), HasSubstr("partial")));
    // None of the failures so far may have waited for a timeout.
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

    // Bytes keep coming, so the timeout for silence does not strike. With a limit of 60 s the load
    // fails between 60 and 61 s; without one it is still running after three minutes.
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
    // One byte decides: 100,000 fit and 100,001 do not.
    writeFile(harness.appFolder() / "over", full + ".");
    writeFile(harness.appFolder() / "holes", "");
    // Gives the empty file a length of 40 GiB without writing the bytes. That is more than 32 bits
    // can count, hence the wide type, and the size alone must be enough to refuse it.
    std::filesystem::resize_file(harness.appFolder() / "holes", std::uintmax_t{40} << 30U);
    server.reply("/full", {full});
    server.reply("/over", {full + "."});
    server.reply("/endless", {std::string(1000, ' '), 200, Delivery::Endless});
    const struct {
        std::string url;
        bool fits;
        /// What may arrive before it fails: a file is refused from its size, a reply once it passes the limit.
        double mostRead;
    } cases[] = {
        {"full", true, LIMIT},
        {"over", false, 0},
        {"holes", false, 0},
        {server.url("/full"), true, LIMIT},
        {server.url("/over"), false, LIMIT + 1},
        {server.url("/endless"), false, LIMIT},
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

TEST_F(URLLoaderTest, AReplyOverItsLimitEndsAtOnceHoweverItIsEncoded) {
    constexpr auto LIMIT = limits::SHORT_REPLY;
    // Each unfolds to more than the transfer library would hold for a transfer that waits for its reader.
    constexpr std::size_t UNFOLDED = 80 * limits::MiB;
    const auto gzip = compressedZeros(UNFOLDED, GZIP);
    const auto deflate = compressedZeros(UNFOLDED, DEFLATE);
    // Even packed, the data passes the limit, so the reply with a content coding is too large
    // whether its packed or its unpacked bytes are counted.
    ASSERT_THAT(gzip.size(), AllOf(Gt(LIMIT), Lt(2 * LIMIT)));
    const std::string honest(LIMIT, '.');
    const std::string coding = "It is sent in a transfer coding other than chunked";
    const std::string tooLarge = "It is too large";
    const struct {
        std::string path;
        HttpReply reply;
        /// Of a whole load; "" when it loads.
        std::string failure;
    } cases[] = {
        {"/gzip", {gzip, 200, Delivery::Whole, {{"Transfer-Encoding", "gzip"}}}, coding},
        {"/deflate", {deflate, 200, Delivery::Whole, {{"transfer-encoding", "Deflate"}}}, coding},
        {"/chunked-gzip", {gzip, 200, Delivery::Chunked, {{"Transfer-Encoding", "gzip"}}}, coding},
        {"/content-gzip", {gzip, 200, Delivery::Whole, {{"Content-Encoding", "gzip"}}}, tooLarge},
        {"/plain", {std::string(1000, '.'), 200, Delivery::Endless}, tooLarge},
        {"/chunked", {honest, 200, Delivery::Chunked, {{"Transfer-Encoding", "chunked"}}}, ""},
    };
    HttpServer server;
    for (const auto& [path, reply, failure] : cases) {
        server.reply(path, reply);
    }
    // A stream that nobody reads holds its window of a megabyte, and about as much waits unread below it.
    constexpr std::size_t MOST_HEAP = 8 * limits::MiB;

    for (const auto& [path, reply, failure] : cases) {
        const auto url = server.url(path);
        std::string outcome;
        // The query goes out with the request but must be missing from the expected reason.
        EXPECT_LE(heapPeakOf([&] { outcome = outcomeOf(URLRequest(url + "?token=1"), LIMIT); }), MOST_HEAP) << path;
        EXPECT_THAT(outcome, EndsWith(failure.empty() ? honest : "!Cannot load " + url + ": " + failure)) << path;
        EXPECT_LE(bytesLoaded, LIMIT) << path;

        // A stream has no limit of its own: it waits while its window is full, and only a transfer coding fails it.
        const auto stream = create<URLStream>();
        std::string streamFailure;
        const auto listener =
            stream->subscribe<ErrorEvent>(ErrorEvent::IO_ERROR, [&](auto& event) { streamFailure = event.text(); });
        EXPECT_LE(heapPeakOf([&] {
                      stream->load(URLRequest(url));
                      // A full window stops the stream while nobody reads, so its end may not come
                      // and cannot be waited for. The 5 s leave time for the refusal or for the
                      // window to fill.
                      harness.runFor(5s);
                  }),
                  MOST_HEAP)
            << path;
        // Being too large is no reason for a stream, so this stays empty in the cases where a
        // whole load fails that way.
        EXPECT_EQ(streamFailure, failure == coding ? "Cannot load " + url + ": " + coding : "") << path;
        EXPECT_LE(stream->bytesLoaded(), 2 * limits::MiB) << path;
        if (failure.empty()) {
            EXPECT_EQ(asText(stream->readBytes()), honest);
        }
    }
}

/// A whole load, as the permission to play is asked, or a stream, as a pack is downloaded: the text it loads, or "!"
/// and the reason.
std::string loadOutcome(Harness& harness, const std::string& url, bool whole) {
    const auto stream = create<URLStream>();
    const auto loader = create<URLLoader>(limits::SHORT_REPLY);
    // Both kinds share a base, and the cast makes it the common type of the two branches, so
    // listening, loading and waiting are written once.
    URLTransfer& transfer = whole ? static_cast<URLTransfer&>(*loader) : *stream;
    std::string outcome;
    const auto listeners = {
        transfer.subscribe<ErrorEvent>(ErrorEvent::IO_ERROR, [&](auto& event) { outcome = "!" + event.text(); }),
        transfer.subscribe(Event::COMPLETE,
                           [&](Event&) { outcome = whole ? loader->text() : asText(stream->readBytes()); })};
    transfer.load(URLRequest(url));
    EXPECT_TRUE(harness.runUntil([&] { return !transfer.connected(); }));
    return outcome;
}

TEST_F(URLLoaderTest, EveryByteOfEveryReplyOfATransferCountsAgainstItsLimit) {
    constexpr auto LIMIT = limits::SHORT_REPLY;
    static_assert(limits::REPLY_HEADS <= LIMIT, "A stream's heads have the room of a short reply");
    const std::string plain = "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello";
    const std::string gzipLine = "Transfer-Encoding: gzip\r\n";
    const std::string gzipped = chunked(compressedZeros(1000, GZIP)) + chunked("");
    const std::string tooLarge = "It is too large";
    const struct {
        std::string name;
        std::map<std::string, RawServer::Answer> answers;
        /// "" when it loads "hello".
        std::string failure;
        /// Whether a stream, which has no limit but for the heads, loads it all the same.
        bool streamLoads = false;
    } cases[] = {
        {"redirects whose heads pass it together",
         [&] {
             std::map<std::string, RawServer::Answer> chain{{"/final", {plain}}};
             // Five redirects, each with a quarter of the limit as filler in its head: no single
             // head comes near the limit, but four fill it and the fifth goes over.
             for (int step = 0; step < 5; ++step) {
                 chain[step == 0 ? "/start" : fmt::format("/{}", step)] = {
                     fmt::format("HTTP/1.1 302 Found\r\nLocation: {}\r\nX-Filler: {}\r\nContent-Length: 0\r\n\r\n",
                                 step == 4 ? "/final" : fmt::format("/{}", step + 1), std::string(LIMIT / 4, '.'))};
             }
             return chain;
         }(),
         tooLarge},
        {"a redirect's head and the reply that pass it together",
         {{"/start",
           {fmt::format("HTTP/1.1 302 Found\r\nLocation: /final\r\nX-Filler: {}\r\n\r\n",
                        std::string(LIMIT / 2, '.'))}},
          {"/final",
           {fmt::format("HTTP/1.1 200 OK\r\nContent-Length: {}\r\n\r\n{}hello", LIMIT / 2,
                        std::string(LIMIT / 2 - 5, '.'))}}},
         tooLarge,
         true},
        {"many head lines",
         {{"/start", {"HTTP/1.1 200 OK\r\n", "X-Filler: " + std::string(100, '.') + "\r\n"}}},
         tooLarge},
        {"long head lines",
         {{"/start", {"HTTP/1.1 200 OK\r\n", "X-Filler: " + std::string(8 * limits::KiB, '.') + "\r\n"}}},
         tooLarge},
        {"early heads without end", {{"/start", {"", "HTTP/1.1 103 Early Hints\r\nLink: </a>\r\n\r\n"}}}, tooLarge},
        {"a coding in a 100 Continue", {{"/start", {"HTTP/1.1 100 Continue\r\n" + gzipLine + "\r\n" + plain}}}, ""},
        {"a coding in an early head", {{"/start", {"HTTP/1.1 103 Early Hints\r\n" + gzipLine + "\r\n" + plain}}}, ""},
        {"a coding in the reply",
         {{"/start", {"HTTP/1.1 200 OK\r\nTransfer-Encoding: gzip, chunked\r\n\r\n" + gzipped}}},
         "It is sent in a transfer coding other than chunked"},
    };

    for (const auto& [name, answers, failure, streamLoads] : cases) {
        for (const bool whole : {true, false}) {
            const RawServer server(answers);
            const auto url = server.url("/start");
            const auto started = std::chrono::steady_clock::now();
            // In the case that sets `streamLoads`, half the limit is in a redirect's head and half
            // in the reply's body. A stream counts just the heads, so it has room; a whole load
            // counts both, and the remaining head lines push it over.
            const bool loads = failure.empty() || (streamLoads && !whole);
            EXPECT_THAT(loadOutcome(harness, url, whole),
                        EndsWith(loads ? "hello" : "!Cannot load " + url + ": " + failure))
                << name << (whole ? ", whole" : ", streamed");
            // Measured in real time, as the server runs on its own threads. A load that merely
            // waited for the server to give up after 20 s would take too long here.
            EXPECT_LT(std::chrono::steady_clock::now() - started, RawServer::MOST_TIME / 2) << name;
        }
    }
}

TEST_F(URLLoaderTest, ARedirectEndsAtItsHeadAndNothingOfItsBodyIsRead) {
    constexpr auto LIMIT = limits::SHORT_REPLY;
    // Left without the blank line that ends a head, so that each case can add its own lines.
    const std::string redirect = "HTTP/1.1 302 Found\r\nLocation: /final\r\n";
    const std::string plain = "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello";
    const std::string gzipped = chunked(compressedZeros(1000, GZIP)) + chunked("");
    const struct {
        std::string name;
        std::map<std::string, RawServer::Answer> answers;
    } cases[] = {
        {"a chunked body that never ends",
         {{"/start", {redirect + "Transfer-Encoding: chunked\r\n\r\n", chunked(std::string(16 * limits::KiB, '.'))}},
          {"/final", {plain}}}},
        {"a body of a huge length",
         {{"/start", {redirect + "Content-Length: 1000000000000\r\n\r\n", std::string(16 * limits::KiB, '.')}},
          {"/final", {plain}}}},
        {"bodies of redirects that pass the limit together",
         [&] {
             std::map<std::string, RawServer::Answer> chain{{"/final", {plain}}};
             constexpr std::array STATUSES{301, 302, 303, 307, 308};
             // Eight redirects are as many as are followed, and each body has half the limit, four
             // times the limit if they were read. The Location is a bare number, which resolves
             // beside `/start`: `1` means `/1`. The sixth step takes the first status again.
             for (std::size_t step = 0; step < 8; ++step) {
                 chain[step == 0 ? "/start" : fmt::format("/{}", step)] = {fmt::format(
                     "HTTP/1.1 {} Moved\r\nLocation: {}\r\nContent-Length: {}\r\n\r\n{}",
                     STATUSES.at(step % STATUSES.size()), step == 7 ? "/final" : fmt::format("{}", step + 1), LIMIT / 2,
                     std::string(LIMIT / 2, '.'))};
             }
             return chain;
         }()},
        {"a body that passes the limit with the reply's",
         {{"/start", {fmt::format("{}Content-Length: {}\r\n\r\n{}", redirect, LIMIT, std::string(LIMIT, '.'))}},
          {"/final", {plain}}}},
        {"a body in a transfer coding",
         {{"/start", {redirect + "Transfer-Encoding: gzip, chunked\r\n\r\n" + gzipped}}, {"/final", {plain}}}},
    };
    for (const auto& [name, answers] : cases) {
        for (const bool whole : {true, false}) {
            const RawServer server(answers);
            EXPECT_EQ(loadOutcome(harness, server.url("/start"), whole), "hello")
                << name << (whole ? ", whole" : ", streamed");
        }
    }

    // Nor does a body that never comes hold the transfer up.
    HttpServer server;
    // The body stops partway, so waiting for the rest would take until the timeout. Less than a
    // second on the harness's clock shows that the redirect is followed without it.
    server.reply("/start", {std::string(1000, '.'), 302, Delivery::StalledHalfway, {{"Location", "/final"}}});
    server.reply("/final", {"hello"});
    for (const bool whole : {true, false}) {
        const auto start = now();
        EXPECT_EQ(loadOutcome(harness, server.url("/start"), whole), "hello");
        EXPECT_LT(now() - start, 1s);
    }
}

TEST_F(URLLoaderTest, AHeadEndsAndAReplyBeginsWhereTheLibraryTakesThem) {
    const std::string gzipped = chunked(compressedZeros(1000, GZIP)) + chunked("");
    const std::string refused = "It is sent in a transfer coding other than chunked";
    const std::string plain = "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello";
    const struct {
        std::string name;
        /// Put before, or after, the line that matters: the transfer coding of a reply, or the "Location" of a
        /// redirect.
        std::string line;
        bool before;
        /// "" when the reply is refused and the redirect followed, as without the line.
        std::string failure{};
    } cases[] = {
        {"no line", "", true},
        {"a space", " \r\n", true},
        {"a tab", "\t\r\n", true},
        {"white space", " \t \r\n", true},
        {"a line that goes on the one before", " x\r\n", true},
        {"a space after", " \r\n", false},
        {"a head line named like a status line", "HTTP/9: x\r\n", true},
        {"a head line named like a status line after", "HTTP/9: x\r\n", false},
        {"a line end with more after it, which ends the head", "\rx\r\n", false},
        // The library refuses a line without a colon that does not go on the one before.
        {"a form feed", "\f\r\n", true, "Weird server reply"},
    };
    const std::string coding = "Transfer-Encoding: gzip, chunked\r\n";
    const std::string location = "Location: /final\r\n";
    // An odd line must not hide the line that matters, on whichever side it stands: the coding
    // still has to be seen and refused, and the Location seen and followed.
    for (const auto& [name, line, before, failure] : cases) {
        // `X-Any` stands first in both heads, so a line that starts with white space has something
        // before it to continue.
        const RawServer server({
            {"/coded",
             {"HTTP/1.1 200 OK\r\nX-Any: 1\r\n" + (before ? line + coding : coding + line) + "\r\n" + gzipped}},
            {"/redirect",
             {"HTTP/1.1 302 Found\r\nX-Any: 1\r\n" + (before ? line + location : location + line) +
              "Content-Length: 0\r\n\r\n"}},
            {"/final", {plain}},
        });
        for (const bool whole : {true, false}) {
            const auto named = name + (whole ? ", whole" : ", streamed");
            const auto coded = server.url("/coded");
            EXPECT_EQ(shortened(loadOutcome(harness, coded, whole)),
                      "!Cannot load " + coded + ": " + (failure.empty() ? refused : failure))
                << named;
            EXPECT_EQ(shortened(loadOutcome(harness, server.url("/redirect"), whole)),
                      failure.empty() ? "hello" : "!Cannot load " + server.url("/redirect") + ": " + failure)
                << named;
        }
    }
}

TEST_F(URLLoaderTest, AStreamInAForeignCodingIsRefusedBeforeTheLibraryUnfoldsIt) {
    constexpr std::size_t GIGABYTE_IN_MIB = 1024;
    const std::string head = "HTTP/1.1 200 OK\r\nX-Any: 1\r\n";
    const std::string coding = "Transfer-Encoding: gzip, chunked\r\n\r\n";
    // The second answer differs from the first by one line of a single space before the coding,
    // which must not delay the refusal.
    const RawServer server({{"/plain", gzippedZeros(head + coding, GIGABYTE_IN_MIB)},
                            {"/spaced", gzippedZeros(head + " \r\n" + coding, GIGABYTE_IN_MIB)}});
    const auto peakOf = [&](const std::string& path) {
        const auto url = server.url(path);
        const auto stream = create<URLStream>();
        std::string failure;
        const auto listener =
            stream->subscribe<ErrorEvent>(ErrorEvent::IO_ERROR, [&](auto& event) { failure = event.text(); });
        const auto peak = heapPeakOf([&] {
            stream->load(URLRequest(url));
            EXPECT_TRUE(harness.runUntil([&] { return !stream->connected(); })) << path;
        });
        EXPECT_EQ(failure, "Cannot load " + url + ": It is sent in a transfer coding other than chunked") << path;
        // Not one byte may be handed on, since the head already settles it.
        EXPECT_EQ(stream->bytesLoaded(), 0) << path;
        return peak;
    };
    // The first transfer starts the library too.
    (void)peakOf("/plain");
    // Compared with the plain case and not with a fixed figure. Unfolding the gigabyte before the
    // refusal would go far beyond twice that.
    EXPECT_LE(peakOf("/spaced"), 2 * peakOf("/plain"));
}

TEST_F(URLLoaderTest, EachLocationIsFollowedAsTheLibraryResolvesItOrFailsForTheHopThatGaveIt) {
    HttpServer elsewhere;
    elsewhere.reply("/page", {"elsewhere"});
    const auto port = elsewhere.url().substr(elsewhere.url().rfind(':') + 1);
    const struct {
        std::string location;
        /// The text loaded, or "!" and how the Location is shown.
        std::string outcome;
    } cases[] = {
        {"page", "hello"},
        {"./page?x=1", "hello"},
        {"../dir/page", "hello"},
        {"/dir/page", "hello"},
        {"//127.0.0.1:" + port + "/page", "elsewhere"},
        {"HTTP://127.0.0.1:" + port + "/page", "elsewhere"},
        {"data:text/plain,hello", "!data:text/plain,hello"},
        {"javascript:alert(1)", "!javascript:alert(1)"},
        {"127.0.0.1:" + port + "/page", "!127.0.0.1:" + port + "/page"},
        {"http://", "!http://"},
        {"file:///etc/hostname", "!file:///etc/hostname"},
        {"ftp://127.0.0.1/page", "!ftp://127.0.0.1/page"},
        {"javascript:\x1B[2J\u0085x?token=1", "!javascript:%1B[2J%C2%85x"},
    };
    for (const auto& [location, outcome] : cases) {
        // Two hops, so the address under test is given by `/dir/hop`. `page` therefore becomes
        // `/dir/page`, and a failure must name this hop as well as `/start`, where the load began.
        const RawServer server({
            {"/start", {"HTTP/1.1 302 Found\r\nLocation: /dir/hop\r\nContent-Length: 0\r\n\r\n"}},
            {"/dir/hop", {fmt::format("HTTP/1.1 302 Found\r\nLocation: {}\r\nContent-Length: 0\r\n\r\n", location)}},
            {"/dir/page", {"HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello"}},
        });
        // A Location that cannot be followed is shown without its query and with control
        // characters escaped: the escape byte as %1B, and U+0085, which is two bytes in UTF-8, as
        // %C2%85.
        const auto expected = outcome.starts_with("!")
                                  ? fmt::format("!Cannot load {}: The redirect from {} to \"{}\" cannot be followed",
                                                server.url("/start"), server.url("/dir/hop"), outcome.substr(1))
                                  : outcome;
        for (const bool whole : {true, false}) {
            EXPECT_EQ(loadOutcome(harness, server.url("/start"), whole), expected) << location;
        }
    }
}

TEST_F(URLLoaderTest, EveryByteOfEveryHopIsASignOfLife) {
    HttpServer server;
    server.reply("/late", {"", 302, Delivery::Stalled, {{"Location", "/trickle"}}});
    server.reply("/trickle", {"abc", 200, Delivery::Trickled});
    server.reply("/later", {"", 302, Delivery::Stalled, {{"Location", "/late-page"}}});
    server.reply("/late-page", {"abc", 200, Delivery::Stalled});
    for (const auto* path : {"/late", "/later"}) {
        // Each head and each byte comes 20 s after the one before.
        const auto loader = create<URLLoader>(limits::DATA_REPLY);
        std::string outcome;
        const auto listeners = {
            loader->subscribe<ErrorEvent>(ErrorEvent::IO_ERROR, [&](auto& event) { outcome = "!" + event.text(); }),
            loader->subscribe(Event::COMPLETE, [&](Event&) { outcome = loader->text(); })};
        loader->load(URLRequest(server.url(path)));
        // Each round lets 20 s pass in silence before the server may send its next part, and the
        // two minutes leave room for six rounds. Silence is counted anew from each part, so the
        // long total must not end the load.
        for (const auto end = now() + 2min; loader->connected() && now() < end; server.release()) {
            harness.runFor(20s);
        }
        EXPECT_EQ(outcome, "abc") << path;
    }
}

TEST_F(URLLoaderTest, ASlowServerCostsNoVirtualTime) {
    HttpServer server;
    server.handle("/slow", [](const HttpRequest&) {
        // Sleeps for real, in the server. The harness's clock must not run on while a reply is
        // awaited, or a slow machine could set off the timeouts under test.
        std::this_thread::sleep_for(200ms);
        return HttpReply{"late"};
    });
    EXPECT_EQ(outcomeOf(server.url("/slow")), "200 late");
    EXPECT_LT(now(), 100ms);
}

TEST_F(URLLoaderTest, AStreamWaitsForItsReaderInBoundedMemory) {
    std::string content;
    // Numbers written one after another, so a piece that is lost, doubled or out of place changes
    // the text.
    for (int number = 0; content.size() < 6'000'000; ++number) {
        content += std::to_string(number);
    }
    HttpServer server;
    server.reply("/big", {content});
    writeFile(harness.appFolder() / "big", content);

    for (const auto& url : {server.url("/big"), std::string("big")}) {
        const auto stream = create<URLStream>();
        stream->load(URLRequest(url));
        // Nobody reads for longer than the timeout. The stream may hold just a part of the 6 MB by
        // then, and a pause that the reader causes must not count as the server's silence.
        harness.runFor(Network::TIMEOUT + 1s);
        EXPECT_THAT(stream->bytesAvailable(), AllOf(Gt(0U), Lt(2'500'000U)));
        EXPECT_EQ(stream->bytesTotal(), content.size());

        std::string received;
        // Reading starts here. Each read makes room, which lets the rest come until the stream has
        // ended.
        const auto listener =
            stream->subscribe(ProgressEvent::PROGRESS, [&](Event&) { received += asText(stream->readBytes()); });
        ASSERT_TRUE(harness.runUntil([&] { return !stream->connected(); }));
        // Compared inside the check, so that a failure does not print both texts of 6 MB.
        EXPECT_TRUE(received == content) << url;
    }
}

} // namespace
} // namespace zorbel::test
