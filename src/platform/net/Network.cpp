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
constexpr int MAX_REDIRECTS = 8;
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
    CURL_FUNCTION(free);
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
    CURL_FUNCTION(url);
    CURL_FUNCTION(url_cleanup);
    CURL_FUNCTION(url_get);
    CURL_FUNCTION(url_set);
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

/// The address that a redirect's "Location" names, as the library would follow it; empty when it names none.
std::string resolveLocation(const char* base, const std::string& location) {
    const std::unique_ptr<CURLU, decltype(Curl::url_cleanup)> address(curl().url(), curl().url_cleanup);
    char* resolved = nullptr;
    if (!address || curl().url_set(address.get(), CURLUPART_URL, base, 0) != CURLUE_OK ||
        curl().url_set(address.get(), CURLUPART_URL, location.c_str(), CURLU_URLENCODE | CURLU_ALLOW_SPACE) !=
            CURLUE_OK ||
        curl().url_get(address.get(), CURLUPART_URL, &resolved, 0) != CURLUE_OK) {
        return {};
    }
    const std::unique_ptr<char, decltype(Curl::free)> owned(resolved, curl().free);
    return owned.get();
}

/// Whether a line of a reply's head ends it, as the library reads it: a line that begins with a line end, whatever
/// follows. A line of white space is a line of the head.
bool endsHead(std::string_view line) {
    return line.starts_with('\r') || line.starts_with('\n');
}

/// Whether a redirect may lead to the address, which the library has resolved: over the `PROTOCOLS` alone.
bool isFollowable(std::string_view address) {
    return address.starts_with("http://") || address.starts_with("https://");
}

