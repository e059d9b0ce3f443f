#include "platform/core/Runtime.h"

#include <algorithm>
#include <cstdio>
#include <fmt/core.h>
#include <optional>
#include <unordered_map>

namespace zorbel::platform {
namespace {

using Frames = std::chrono::duration<std::int64_t, std::ratio<1, Runtime::FRAME_RATE>>;
using FrameTime = std::common_type_t<Frames, Milliseconds>;

// Posted calls may post more. These limits keep the picture moving while a long chain of them runs.
constexpr int POSTED_ROUNDS_PER_TURN = 32;
constexpr Milliseconds POSTED_TIME_PER_TURN{10};

Runtime* openRuntime = nullptr;

} // namespace

struct Timeout::Call {
    std::function<void()> function;
    Milliseconds due{};
    std::optional<Milliseconds> period{};
    bool pending = true;
};

bool Timeout::isPending() const {
    return _call && _call->pending;
}

struct Runtime::State {
    std::unordered_map<std::type_index, void*> singletonsByType;
    std::vector<std::pair<std::type_index, Ref<void>>> singletons;
    std::vector<WeakRef<LoopClient>> clients;
    std::vector<WeakRef<Timeout::Call>> timers;
    std::vector<WeakRef<Timeout::Call>> posted;
    FrameTime nextFrame{};
    std::optional<int> exitStatus;
};

Runtime::Runtime(Options options) : _options(std::move(options)), _state(std::make_unique<State>()) {
    if (openRuntime) {
        throw IllegalOperationError("A runtime is already open");
    }
    openRuntime = this;
}

Runtime::~Runtime() {
    while (!_state->singletons.empty()) {
        const auto last = std::move(_state->singletons.back());
        _state->singletons.pop_back();
        _state->singletonsByType.erase(last.first);
    }
    openRuntime = nullptr;
}

Runtime& Runtime::current() {
    if (!openRuntime) {
        throw IllegalOperationError("No runtime is open");
    }
    return *openRuntime;
}

void Runtime::trace(std::string_view line) const {
    if (_options.trace) {
        _options.trace(line);
    }
}

void Runtime::reportFault(std::string_view message) const {
    if (_options.fault) {
        _options.fault(message);
    } else {
        fmt::print(stderr, "Uncaught error: {}\n", message);
    }
}

void Runtime::turn() {
    waitForFrame();
    step(&LoopClient::pumpInput);
    step(&LoopClient::poll);
    runDueTimers();
    runPosted();
    step(&LoopClient::advanceTimelines);
    if (!hasQuit()) {
        _frames->dispatchEvent(Event(Event::ENTER_FRAME));
    }
    step(&LoopClient::draw);
}

int Runtime::run() {
    while (!hasQuit()) {
        turn();
    }
    return _state->exitStatus.value_or(0);
}

void Runtime::quit(int status) {
    _state->exitStatus = _state->exitStatus.value_or(status);
}

bool Runtime::hasQuit() const {
    return _state->exitStatus.has_value();
}

void Runtime::attach(const Ref<LoopClient>& client) {
    std::erase_if(_state->clients, [](const auto& known) { return known.expired(); });
    _state->clients.push_back(client);
}

Timeout Runtime::schedule(Milliseconds delay, std::function<void()> function, bool repeats) {
    auto call = std::make_shared<Timeout::Call>(
        Timeout::Call{std::move(function), clock().elapsed() + delay, repeats ? std::optional(delay) : std::nullopt});
    _state->timers.push_back(call);
    return Timeout(std::move(call));
}

Timeout Runtime::post(std::function<void()> function) {
    auto call = std::make_shared<Timeout::Call>(Timeout::Call{std::move(function)});
    _state->posted.push_back(call);
    return Timeout(std::move(call));
}

void Runtime::store(std::type_index type, Ref<void> object) {
    _state->singletonsByType[type] = object.get();
    _state->singletons.emplace_back(type, std::move(object));
}

void* Runtime::lookUp(std::type_index type) const {
    const auto found = _state->singletonsByType.find(type);
    return found == _state->singletonsByType.end() ? nullptr : found->second;
}

void* Runtime::require(std::type_index type) const {
    if (void* const found = lookUp(type)) {
        return found;
    }
    throw IllegalOperationError(fmt::format("The service [{}] has not been installed", type.name()));
}

void Runtime::waitForFrame() {
    _state->nextFrame = std::max<FrameTime>(_state->nextFrame, clock().elapsed());
    clock().waitUntil(std::chrono::floor<Milliseconds>(_state->nextFrame));
    _state->nextFrame += Frames(1);
}

void Runtime::step(void (LoopClient::*work)()) {
    for (const auto& weak : std::vector(_state->clients)) {
        if (const auto client = weak.lock(); client && !hasQuit()) {
            guarded([&] { ((*client).*work)(); });
        }
    }
}

void Runtime::runPosted() {
    const auto deadline = clock().elapsed() + POSTED_TIME_PER_TURN;
    auto& posted = _state->posted;
    for (int round = 0; round < POSTED_ROUNDS_PER_TURN; ++round) {
        for (auto left = posted.size(); left > 0; --left) {
            const auto call = posted.front().lock();
            posted.erase(posted.begin());
            if (call && !hasQuit()) {
                call->pending = false;
                guarded(std::exchange(call->function, nullptr));
            }
            if (clock().elapsed() > deadline) {
                return;
            }
        }
    }
}

void Runtime::runDueTimers() {
    const auto time = clock().elapsed();
    std::vector<std::pair<Milliseconds, WeakRef<Timeout::Call>>> due;
    std::erase_if(_state->timers, [&](const auto& weak) {
        const auto call = weak.lock();
        if (call && call->pending && call->due <= time) {
            due.emplace_back(call->due, weak);
        }
        return !call || !call->pending;
    });
    std::ranges::stable_sort(due, {}, [](const auto& entry) { return entry.first; });

    for (const auto& entry : due) {
        const auto call = entry.second.lock();
        if (!call || hasQuit()) {
            continue;
        }
        if (call->period) {
            // Keep the beat, but after a stall start a new one rather than catch up.
            const auto next = call->due + *call->period;
            call->due = next > time ? next : time + *call->period;
            guarded(call->function);
        } else {
            call->pending = false;
            guarded(std::exchange(call->function, nullptr));
        }
    }
}

} // namespace zorbel::platform
