/*
 * Loads a local file or an HTTP reply into a buffer, step by step, and reports it through events.
 * load() picks a source by the address and schedules step(), which pulls bytes, sends what is due
 * and schedules itself again until the source has finished. Any listener may close or reload the
 * transfer in the middle of a step, so the source doubles as the mark of the current load: once it
 * is gone, the step stops. The helpers here build and encode requests.
 */
#include "platform/net/URLLoader.h"

#include "platform/core/Text.h"
#include "platform/net/Network.h"
#include "platform/storage/Descriptor.h"
#include "platform/storage/FileSystem.h"

#include <fmt/core.h>
#include <glib.h>
#include <limits>

namespace zorbel::platform {
namespace {

using GlibText = std::unique_ptr<char, decltype(&g_free)>;

/// Text with a stray "%" is taken as it stands.
std::string decodePath(const std::string& path) {
    const GlibText decoded(g_uri_unescape_string(path.c_str(), nullptr), g_free);
    // GLib gives null for a malformed escape and for "%00". A raw NUL would cut the text short at
    // c_str(), so such a path is returned whole too.
    return decoded && path.find('\0') == std::string::npos ? decoded.get() : path;
}

File resolveLocalUrl(const std::string& url) {
    // The query is cut off before decoding, so an escaped "%3F" stays part of the file name.
    const auto path = decodePath(url.substr(0, url.find('?')));
    const auto& folders = Runtime::current().service<FileSystem>();
    for (const auto& [prefix, root] : {std::pair<std::string, File>{"app:/", folders.appFolder()},
                                       {"app-storage:/", File::applicationStorageDirectory()},
                                       {"file://" + folders.appFolder().nativePath() + "/", folders.appFolder()},
                                       {"file://" + folders.dataFolder().nativePath() + "/", folders.dataFolder()}}) {
        if (path.starts_with(prefix)) {
            return root.resolvePath(path.substr(prefix.size()));
        }
    }
    if (contains(path.substr(0, path.find('/')), ":")) {
        throw IOError(fmt::format("Cannot load {}: It is out of the app's reach", path));
    }
    return folders.appFolder().resolvePath(path);
}

class FileSource final : public Source {
public:
    FileSource(std::string url, std::size_t limit) : _url(std::move(url)), _limit(limit) {}

