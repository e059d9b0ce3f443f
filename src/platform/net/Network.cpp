#include "platform/net/Network.h"

#include "platform/core/Limits.h"
#include "platform/core/Text.h"

#include <algorithm>
#include <cstdlib>
#include <curl/curl.h>
#include <dlfcn.h>
#include <fmt/core.h>

namespace zorbel::platform {
namespace {

constexpr std::size_t UNREAD_LIMIT = std::size_t{1} << 20U;
constexpr long RECEIVE_BUFFER = 128L << 10U;
constexpr long MAX_REDIRECTS = 8;
constexpr const char* PROTOCOLS = "http,https";

/// The library is opened by the first request. Linked, it and the two dozen others that it needs would be
/// loaded before the first picture.
struct Curl {
    void* library = dlopen("libcurl.so.4", RTLD_LAZY);

    template <class Function>
    [[nodiscard]] Function find(const char* name) const {
        void* const address = library ? dlsym(library, name) : nullptr;
        return address ? reinterpret_cast<Function>(address) : throw Error("The HTTP library is not installed");
    }

// NOLINTNEXTLINE(bugprone-macro-parentheses): the argument is the name of the member that is declared
#define CURL_FUNCTION(name) decltype(&curl_##name) name = find<decltype(&curl_##name)>("curl_" #name)
    CURL_FUNCTION(easy_cleanup);
    CURL_FUNCTION(easy_getinfo);
    CURL_FUNCTION(easy_init);
    CURL_FUNCTION(easy_pause);
    CURL_FUNCTION(easy_setopt);
    CURL_FUNCTION(easy_strerror);
    CURL_FUNCTION(global_init);
    CURL_FUNCTION(multi_add_handle);
    CURL_FUNCTION(multi_cleanup);
    CURL_FUNCTION(multi_info_read);
    CURL_FUNCTION(multi_init);
    CURL_FUNCTION(multi_perform);
    CURL_FUNCTION(multi_poll);
    CURL_FUNCTION(multi_remove_handle);
    CURL_FUNCTION(slist_append);
    CURL_FUNCTION(slist_free_all);
#undef CURL_FUNCTION
};

const Curl& curl() {
    static const Curl functions;
    return functions;
}

/// The value of a line of a reply's head, when the line has the name, which is given in lower case with its colon.
std::optional<std::string_view> valueOf(std::string_view line, std::string_view name) {
    if (toLowerCase(line.substr(0, name.size())) != name) {
        return std::nullopt;
    }
    return trim(line.substr(name.size()));
}

/// Whether a line of a reply's head names a transfer coding other than chunked. The library would undo any such
/// coding of the body that it hands over into buffers of its own, where a reply of a few kilobytes can unfold to a
/// thousand times its size beyond any limit of ours; chunked changes no size.
bool hasForeignCoding(std::string_view line) {
    const auto codings = valueOf(line, "transfer-encoding:");
    return codings && std::ranges::any_of(split(*codings, ","), [](const std::string& coding) {
               return !trim(coding).empty() && toLowerCase(trim(coding)) != "chunked";
           });
}

std::string hostsWithoutProxy() {
    const char* const lower = std::getenv("no_proxy");
    const char* const given = lower ? lower : std::getenv("NO_PROXY");
    return given ? given : "localhost,127.0.0.1,::1";
}

} // namespace

/// One request and its reply.
class Network::Exchange final : public Source {
public:
    Exchange(Ref<Network> network, const URLRequest& request, std::size_t limit)
        : _network(std::move(network)), _address(request.url.substr(0, request.url.find('?'))), _room(limit),
          _headRoom(std::min(limit, limits::REPLY_HEADS)), _timeLimit(request.timeLimit) {
        set(CURLOPT_URL, replaceAll(request.url, " ", "%20").c_str());
        set(CURLOPT_PROTOCOLS_STR, PROTOCOLS);
        set(CURLOPT_REDIR_PROTOCOLS_STR, PROTOCOLS);
        set(CURLOPT_FOLLOWLOCATION, 1L);
        set(CURLOPT_MAXREDIRS, MAX_REDIRECTS);
        set(CURLOPT_NOPROXY, hostsWithoutProxy().c_str());
        set(CURLOPT_FAILONERROR, 1L);
        set(CURLOPT_FORBID_REUSE, 1L); // requests are rare
        set(CURLOPT_NOSIGNAL, 1L);
        set(CURLOPT_QUICK_EXIT, 1L); // or cancelling would wait for a name look-up that hangs
        set(CURLOPT_BUFFERSIZE, RECEIVE_BUFFER);
        set(CURLOPT_HEADERFUNCTION, &Exchange::readHeader);
        set(CURLOPT_HEADERDATA, this);
        set(CURLOPT_WRITEFUNCTION, &Exchange::receive);
        set(CURLOPT_WRITEDATA, this);
        set(CURLOPT_NOPROGRESS, 0L);
        set(CURLOPT_XFERINFOFUNCTION, &Exchange::watchProgress);
        set(CURLOPT_XFERINFODATA, this);
        if (request.method == URLRequest::Method::Post) {
            setBody(request);
        }
        curl().multi_add_handle(_network->_multi, _easy.get());
        _network->_exchanges.push_back(this);
    }

