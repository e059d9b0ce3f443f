/*
 * Serves scripted replies on loopback and keeps a table of the client ports it holds back on
 * purpose. A request is recorded and its handler looked up under the shared lock, the handler runs
 * without the lock, and the delivery kind then decides how the body is sent. Stalled replies sleep
 * until a release takes their server's ports out of the table. The port check reads the same
 * table, which tells a deliberate wait from slow work.
 */
#include "support/HttpServer.h"

#include <httplib.h>

namespace zorbel::test {
namespace {

using Delivery = HttpReply::Delivery;

constexpr const char* LOOPBACK = "127.0.0.1";
constexpr const char* CONTENT_TYPE = "application/octet-stream";
constexpr std::size_t ENDLESS_LIMIT = std::size_t{1} << 30U;
constexpr std::size_t CHUNK = 16'384;

/// One lock for all servers, since the harness asks across them.
std::mutex mutex;
std::condition_variable released;
// From the client's port to the server that stalls it. The pointer is only compared, so that a
// release frees the ports of its own server and no others.
std::map<int, const void*> stalledPorts;

std::string urlOf(int port, std::string_view path) {
    return std::string("http://") + LOOPBACK + ":" + std::to_string(port) + std::string(path);
}

/// A thread for each connection, so that stalled ones never starve the others.
class Threads final : public httplib::TaskQueue {
public:
    void enqueue(std::function<void()> task) override { _threads.emplace_back(std::move(task)); }
    // Destroying a jthread joins it, so this returns when every connection has ended. Stalled
    // replies must be released before, or it would wait for them without end.
    void shutdown() override { _threads.clear(); }

private:
    std::vector<std::jthread> _threads;
};

} // namespace

// Its address marks its entries in the table of stalled ports, so it must not move; HttpServer
// keeps it behind a pointer. Handlers and requests are shared with the connection threads and need
// the lock.
class HttpServer::State {
public:
    State() {
        const auto answer = [this](const httplib::Request& in, httplib::Response& out) { respond(in, out); };
        _server.new_task_queue = [] { return new Threads; };
        // One request for each connection, so that a client port stands for a single transfer in
        // the table.
        _server.set_keep_alive_max_count(1).set_read_timeout(60).set_write_timeout(60);
        _server.Get(".*", answer).Post(".*", answer);
        port = _server.bind_to_any_port(LOOPBACK);
        _listener = std::jthread([this] { _server.listen_after_bind(); });
        // Waits until the listener runs, so that neither a first request nor an early stop comes
        // too soon. A failed bind gives no positive port and skips the wait.
        while (port > 0 && !_server.is_running()) {
            std::this_thread::yield();
        }
    }

    ~State() {
        // Set before the release: a reply already stalling is woken by it, and one that reaches
        // stall later sees the flag and does not wait. The other order could leave a thread asleep
        // and the shutdown hanging.
        _closing = true;
        release();
        _server.stop();
        _listener.join();
    }

    void release() {
        const std::lock_guard lock(mutex);
        std::erase_if(stalledPorts, [this](const auto& entry) { return entry.second == this; });
        released.notify_all();
    }

    int port = 0;
    std::map<std::string, Handler> handlers;
    std::vector<HttpRequest> requests;

private:
    HttpReply replyTo(const httplib::Request& in) {
        const HttpRequest request{in.method, in.path,
                                  in.target, in.get_header_value("Content-Type"),
                                  in.body,   {in.params.begin(), in.params.end()}};
        std::unique_lock lock(mutex);
        requests.push_back(request);
        // A copy, so that the handler can be replaced while this one runs. An unknown path gets an
        // empty handler here, which becomes the 404 below.
        const auto handler = handlers[in.path];
        // The handler runs unlocked, so it may call this server's methods, which take the same
        // lock, and does not hold up other connections.
        lock.unlock();
        return handler ? handler(request) : HttpReply{.status = 404};
    }

