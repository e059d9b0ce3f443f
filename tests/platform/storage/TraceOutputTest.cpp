#include "platform/storage/TraceOutput.h"

#include "support/Folders.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <fmt/core.h>
#include <gmock/gmock.h>
#include <mutex>
#include <sys/socket.h>
#include <sys/stat.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

namespace zorbel::test {
namespace {

using namespace platform;
using namespace std::chrono_literals;

/// What the output writes to, as the test holds it: the end that the output is given, and the reader's end, if any.
class Stream {
public:
    Stream() = default;
    Stream(const Stream&) = delete;
    Stream& operator=(const Stream&) = delete;
    ~Stream() {
        for (const int end : {writer, reader}) {
            if (end >= 0) {
                close(end);
            }
        }
    }

    void open(int givenWriter, int givenReader) {
        writer = givenWriter;
        reader = givenReader;
        if (reader >= 0) {
            fcntl(reader, F_SETFL, fcntl(reader, F_GETFL) | O_NONBLOCK);
        }
    }

    void openPipe(int size = 0) {
        std::array<int, 2> ends{};
        ASSERT_EQ(pipe(ends.data()), 0);
        open(ends[1], ends[0]);
        if (size > 0) {
            ASSERT_EQ(fcntl(writer, F_SETPIPE_SZ, size), size);
        }
    }

    void openSockets() {
        std::array<int, 2> ends{};
        ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, ends.data()), 0);
        open(ends[0], ends[1]);
    }

    /// In raw mode, so that what one end writes is what the other reads.
    void openTerminal(bool givesTheMaster) {
        const int master = posix_openpt(O_RDWR | O_NOCTTY);
        std::array<char, 64> name{};
        ASSERT_TRUE(master >= 0 && grantpt(master) == 0 && unlockpt(master) == 0 &&
                    ptsname_r(master, name.data(), name.size()) == 0);
        const int slave = ::open(name.data(), O_RDWR | O_NOCTTY);
        termios raw{};
        ASSERT_EQ(tcgetattr(slave, &raw), 0);
        cfmakeraw(&raw);
        ASSERT_EQ(tcsetattr(slave, TCSANOW, &raw), 0);
        givesTheMaster ? open(master, slave) : open(slave, master);
    }

    /// Writes into it until it takes not one byte more, through the test's own end.
    void fill() {
        const int flags = fcntl(writer, F_GETFL);
        fcntl(writer, F_SETFL, flags | O_NONBLOCK);
        const std::string block(1 << 16, 'x');
        for (std::size_t size = block.size(); size > 0; size /= 2) {
            for (long count = 0; (count = write(writer, block.data(), size)) > 0;) {
                _filler += static_cast<std::size_t>(count);
            }
        }
        fcntl(writer, F_SETFL, flags);
    }

    /// What is there to read, past what `fill` put in.
    std::string take() {
        std::string text;
        std::array<char, 4096> block{};
        for (long count = 0; (count = read(reader, block.data(), block.size())) > 0;) {
            text.append(block.data(), static_cast<std::size_t>(count));
        }
        const std::size_t filler = std::min(_filler, text.size());
        EXPECT_EQ(std::count(text.begin(), text.begin() + static_cast<long>(filler), 'x'), filler);
        _filler -= filler;
        return text.substr(filler);
    }

    int writer = -1;
    int reader = -1;

private:
    std::size_t _filler = 0;
};

/// Reads the stream if the test still runs after a while, so that a write that waits for a reader fails the test
/// rather than hanging it.
class WaitGuard {
public:
    explicit WaitGuard(int reader) : _thread([this, reader](const std::stop_token& stop) { watch(reader, stop); }) {}

    [[nodiscard]] bool wasNeeded() const { return _needed; }

private:
    void watch(int reader, const std::stop_token& stop) {
        std::mutex mutex;
        std::unique_lock lock(mutex);
        std::condition_variable_any().wait_for(lock, stop, 10s, [] { return false; });
        _needed = !stop.stop_requested();
        while (!stop.stop_requested()) {
            for (std::array<char, 4096> block{}; reader >= 0 && read(reader, block.data(), block.size()) > 0;) {
            }
            std::this_thread::sleep_for(10ms);
        }
    }

    std::atomic<bool> _needed = false;
    std::jthread _thread;
};

std::string droppedNotice(int count) {
    return fmt::format(
        "[Trace] [WARNING] {} lines were dropped here, as the trace's output could not take them at once\n", count);
}

const std::string LONG_LINE = "[Test] [INFO] " + std::string(6000, 'y');