    ~Exchange() override {
        curl().multi_remove_handle(_network->_multi, _easy.get());
        std::erase(_network->_exchanges, this);
    }

    State pull(Bytes& into, std::size_t room) override {
        if (room > 0) {
            into.insert(into.end(), _unread.begin(), _unread.end());
            _unread.clear();
        }
        watchTheClock();
        if (room > 0 && std::exchange(_paused, false)) {
            curl().easy_pause(_easy.get(), CURLPAUSE_CONT);
        }
        _state.bytesTotal = static_cast<double>(std::max(info<curl_off_t>(CURLINFO_CONTENT_LENGTH_DOWNLOAD_T), {}));
        auto state = _state;
        state.finished = state.finished && (state.error || _unread.empty());
        return state;
    }

    [[nodiscard]] bool is(const CURL* easy) const { return easy == _easy.get(); }
    [[nodiscard]] bool isWaiting() const { return !_state.finished && !_paused; }
    [[nodiscard]] int localPort() const { return static_cast<int>(info<long>(CURLINFO_LOCAL_PORT)); }

    void finish(CURLcode result) {
        const auto status = static_cast<int>(info<long>(CURLINFO_RESPONSE_CODE));
        _state.finished = true;
        if (_refusal) {
            _state.error = _refusal;
        } else if (result == CURLE_OK) {
            _state.opened = true;
            _state.httpStatus = status;
        } else if (result == CURLE_HTTP_RETURNED_ERROR) {
            _state.httpStatus = status;
            _state.error = fmt::format("Cannot load {}: HTTP status {}", _address, status);
        } else {
            _state.error = fmt::format("Cannot load {}: {}", _address, curl().easy_strerror(result));
        }
    }

private:
    template <class T>
    void set(CURLoption option, T value) {
        curl().easy_setopt(_easy.get(), option, value);
    }

    template <class T>
    [[nodiscard]] T info(CURLINFO what) const {
        T value{};
        curl().easy_getinfo(_easy.get(), what, &value);
        return value;
    }

