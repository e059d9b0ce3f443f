// The platform on a virtual clock, with an offscreen window, a silent audio device and folders of its own.
#pragma once

#include "platform/core/Runtime.h"
#include "platform/display/KeyboardEvent.h"
#include "platform/display/Stage.h"
#include "platform/display/Window.h"
#include "support/Folders.h"
#include "support/RecordingSystem.h"

#include <gmock/gmock.h>
#include <optional>

namespace zorbel::platform {
class SoundChannel;
}

namespace zorbel::test {

using namespace std::chrono_literals;

class HttpServer;

/// Make one first in a test, or as a fixture's first member: all else must go before it does.
/// An exception that escapes a handler fails the test, unless the test takes it with `takeFaults`.
class Harness {
public:
    struct Options {
        std::uint64_t seed = 1;
        int width = 1280;
        int height = 720;
        /// What "app:/" stands for; an empty temporary folder unless given.
        std::filesystem::path appFolder{};
        /// Where the app writes; an empty temporary folder unless given. Give the same one again for a restart.
        std::filesystem::path dataFolder{};
        /// Otherwise nothing is drawn until a picture is asked for, which keeps long tests fast.
        bool drawsEveryFrame = false;
    };

    Harness() : Harness(Options()) {}
    explicit Harness(Options options);
    ~Harness();

    [[nodiscard]] platform::Runtime& runtime() { return *_runtime; }
    [[nodiscard]] const std::filesystem::path& appFolder() const { return _options.appFolder; }
    [[nodiscard]] const std::filesystem::path& dataFolder() const { return _options.dataFolder; }

    /// Before each frame the clock waits for background writes, and for servers that are not stalling.
    void runFrames(int count = 1);
    void runFor(platform::Milliseconds time);
    /// Runs until the condition holds, and says whether it came to hold within the (virtual) limit.
    [[nodiscard]] bool runUntil(const std::function<bool()>& condition, platform::Milliseconds limit = 60s);
    /// Runs while the server sends a byte of each trickled reply every ten seconds, which is never silent for long
    /// enough to fail a transfer. Says how many transfers were in flight at most.
    std::size_t trickle(HttpServer& server, platform::Milliseconds time);

    /// The debug output so far. It is also printed when ZORBEL_TRACE is set.
    [[nodiscard]] const std::vector<std::string>& traceLines() const { return _traceLines; }
    [[nodiscard]] std::vector<std::string> takeTraceLines() { return std::exchange(_traceLines, {}); }
    [[nodiscard]] bool traced(std::string_view part) const;
    /// The messages of the exceptions that have escaped handlers, which then no longer fail the test.
    [[nodiscard]] std::vector<std::string> takeFaults() { return std::exchange(_faults, {}); }

    /// What "app-storage:/" stands for.
    [[nodiscard]] std::filesystem::path storageFolder() const { return dataFolder() / "storage"; }
    /// Makes file writes fail as on a full disk: `count` of them, beginning with the n-th from now (1 is the next).
    void failWrite(int nth, int count = 1);
    /// The file writes that have been tried so far.
    [[nodiscard]] int writeCount() const { return _writeCount; }

    /// The URL of every sound that has started, in order.
    [[nodiscard]] const std::vector<std::string>& soundsPlayed() const { return _soundsPlayed; }
    [[nodiscard]] std::vector<std::string> takeSoundsPlayed() { return std::exchange(_soundsPlayed, {}); }
    /// Whether one of them contains the text.
    [[nodiscard]] bool played(std::string_view part) const;
    /// The channels that are playing now, oldest first.
    [[nodiscard]] std::vector<Ref<platform::SoundChannel>> playingChannels() const;

    [[nodiscard]] RecordingSystem& system() { return *_system; }

    [[nodiscard]] platform::Stage& stage() { return platform::Stage::getInstance(); }
    [[nodiscard]] platform::OffscreenWindow& window() { return *_window; }
    /// Runs the frame in which the stage notices.
    void resize(int width, int height);

    /// Touches go through the real hit test, at once: no frame is run. `Pointer::MOUSE` as the finger is the mouse.
    void press(platform::Point point, int finger = 0) { stage().pointer().press(point, finger); }
    void move(platform::Point point, int finger = 0) { stage().pointer().move(point, finger); }
    void release(platform::Point point, int finger = 0) { stage().pointer().release(point, finger); }
    void tap(platform::Point point);
    void tap(const Ref<platform::DisplayObject>& object);
    /// The point nearest its middle at which a tap reaches the object; none when it is covered or takes no taps.
    [[nodiscard]] std::optional<platform::Point> reachablePoint(const Ref<platform::DisplayObject>& object);
    /// That point, or else its middle. Throws when the object is not on the stage.
    [[nodiscard]] platform::Point pointOn(const Ref<platform::DisplayObject>& object);
    /// Down and up. Returns false when the down was vetoed.
    bool pressKey(const platform::KeyboardEvent::Key& key);
    bool pressKey(int keyCode) { return pressKey(platform::KeyboardEvent::Key{.keyCode = keyCode}); }
    /// Presses a key for each character, as a keyboard does. "\n" is Enter and "\t" is Tab.
    void type(std::string_view text);

    /// Draws the stage as it is now.
    [[nodiscard]] const platform::Pixels& snapshot();
    void savePng(const std::filesystem::path& path);

private:
    void installWindow();
    void installDevice();
    void waitForTheOutside();

    TemporaryFolder _scratch;
    Options _options;
    std::vector<std::string> _traceLines;
    std::vector<std::string> _faults;
    std::vector<std::string> _soundsPlayed;
    std::vector<WeakRef<platform::SoundChannel>> _channels;
    Ref<RecordingSystem> _system = create<RecordingSystem>();
    int _writeCount = 0;
    int _firstFailingWrite = 0;
    int _failingWrites = 0;
    Ref<platform::OffscreenWindow> _window;
    std::optional<platform::Runtime> _runtime;
};

} // namespace zorbel::test
