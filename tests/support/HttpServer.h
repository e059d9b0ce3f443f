// A real HTTP server on loopback, which can also misbehave.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace zorbel::test {

struct HttpRequest {
    std::string method;
    std::string path;
    /// The path with its query, as it was sent.
    std::string target;
    std::string contentType;
    std::string body;
    /// The fields of the query and of a form, decoded.
    std::map<std::string, std::string> fields;
};

struct HttpReply {
    enum class Delivery {
        Whole,
        /// Half of the body, and then the connection is closed.
        CutShort,
        /// Nothing until `release`.
        Stalled,
        /// Half of the body, and the rest on `release`.
        StalledHalfway,
        /// One byte of the body on each `release`.
        Trickled,
        /// The body again and again, with no length, until the client hangs up (or a gigabyte has gone).
        Endless,
        /// The body once, in pieces of the chunked transfer coding.
        Chunked
    };

    std::string body;
    int status = 200;
    Delivery delivery = Delivery::Whole;
    /// Sent as they stand, before those that the delivery needs.
    std::vector<std::pair<std::string, std::string>> headers{};
};

/// The harness holds its clock while this server works on a request, however slow the machine is, and lets it run
/// while the server stalls one. A path without a reply is a 404.
class HttpServer {
public:
    /// Runs on a thread of the server.
    using Handler = std::function<HttpReply(const HttpRequest&)>;

    HttpServer();
    ~HttpServer();

    /// "http://127.0.0.1:<port>" and the path.
    [[nodiscard]] std::string url(std::string_view path = {}) const;
    /// The same for a port that refuses every connection.
    [[nodiscard]] static std::string refusedUrl(std::string_view path = {});

    /// Sets, or replaces, the answer to every GET and POST of the path.
    void reply(const std::string& path, HttpReply reply);
    void handle(const std::string& path, Handler handler);
    /// Lets the replies that are stalled now go on.
    void release();

    [[nodiscard]] std::vector<HttpRequest> requests() const;

    /// Whether any server is stalling the connection from that port.
    [[nodiscard]] static bool isStalling(int clientPort);

private:
    class State;
    std::unique_ptr<State> _state;
};

} // namespace zorbel::test
