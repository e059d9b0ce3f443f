#include "platform/storage/TraceOutput.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <fmt/core.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <tuple>
#include <unistd.h>

namespace zorbel::platform {
namespace {

std::string droppedNotice(std::uint64_t count) {
    return fmt::format("[Trace] [WARNING] {} {} dropped here, as the trace's output could not take {} at once\n", count,
                       count == 1 ? "line was" : "lines were", count == 1 ? "it" : "them");
}

bool isSameFile(const struct stat& one, const struct stat& other) {
    return one.st_dev == other.st_dev && one.st_ino == other.st_ino && one.st_rdev == other.st_rdev;
}

/// Opening a pipe or a terminal again gives a new description of it. A regular file would get an offset of its own,
/// and the master of a pseudo-terminal would make a new terminal, so neither is opened again.
bool opensAgain(int stream, const struct stat& status) {
    unsigned int terminal = 0;
    return S_ISFIFO(status.st_mode) || (isatty(stream) == 1 && ioctl(stream, TIOCGPTN, &terminal) != 0);
}

/// A description of the stream's file that does not block, or -1.
int openOwnDescription(int stream, const struct stat& status) {
    if (!opensAgain(stream, status)) {
        return -1;
    }
    const int own = open(fmt::format("/proc/self/fd/{}", stream).c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    struct stat ownStatus {};
    if (own >= 0 && (fstat(own, &ownStatus) != 0 || !isSameFile(status, ownStatus))) {
        close(own);
        return -1;
    }
    return own;
}

} // namespace

TraceOutput::TraceOutput(int stream) : _stream(stream) {
    struct stat status {};
    if (fstat(stream, &status) != 0) {
        return;
    }
    if (S_ISSOCK(status.st_mode)) {
        _road = Road::Socket;
    } else if ((_own = openOwnDescription(stream, status)) >= 0) {
        _road = Road::OwnDescription;
    }
}

TraceOutput::~TraceOutput() {
    if (finishLine() && _dropped > 0) {
        std::ignore = writeSome(droppedNotice(_dropped));
    }
    if (_own >= 0) {
        close(_own);
    }
}

void TraceOutput::writeLine(std::string_view line) {
    if (!finishLine()) {
        ++_dropped;
        return;
    }
    std::string text = _dropped > 0 ? droppedNotice(_dropped) : "";
    text.append(line).push_back('\n');
    const std::size_t written = writeSome(text);
    if (written == 0) {
        ++_dropped;
        return;
    }
    _dropped = 0;
    _rest = text.substr(written);
}

bool TraceOutput::finishLine() {
    _rest.erase(0, writeSome(_rest));
    return _rest.empty();
}

std::size_t TraceOutput::writeSome(std::string_view text) const {
    std::size_t written = 0;
    while (written < text.size()) {
        const long count = writeOnce(text.substr(written));
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count <= 0) {
            break;
        }
        written += static_cast<std::size_t>(count);
    }
    return written;
}

long TraceOutput::writeOnce(std::string_view text) const {
    switch (_road) {
    case Road::OwnDescription: return write(_own, text.data(), text.size());
    case Road::Socket: return send(_stream, text.data(), text.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
    case Road::Polled: break;
    }
    // Where a stream says it can be written, it takes this much at once; a pipe would take no more.
    pollfd ready{.fd = _stream, .events = POLLOUT, .revents = 0};
    if (poll(&ready, 1, 0) != 1 || (ready.revents & POLLOUT) == 0) {
        errno = EAGAIN;
        return -1;
    }
    return write(_stream, text.data(), std::min<std::size_t>(text.size(), PIPE_BUF));
}

} // namespace zorbel::platform