/// An address without its query, which is no matter for an error message, and with every control character
/// percent-encoded, fit to be shown on one line.
std::string shownAddress(std::string_view address) {
    std::string shown;
    for (const char32_t codePoint : toCodePoints(shortened(address.substr(0, address.find('?'))))) {
        const bool control = codePoint < 0x20 || (codePoint >= 0x7F && codePoint < 0xA0);
        for (const char byte : fromCodePoints({&codePoint, 1})) {
            shown += control ? fmt::format("%{:02X}", static_cast<unsigned char>(byte)) : std::string(1, byte);
        }
    }
    return shown;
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
          _headRoom(std::min(limit, limits::REPLY_HEADS)), _followsRedirects(request.followsRedirects),
          _timeLimit(request.timeLimit) {
        set(CURLOPT_URL, replaceAll(request.url, " ", "%20").c_str());
        // Every hop too, as redirects are followed here rather than by the library, which would read each one's body.
        set(CURLOPT_PROTOCOLS_STR, PROTOCOLS);
        set(CURLOPT_FOLLOWLOCATION, 0L);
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
        // Only the reply whose body is read has a size that tells anything: a redirect's is never taken.
        _state.bytesTotal =
            _reading ? static_cast<double>(std::max(info<curl_off_t>(CURLINFO_CONTENT_LENGTH_DOWNLOAD_T), {})) : 0;
        auto state = _state;
        state.finished = state.finished && (state.error || _unread.empty());
        return state;
    }

    [[nodiscard]] bool is(const CURL* easy) const { return easy == _easy.get(); }
    [[nodiscard]] bool isWaiting() const { return !_state.finished && !_paused; }
    [[nodiscard]] int localPort() const { return static_cast<int>(info<long>(CURLINFO_LOCAL_PORT)); }

    void finish(CURLcode result) {
        const auto status = static_cast<int>(info<long>(CURLINFO_RESPONSE_CODE));
        const bool follows = !_refusal && _redirect && _followsRedirects && _hops < MAX_REDIRECTS;
        if (follows && isFollowable(*_redirect)) {
            followRedirect();
            return;
        }
        _state.finished = true;
        if (_refusal) {
            _state.error = _refusal;
        } else if (follows) {
            _state.error = fmt::format("Cannot load {}: The redirect from {} to \"{}\" cannot be followed", _address,
                                       shownAddress(info<char*>(CURLINFO_EFFECTIVE_URL)), shownAddress(*_location));
        } else if (_redirect && !_followsRedirects) {
            // It is an answer, and no delivery: the status that came first decides.
            _state.httpStatus = status;
            _state.error =
                fmt::format("Cannot load {}: HTTP status {}, a redirect, which it does not follow", _address, status);
        } else if (_redirect) {
            _state.error = fmt::format("Cannot load {}: It is redirected more than {} times", _address, MAX_REDIRECTS);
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
    /// its head. A redirect ends its hop at the end of its head: nothing of its body is ever needed. A head begins with
    /// its status line and ends where the library ends it, and only then can another reply begin.
    static std::size_t readHeader(char* data, std::size_t /*one*/, std::size_t size, void* context) {
        auto& self = *static_cast<Exchange*>(context);
        const std::string_view line(data, size);
        self._taken += size;
        if (!self._reading && !std::exchange(self._inHead, true) && !self.startReply()) {
            return self.refuse("It is too large");
        }
        if (size > self._headRoom) {
            return self.refuse("It is too large");
        }
        self._headRoom -= size;
        self._head += size;
        self._foreignCoding = self._foreignCoding || hasForeignCoding(line);
        if (const auto location = valueOf(line, "location:"); location && !location->empty() && !self._location) {
            self._location = std::string(*location);
        }
        // Past the head that it ends come only the body and its trailer.
        if (self._reading || !endsHead(line)) {
            return size;
        }
        self._inHead = false;
        const auto status = self.info<long>(CURLINFO_RESPONSE_CODE);
        if (status / 100 == 3 && self._location) {
            self._redirect = resolveLocation(self.info<char*>(CURLINFO_EFFECTIVE_URL), *self._location);
            return 0;
        }
        // After a "100 Continue", or a proxy's answer to the tunnel, which has no status of the reply, comes a head.
        self._reading = status >= 200;
        return self._reading && self._foreignCoding ? self.refuseCoding() : size;
    }

    /// The reply before was not the one whose body is read: its head is spent for good, of the load's limit too. Says
    /// whether it fitted.
    bool startReply() {
        const auto spent = std::exchange(_head, 0);
        const bool fits = spent <= _room;
        _room -= std::min(_room, spent);
        _reading = false;
        _foreignCoding = false;
        _location.reset();
        return fits;
    }

    /// The next hop goes to the address that the redirect names, as a GET without the body, and what the hops before
    /// took stays spent.
    void followRedirect() {
        const auto next = std::exchange(_redirect, std::nullopt).value_or("");
        ++_hops;
        _uploaded += static_cast<std::size_t>(info<curl_off_t>(CURLINFO_SIZE_UPLOAD_T));
        curl().multi_remove_handle(_network->_multi, _easy.get());
        set(CURLOPT_URL, next.c_str());
        set(CURLOPT_HTTPGET, 1L);
        set(CURLOPT_HTTPHEADER, static_cast<curl_slist*>(nullptr));
        curl().multi_add_handle(_network->_multi, _easy.get());
    }

    std::size_t refuseCoding() { return refuse("It is sent in a transfer coding other than chunked"); }

    /// A reply past its limit ends here and now: paused, the library would go on taking bytes in for it. Only the
    /// reply whose body is read comes here, and one in a foreign coding is refused here too, whatever its head said.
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
        self._taken += size;
        self._unread.insert(self._unread.end(), data, data + size);
        return size;
    }

    void watchTheClock() {
        const auto moved = _taken + _uploaded + static_cast<std::size_t>(info<curl_off_t>(CURLINFO_SIZE_UPLOAD_T));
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
    /// How many more bytes the heads of all hops may have.
    std::size_t _headRoom;
    /// Of the reply now: the size of its head, whether the head has begun and not yet ended, whether its body is read,
    /// which makes it the last, and what its head says.
    std::size_t _head = 0;
    bool _inHead = false;
    bool _reading = false;
    bool _foreignCoding = false;
    std::optional<std::string> _location;
    /// Where the redirect that ended the hop now leads, until the next hop begins.
    std::optional<std::string> _redirect;
    bool _followsRedirects;
    int _hops = 0;
    std::optional<std::string> _refusal;
    State _state;
    Bytes _unread;
    bool _paused = false;
    /// Every byte that the hops took, their heads included, and what the hops before this one sent: each is a sign
    /// of life.
    std::size_t _taken = 0;
    std::size_t _uploaded = 0;
    std::size_t _bytesMoved = 0;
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
        if (message->msg != CURLMSG_DONE) {
            continue;
        }
        // The message is gone once a redirect's next hop takes the handle again.
        const auto* const easy = message->easy_handle;
        const auto result = message->data.result;
        for (auto* const exchange : _exchanges) {
            if (exchange->is(easy)) {
                exchange->finish(result);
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