TEST(TraceOutputTest, ALineThatTheStreamCannotTakeAtOnceIsDroppedAndSaid) {
    std::signal(SIGPIPE, SIG_IGN); // as the game does
    const struct {
        std::string_view stream;
        std::function<void(Stream&)> open;
        bool isFull = true;
    } cases[] = {
        {"a full pipe", [](Stream& stream) { stream.openPipe(); }},
        {"a full pipe of 4 KiB", [](Stream& stream) { stream.openPipe(4096); }},
        {"a pipe of 4 KiB, shorter than a line", [](Stream& stream) { stream.openPipe(4096); }, false},
        {"a full socket", [](Stream& stream) { stream.openSockets(); }},
        {"a pipe whose reader has gone",
         [](Stream& stream) {
             stream.openPipe();
             close(std::exchange(stream.reader, -1));
         },
         false},
    };
    for (const auto& [kind, open, isFull] : cases) {
        SCOPED_TRACE(kind);
        Stream stream;
        open(stream);
        if (isFull) {
            stream.fill();
        }
        const WaitGuard guard(stream.reader);
        auto output = std::make_unique<TraceOutput>(stream.writer);
        for (const std::string& line : {LONG_LINE, std::string("[Test] [INFO] 1"), std::string("[Test] [INFO] 2")}) {
            output->writeLine(line);
        }
        // A pipe that is read but not full takes the start of the long line, and the rest once the reader is back.
        const bool takesPartOfALine = !isFull && stream.reader >= 0;
        const int dropped = takesPartOfALine ? 2 : 3;
        EXPECT_EQ(output->droppedLines(), dropped);

        if (stream.reader >= 0) {
            // The reader comes back, and gets whole lines.
            std::string text = stream.take();
            output->writeLine("[Test] [INFO] last");
            text += stream.take();
            EXPECT_EQ(text,
                      (takesPartOfALine ? LONG_LINE + "\n" : "") + droppedNotice(dropped) + "[Test] [INFO] last\n");
            EXPECT_EQ(output->droppedLines(), 0);

            // What is dropped after the last line that got through is said at the end.
            stream.fill();
            output->writeLine("[Test] [INFO] lost");
            EXPECT_EQ(stream.take(), "");
            output.reset();
            EXPECT_EQ(stream.take(),
                      "[Trace] [WARNING] 1 line was dropped here, as the trace's output could not take it at once\n");
        }
        EXPECT_FALSE(guard.wasNeeded()) << "A write waited for the reader";
    }
}

TEST(TraceOutputTest, AStreamThatTakesTheLinesGetsThemWholeAndKeepsItsFlags) {
    const TemporaryFolder scratch;
    const auto file = scratch.path() / "file";
    const auto fifo = scratch.path() / "fifo";
    const struct {
        std::string_view stream;
        std::function<void(Stream&)> open;
        /// What was there before.
        std::string_view before{};
    } cases[] = {
        {"a pipe", [](Stream& stream) { stream.openPipe(); }},
        {"a socket", [](Stream& stream) { stream.openSockets(); }},
        {"a terminal", [](Stream& stream) { stream.openTerminal(false); }},
        // Opened again, it would make a new terminal, which nobody reads.
        {"the master of a terminal", [](Stream& stream) { stream.openTerminal(true); }},
        {"a FIFO",
         [&](Stream& stream) {
             ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
             const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
             stream.open(::open(fifo.c_str(), O_WRONLY), reader);
         }},
        // Opened again, it would be written from its start, over what the shell's other commands wrote there.
        {"a file that holds a line",
         [&](Stream& stream) {
             const int writer = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
             ASSERT_EQ(write(writer, "before\n", 7), 7);
             stream.open(writer, ::open(file.c_str(), O_RDONLY));
         },
         "before\n"},
        {"the null device", [](Stream& stream) { stream.open(::open("/dev/null", O_WRONLY), -1); }},
    };
    for (const auto& [kind, open, before] : cases) {
        SCOPED_TRACE(kind);
        Stream stream;
        open(stream);
        const int flags = fcntl(stream.writer, F_GETFL);
        {
            TraceOutput output(stream.writer);
            output.writeLine("[Test] [INFO] first");
            output.writeLine(LONG_LINE);
            EXPECT_EQ(output.droppedLines(), 0);
        }
        EXPECT_EQ(fcntl(stream.writer, F_GETFL), flags);
        if (stream.reader >= 0) {
            EXPECT_EQ(stream.take(), fmt::format("{}[Test] [INFO] first\n{}\n", before, LONG_LINE));
        }
    }
}

} // namespace
} // namespace zorbel::test