    void setBody(const URLRequest& request) {
        set(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
        set(CURLOPT_COPYPOSTFIELDS, request.body.empty() ? "" : asText(request.body).data());
        _headers.reset(curl().slist_append(nullptr, ("Content-Type: " + request.contentType).c_str()));
        curl().slist_append(_headers.get(), "Expect:");
        set(CURLOPT_HTTPHEADER, _headers.get());
    }

    /// Ends the transfer with the reason, from a callback of the library.
    std::size_t refuse(std::string_view reason) {
        _refusal = fmt::format("Cannot load {}: {}", _address, reason);
        return CURL_WRITEFUNC_ERROR;
    }

    /// Every reply's head counts against the room for heads: a "100 Continue" or a redirect comes before the reply
    /// whose body is read, and each has a head of its own. Only that reply's coding matters, and it is refused from
    /// its head.
    static std::size_t readHeader(char* data, std::size_t /*one*/, std::size_t size, void* context) {
        auto& self = *static_cast<Exchange*>(context);
        const std::string_view line(data, size);
        if (line.starts_with("HTTP/") && !self.startReply()) {
            return self.refuse("It is too large");
        }
        if (size > self._headRoom - self._thrownAway) {
            return self.refuse("It is too large");
        }
        self._headRoom -= size;
        self._head += size;
        self._foreignCoding = self._foreignCoding || hasForeignCoding(line);
        self._hasLocation = self._hasLocation || !valueOf(line, "location:").value_or("").empty();
        const auto status = self.info<long>(CURLINFO_RESPONSE_CODE);
        // A redirect's coding is the library's own affair: it throws the body away without undoing it.
        const bool isRead = status / 100 != 1 && !(status / 100 == 3 && self._hasLocation);
        return trim(line).empty() && !self._reading && isRead && self._foreignCoding ? self.refuseCoding() : size;
    }

    /// The library reads the body of a redirect that it follows and throws it away, which only its count of the
    /// reply's bytes shows. That count starts again with each request, and is reported as each read ends, so the last
    /// count of one reply is seen before the next begins.
    static int watchProgress(void* context, curl_off_t /*total*/, curl_off_t received, curl_off_t /*totalSent*/,
                             curl_off_t /*sent*/) {
        auto& self = *static_cast<Exchange*>(context);
        if (self._reading) {
            return 0;
        }
        const auto thrownAway = static_cast<std::size_t>(std::max(received, curl_off_t{}));
        const bool fits = thrownAway >= self._thrownAway || self.startReply();
        self._thrownAway = thrownAway;
        if (!fits || thrownAway > self._headRoom || self._head + thrownAway > self._room) {
            self.refuse("It is too large");
            return 1;
        }
        return 0;
    }

    /// The reply before was not the one whose body is read: its head and the body thrown away are spent for good, of
    /// the room for heads and of the load's limit too. Says whether they fitted.
    bool startReply() {
        const auto thrownAway = std::exchange(_thrownAway, 0);
        const auto spent = std::exchange(_head, 0) + thrownAway;
        _headRoom -= std::min(_headRoom, thrownAway);
        const bool fits = spent <= _room;
        _room -= std::min(_room, spent);
        _reading = false;
        _foreignCoding = false;
        _hasLocation = false;
        return fits;
    }

    std::size_t refuseCoding() { return refuse("It is sent in a transfer coding other than chunked"); }

    /// A reply past its limit ends here and now: paused, the library would go on taking bytes in for it. Only the
    /// reply whose body is read comes here: one that was taken for a redirect by its head is refused for its coding
    /// here, before the library has undone more than a piece of it.
    static std::size_t receive(char* data, std::size_t /*one*/, std::size_t size, void* context) {
        auto& self = *static_cast<Exchange*>(context);
        if (self._foreignCoding) {
            return self.refuseCoding();
        }
        self._reading = true;
        self._state.opened = true;
        if (size > self._room) {
            return self.refuse("It is too large");
        }
        if (self._unread.size() >= UNREAD_LIMIT) {
            self._paused = true;
            return CURL_WRITEFUNC_PAUSE;
        }
        self._room -= size;
        self._unread.insert(self._unread.end(), data, data + size);
        return size;
    }

    void watchTheClock() {
        const auto moved = info<curl_off_t>(CURLINFO_SIZE_DOWNLOAD_T) + info<curl_off_t>(CURLINFO_SIZE_UPLOAD_T);
        if (std::exchange(_bytesMoved, moved) != moved || !isWaiting()) {
            _lastMove = now();
        } else if (now() - _lastMove >= TIMEOUT) {
            finish(CURLE_OPERATION_TIMEDOUT);
        }
        if (!_state.finished && _timeLimit && now() - _started >= *_timeLimit) {
            _state.finished = true;
            _state.error = fmt::format("Cannot load {}: It has not ended within {} s", _address,
                                       std::chrono::duration_cast<std::chrono::seconds>(*_timeLimit).count());
        }
    }

    Ref<Network> _network;
    /// Without the query, which is no matter for an error message.
    std::string _address;
    std::unique_ptr<curl_slist, decltype(Curl::slist_free_all)> _headers{nullptr, curl().slist_free_all};
    std::unique_ptr<CURL, decltype(Curl::easy_cleanup)> _easy{curl().easy_init(), curl().easy_cleanup};
    /// How many more bytes the body that is read may have, after what the replies before it took.
    std::size_t _room;
    /// How many more bytes the heads and the redirects' bodies may have, with what is thrown away of the reply now.
    std::size_t _headRoom;
    /// Of the reply now: the size of its head and of what is thrown away of its body, whether its body is handed over,
    /// which makes it the last, and what its head says.
    std::size_t _head = 0;
    std::size_t _thrownAway = 0;
    bool _reading = false;
    bool _foreignCoding = false;
    bool _hasLocation = false;
    std::optional<std::string> _refusal;
    State _state;
    Bytes _unread;
    bool _paused = false;
    curl_off_t _bytesMoved = 0;
    Milliseconds _started = now();
    Milliseconds _lastMove = _started;
    std::optional<Milliseconds> _timeLimit;
};

Network::Network(SingletonKey<Network> /*key*/) {
    static const bool started = curl().global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    _multi = started ? curl().multi_init() : nullptr;
    if (!_multi) {
        throw Error("The HTTP library cannot be started");
    }
}

Network::~Network() {
    curl().multi_cleanup(_multi);
}

void Network::onCreate() {
    Runtime::current().attach(refTo(this));
}

Ref<Source> Network::open(const URLRequest& request, std::size_t limit) {
    return create<Exchange>(refTo(this), request, limit);
}

void Network::poll() {
    if (_exchanges.empty()) {
        return;
    }
    int count = 0;
    curl().multi_perform(_multi, &count);
    while (const auto* const message = curl().multi_info_read(_multi, &count)) {
        for (auto* const exchange : _exchanges) {
            if (message->msg == CURLMSG_DONE && exchange->is(message->easy_handle)) {
                exchange->finish(message->data.result);
            }
        }
    }
}

std::vector<int> Network::waitingPorts() const {
    std::vector<int> ports;
    for (const auto* const exchange : _exchanges) {
        if (exchange->isWaiting()) {
            ports.push_back(exchange->localPort());
        }
    }
    return ports;
}

void Network::wait(Milliseconds limit) {
    curl().multi_poll(_multi, nullptr, 0, static_cast<int>(limit.count()), nullptr);
    poll();
}

} // namespace zorbel::platform
