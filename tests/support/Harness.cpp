#include "support/Harness.h"

#include "platform/core/Text.h"

#include <algorithm>
#include <cstdlib>
#include <fmt/core.h>

namespace zorbel::test {

using namespace platform;

Harness::Harness(Options options) : _options(std::move(options)) {
    for (const auto& [folder, name] : {std::pair(&_options.appFolder, "app"), {&_options.dataFolder, "data"}}) {
        if (folder->empty()) {
            *folder = _scratch.path() / name;
            std::filesystem::create_directories(*folder);
        }
    }
    const auto keepLine = [this, echo = std::getenv("ZORBEL_TRACE") != nullptr](std::string_view line) {
        _traceLines.emplace_back(line);
        if (echo) {
            fmt::print(stderr, "{:7} {}\n", now().count(), line);
        }
    };
    _runtime.emplace(Runtime::Options{.clock = create<VirtualClock>(),
                                      .random = create<SeededRandom>(_options.seed),
                                      .trace = keepLine,
                                      .fault = [this](std::string_view message) { _faults.emplace_back(message); }});
}

Harness::~Harness() {
    _runtime.reset();
    EXPECT_THAT(_faults, testing::IsEmpty()) << "Exceptions escaped from handlers";
}

void Harness::runFrames(int count) {
    for (int frame = 0; frame < count; ++frame) {
        _runtime->turn();
    }
}

void Harness::runFor(Milliseconds time) {
    for (const auto end = now() + time; now() < end;) {
        runFrames();
    }
}

bool Harness::runUntil(const std::function<bool()>& condition, Milliseconds limit) {
    for (const auto end = now() + limit; !condition(); runFrames()) {
        if (now() >= end) {
            return false;
        }
    }
    return true;
}

bool Harness::traced(std::string_view part) const {
    return std::ranges::any_of(_traceLines, [&](const std::string& line) { return contains(line, part); });
}

} // namespace zorbel::test
