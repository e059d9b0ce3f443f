/*
 * Drives the platform runtime through virtual time for a test and records what comes out of it:
 * trace lines, escaped exceptions, started sounds and attempted file writes. The constructor
 * settles the folders, starts the runtime with callbacks into this object, then installs the
 * device and the window. Each frame first waits in real time for file writes and for servers that
 * are not stalling, and then turns the runtime. The callbacks hold a pointer to the harness, so it
 * must stay in place while the runtime lives.
 */
#include "support/Harness.h"

#include "platform/audio/Mixer.h"
#include "platform/core/Text.h"
#include "platform/net/Network.h"
#include "platform/storage/FileSystem.h"
#include "support/HttpServer.h"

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
    // Goes after the emplace above, because it installs services into the runtime.
    installDevice();
    installWindow();
}

Harness::~Harness() {
    // Goes first, so that exceptions raised while the runtime shuts down are still collected
    // before the check, and the callbacks still find the members they write to.
    _runtime.reset();
    EXPECT_THAT(_faults, testing::IsEmpty()) << "Exceptions escaped from handlers";
}

void Harness::runFrames(int count) {
    for (int frame = 0; frame < count; ++frame) {
        waitForTheOutside();
        _runtime->turn();
    }
}

void Harness::runFor(Milliseconds time) {
    for (const auto end = now() + time; now() < end;) {
        runFrames();
    }
}

bool Harness::runUntil(const std::function<bool()>& condition, Milliseconds limit) {
    // The condition is tested before the limit, so one that already holds costs no frame, and one
    // that comes to hold in the last frame still counts.
    for (const auto end = now() + limit; !condition(); runFrames()) {
        if (now() >= end) {
            return false;
        }
    }
    return true;
}

std::size_t Harness::trickle(HttpServer& server, Milliseconds time) {
    std::size_t most = 0;
    for (const auto end = now() + time; now() < end; server.release()) {
        runFor(10s);
        const auto* const network = _runtime->find<Network>();
        // Counted before the loop releases the server, while the transfers still wait. A time of
        // 25 s takes three such rounds.
        most = std::max(most, network ? network->waitingPorts().size() : 0);
    }
    return most;
}

bool Harness::traced(std::string_view part) const {
    return std::ranges::any_of(_traceLines, [&](const std::string& line) { return contains(line, part); });
}

void Harness::failWrite(int nth, int count) {
    // With 4 writes tried, failWrite(2, 3) makes 6 the first to fail: the gate refuses 6, 7 and 8
    // and lets 9 through. A later call replaces this range.
    _firstFailingWrite = _writeCount + nth;
    _failingWrites = count;
}

bool Harness::played(std::string_view part) const {
    return std::ranges::any_of(_soundsPlayed, [&](const std::string& url) { return contains(url, part); });
}

std::vector<Ref<SoundChannel>> Harness::playingChannels() const {
    std::vector<Ref<SoundChannel>> playing;
    for (const auto& weak : _channels) {
        if (const auto channel = weak.lock(); channel && channel->isPlaying()) {
            playing.push_back(channel);
        }
    }
    return playing;
}

void Harness::installDevice() {
    auto& files = _runtime->install(create<FileSystem>(FileSystem::Options{appFolder(), dataFolder(), false}));
    files.setWriteGate([this](const File&) {
        ++_writeCount;
        // Until failWrite is called both bounds are 0, and the second half is true for every
        // write.
        return _writeCount < _firstFailingWrite || _writeCount - _firstFailingWrite >= _failingWrites;
    });
    instance<Mixer>().setObserver([this](const Ref<SoundChannel>& channel) {
        // The weak references let finished channels go; the dead ones are dropped here, and the
        // rest keep their order for playingChannels.
        std::erase_if(_channels, [](const auto& known) { return known.expired(); });
        _channels.push_back(channel);
        _soundsPlayed.push_back(channel->url());
    });
    Device::getInstance().setServices(_system);
}

void Harness::waitForTheOutside() {
    _runtime->service<FileSystem>().waitForWrites();
    auto* const network = _runtime->find<Network>();
    // Measured in real time, since the virtual clock stands still during this wait.
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    while (network && !std::ranges::all_of(network->waitingPorts(), HttpServer::isStalling)) {
        if (std::chrono::steady_clock::now() > deadline) {
            throw Error("A server neither answers nor stalls on purpose");
        }
        network->wait(2ms);
    }
}

} // namespace zorbel::test