    State pull(Bytes& into, std::size_t room) override {
        // The file is opened by the first pull, not by load(), so an IOError on the way reaches
        // listeners as an IO_ERROR event.
        try {
            if (!_file) {
                _file.emplace(resolveLocalUrl(_url).nativePath());
                _size = _left = _file->size();
                if (_size > _limit) {
                    throw IOError(fmt::format("Cannot load {}: It is too large", _url));
                }
            }
            // The size is fixed at opening: bytes appended later are ignored, and a file that
            // shrinks fails as ending too soon.
            const auto wanted = std::min(room, _left);
            if (_file->read(into, wanted) < wanted) {
                throw IOError(fmt::format("Cannot load {}: It ends too soon", _url));
            }
            _left -= wanted;
            // Without room nothing was read, so hasMore is false and the loader waits for the next
            // frame instead of spinning.
            return {.opened = true, .hasMore = room > 0, .finished = _left == 0, .bytesTotal = double(_size)};
        } catch (const IOError& error) {
            return {.finished = true, .error = error.what()};
        }
    }

private:
    std::string _url;
    std::size_t _limit;
    std::optional<Descriptor> _file;
    std::size_t _size = 0;
    std::size_t _left = 0;
};

} // namespace

URLRequest URLRequest::form(std::string address, const URLVariables& fields) {
    return post(std::move(address), "application/x-www-form-urlencoded", toBytes(encodeForm(fields)));
}

URLRequest URLRequest::post(std::string address, std::string contentType, Bytes body) {
    URLRequest request(std::move(address));
    request.method = Method::Post;
    request.contentType = std::move(contentType);
    request.body = std::move(body);
    // A followed redirect goes on as a GET without the body, which would lose what is posted.
    request.followsRedirects = false;
    return request;
}

std::string encodeUrlComponent(std::string_view text) {
    if (text.empty()) {
        return {};
    }
    // Escapes all but letters, digits and "-._~", so "a&b" becomes "a%26b" and cannot be mistaken
    // for a separator of a form.
    return GlibText(g_uri_escape_bytes(asBytes(text).data(), text.size(), nullptr), g_free).get();
}

std::string encodeForm(const URLVariables& fields) {
    std::vector<std::string> pairs;
    for (const auto& [name, value] : fields) {
        pairs.push_back(encodeUrlComponent(name) + "=" + encodeUrlComponent(value));
    }
    return join(pairs, "&");
}

bool isNetworkUrl(std::string_view url) {
    const auto scheme = toLowerCase(url.substr(0, url.find("://")));
    // Without "://" the scheme is the whole text, and the size check turns away a bare "http".
    return scheme.size() < url.size() && (scheme == "http" || scheme == "https");
}

URLTransfer::~URLTransfer() = default;

void URLTransfer::load(const URLRequest& request) {
    close();
    if (request.url.empty() || request.url.starts_with('/') || request.url.starts_with('?')) {
        throw ArgumentError("The request has no address");
    }
    _url = request.url;
    _buffer.clear();
    _bytesLoaded = _bytesTotal = 0;
    _opened = false;
    // A window's limit is only how much waits unread: a stream may take a file or reply of any size.
    const auto limit = _buffering == Buffering::Whole ? _limit : std::numeric_limits<std::size_t>::max();
    _source = isNetworkUrl(_url) ? instance<Network>().open(request, limit) : create<FileSource>(_url, limit);
    _nextStep = post(weakCallback(this, &URLTransfer::step));
}

void URLTransfer::close() {
    _source.reset();
    _nextStep.cancel();
}

void URLTransfer::step() {
    const bool whole = _buffering == Buffering::Whole;
    // A whole load takes a byte past its limit, which tells one of just the limit from a larger one.
    const auto most = whole ? _limit + 1 : _limit;
    const auto before = _buffer.size();
    // A whole load with a limit of 100 and 40 bytes buffered asks for 61. The inner min keeps the
    // subtraction from wrapping when a pull overshot the window.
    const auto room = most - std::min(most, before);
    auto state = _source->pull(_buffer, room);
    const auto arrived = _buffer.size() - before;
    _bytesLoaded += static_cast<double>(arrived);
    _bytesTotal = state.bytesTotal;
    // An announced size past the limit fails the load before its bytes are collected. The fresh
    // state has no status and is not opened, so neither event follows.
    if (whole && (_buffer.size() > _limit || state.bytesTotal > static_cast<double>(_limit))) {
        _buffer = {};
        state = {.finished = true,
                 .error = fmt::format("Cannot load {}: It is too large", _url.substr(0, _url.find('?')))};
    }

    if (state.opened && !std::exchange(_opened, true) && !send(Event(Event::OPEN))) {
        return;
    }
    // A full window lets nothing arrive, yet progress is still sent, which gives the reader
    // another chance to drain it.
    if ((arrived > 0 || room == 0) && !send(ProgressEvent(ProgressEvent::PROGRESS, _bytesLoaded, _bytesTotal))) {
        return;
    }
    if (!state.finished) {
        auto again = weakCallback(this, &URLTransfer::step);
        _nextStep = state.hasMore ? post(again) : setTimeout({}, again);
        return;
    }
    // The status must precede the final event: NetConnection tells by it whether a server
    // answered.
    if (state.httpStatus && !send(HTTPStatusEvent(*state.httpStatus))) {
        return;
    }
    // Closing first lets a listener of the final event start a new load, which a later close()
    // would end.
    close();
    if (state.error) {
        dispatchEvent(ErrorEvent(ErrorEvent::IO_ERROR, *state.error));
    } else {
        dispatchEvent(Event(Event::COMPLETE));
    }
}

bool URLTransfer::send(Event&& event) {
    // Watches the source through a local, so the answer needs no member even if a listener drops
    // this transfer.
    const WeakRef<Source> source = _source;
    dispatchEvent(event);
    return !source.expired();
}

std::string URLLoader::text() const {
    constexpr std::string_view BYTE_ORDER_MARK = "\xEF\xBB\xBF";
    const auto content = asText(_buffer);
    return makeValidUtf8(content.substr(content.starts_with(BYTE_ORDER_MARK) ? BYTE_ORDER_MARK.size() : 0));
}

} // namespace zorbel::platform