    void respond(const httplib::Request& in, httplib::Response& out) {
        const auto reply = replyTo(in);
        out.status = reply.status;
        for (const auto& [name, value] : reply.headers) {
            out.set_header(name, value);
        }
        if (reply.delivery == Delivery::Stalled) {
            stall(in.remote_port);
        }
        if (reply.delivery == Delivery::Whole || reply.delivery == Delivery::Stalled) {
            out.set_content(reply.body, CONTENT_TYPE);
            return;
        }
        if (reply.delivery == Delivery::Endless) {
            // The provider runs after this function has returned, so it keeps its own copy of the
            // body. An empty body returns false and ends the transfer, as it could never make
            // progress.
            out.set_chunked_content_provider(CONTENT_TYPE, [body = reply.body](size_t sent, httplib::DataSink& sink) {
                if (sent >= ENDLESS_LIMIT) {
                    sink.done();
                    return true;
                }
                return !body.empty() && sink.write(body.data(), body.size());
            });
            return;
        }
        if (reply.delivery == Delivery::Chunked) {
            out.set_chunked_content_provider(CONTENT_TYPE, [body = reply.body](size_t sent, httplib::DataSink& sink) {
                if (sent == body.size()) {
                    sink.done();
                    return true;
                }
                // A body of 40,000 bytes goes out as 16,384, 16,384 and 7,232.
                return sink.write(body.data() + sent, std::min(CHUNK, body.size() - sent));
            });
            return;
        }
        const auto sendPiece = [this, reply, client = in.remote_port](size_t sent, size_t left,
                                                                      httplib::DataSink& sink) {
            const bool trickles = reply.delivery == Delivery::Trickled;
            if (sent > 0 && reply.delivery == Delivery::CutShort) {
                return false;
            }
            if (sent > 0 || trickles) {
                stall(client);
            }
            // For a body of 5 bytes the first piece is 3. CutShort then gives up with 2 of the
            // announced bytes unsent, and StalledHalfway sends those 2 after a release. Trickled
            // stalls before each byte, the first one too.
            return sink.write(reply.body.data() + sent, trickles ? 1 : sent > 0 ? left : (left + 1) / 2);
        };
        out.set_content_provider(reply.body.size(), CONTENT_TYPE, sendPiece);
    }

    void stall(int clientPort) {
        std::unique_lock lock(mutex);
        if (!_closing) {
            stalledPorts[clientPort] = this;
            // Waits for its own port to leave the table, since a release wakes the stalled replies
            // of every server.
            released.wait(lock, [&] { return !stalledPorts.contains(clientPort); });
        }
    }

    std::atomic<bool> _closing = false;
    httplib::Server _server;
    std::jthread _listener;
};

HttpServer::HttpServer() : _state(std::make_unique<State>()) {}

HttpServer::~HttpServer() = default;

std::string HttpServer::url(std::string_view path) const {
    return urlOf(_state->port, path);
}

std::string HttpServer::refusedUrl(std::string_view path) {
    // A socket that is bound but never listens keeps the port from everybody else.
    static const int port = [] {
        sockaddr_in address{.sin_family = AF_INET, .sin_addr = {htonl(INADDR_LOOPBACK)}};
        socklen_t size = sizeof address;
        auto* const generic = reinterpret_cast<sockaddr*>(&address);
        const int holder = socket(AF_INET, SOCK_STREAM, 0);
        // The address asks for port 0, so the system picks a free one, and getsockname writes the
        // choice back in network byte order.
        if (bind(holder, generic, size) != 0 || getsockname(holder, generic, &size) != 0) {
            throw std::runtime_error("No port is free on loopback");
        }
        return ntohs(address.sin_port);
    }();
    return urlOf(port, path);
}

void HttpServer::reply(const std::string& path, HttpReply reply) {
    handle(path, [reply = std::move(reply)](const HttpRequest&) { return reply; });
}

void HttpServer::handle(const std::string& path, Handler handler) {
    const std::lock_guard lock(mutex);
    _state->handlers[path] = std::move(handler);
}

void HttpServer::release() {
    _state->release();
}

std::vector<HttpRequest> HttpServer::requests() const {
    const std::lock_guard lock(mutex);
    return _state->requests;
}

bool HttpServer::isStalling(int clientPort) {
    const std::lock_guard lock(mutex);
    return stalledPorts.contains(clientPort);
}

} // namespace zorbel::test
