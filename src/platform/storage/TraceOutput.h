// Standard error as the trace's output, which a reader that stops reading never holds up.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace zorbel::platform {

/// Writes whole lines to a stream, standard error as a rule, and never waits for it. A line that the stream cannot take
/// at once is dropped and counted; the next line that gets through, and the end of the run, say how many went.
///
/// The stream's own description may be shared with other processes, such as the shell's terminal, so its flags stay as
/// they are. A pipe or a terminal is opened again for a description of our own that does not block, a socket is sent
/// to without waiting, and anything else is written to only while it says it can take a line at once. SIGPIPE must be
/// ignored, as `handleSignals` does, so that a reader that has gone only fails the writes.
class TraceOutput {
public:
    explicit TraceOutput(int stream);
    TraceOutput(const TraceOutput&) = delete;
    TraceOutput& operator=(const TraceOutput&) = delete;
    ~TraceOutput();

    /// Adds the line's end.
    void writeLine(std::string_view line);

    /// The lines dropped since the last one that got through.
    [[nodiscard]] std::uint64_t droppedLines() const { return _dropped; }

private:
    enum class Road { OwnDescription, Socket, Polled };

    /// Writes as much of the text as the stream takes at once, and says how much that was.
    [[nodiscard]] std::size_t writeSome(std::string_view text) const;
    [[nodiscard]] long writeOnce(std::string_view text) const;
    /// Writes what is left of a line begun earlier, and says whether all of it is out.
    bool finishLine();

    int _stream;
    Road _road = Road::Polled;
    int _own = -1;
    /// The end of a line that the stream took only the start of. It goes before anything else, so that no line is
    /// glued into another.
    std::string _rest;
    std::uint64_t _dropped = 0;
};

} // namespace zorbel::platform
