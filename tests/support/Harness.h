// The platform on a virtual clock, with an offscreen window, a silent audio device and folders of its own.
#pragma once

#include "platform/core/Runtime.h"
#include "support/Folders.h"

#include <gmock/gmock.h>
#include <optional>

namespace zorbel::test {

using namespace std::chrono_literals;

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
    };

    Harness() : Harness(Options()) {}
    explicit Harness(Options options);
    ~Harness();

    [[nodiscard]] platform::Runtime& runtime() { return *_runtime; }
    [[nodiscard]] const std::filesystem::path& appFolder() const { return _options.appFolder; }
    [[nodiscard]] const std::filesystem::path& dataFolder() const { return _options.dataFolder; }

    void runFrames(int count = 1);
    void runFor(platform::Milliseconds time);
    /// Runs until the condition holds, and says whether it came to hold within the (virtual) limit.
    [[nodiscard]] bool runUntil(const std::function<bool()>& condition, platform::Milliseconds limit = 60s);

    /// The debug output so far. It is also printed when ZORBEL_TRACE is set.
    [[nodiscard]] const std::vector<std::string>& traceLines() const { return _traceLines; }
    [[nodiscard]] bool traced(std::string_view part) const;
    /// The messages of the exceptions that have escaped handlers, which then no longer fail the test.
    [[nodiscard]] std::vector<std::string> takeFaults() { return std::exchange(_faults, {}); }

private:
    TemporaryFolder _scratch;
    Options _options;
    std::vector<std::string> _traceLines;
    std::vector<std::string> _faults;
    std::optional<platform::Runtime> _runtime;
};

} // namespace zorbel::test
