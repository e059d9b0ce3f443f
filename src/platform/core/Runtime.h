// One run of the app: its main loop, its clock, and the scope in which its singletons live.
#pragma once

#include "platform/core/Clock.h"
#include "platform/core/Errors.h"
#include "platform/core/EventDispatcher.h"
#include "platform/core/Random.h"

#include <typeindex>

namespace zorbel::platform {

/// A part of the platform that has work to do in every turn of the loop. The steps are listed in their order.
class LoopClient : public virtual Object {
public:
    virtual void pumpInput() {}
    /// Reports what has finished in the background: transfers, sounds.
    virtual void poll() {}
    virtual void advanceTimelines() {}
    virtual void draw() {}
};

/// Holds a scheduled call, and cancels it when dropped or reassigned.
class [[nodiscard]] Timeout {
public:
    Timeout() = default;
    Timeout(Timeout&&) = default;
    Timeout& operator=(Timeout&&) = default;

    void cancel() { _call.reset(); }
    [[nodiscard]] bool isPending() const;

private:
    friend class Runtime;
    struct Call;
    explicit Timeout(Ref<Call> call) : _call(std::move(call)) {}

    Ref<Call> _call;
};

/// At most one exists at a time. Closing it releases every singleton, so a process can run the app many times over.
class Runtime {
public:
    static constexpr int FRAME_RATE = 30;

    using TextSink = std::function<void(std::string_view)>;

    struct Options {
        Ref<Clock> clock = std::make_shared<SystemClock>();
        Ref<Random> random = std::make_shared<SeededRandom>(SeededRandom::freshSeed());
        /// Takes the debug output; without one it is dropped.
        TextSink trace{};
        /// Takes the message of an exception that escaped a handler; without one it goes to standard error.
        TextSink fault{};
    };

    explicit Runtime(Options options);
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;
    ~Runtime();

    static Runtime& current();

    [[nodiscard]] Clock& clock() const { return *_options.clock; }
    [[nodiscard]] Random& random() const { return *_options.random; }
    void trace(std::string_view line) const;
    void reportFault(std::string_view message) const;

    /// Dispatches `Event::ENTER_FRAME` once a turn, after the timelines have advanced and before drawing.
    [[nodiscard]] EventDispatcher& frames() const { return *_frames; }

    /// Waits until the next frame is due, then runs one turn. A late turn is never made up for.
    void turn();
    /// Runs turns until `quit`, and returns its status.
    int run();
    void quit(int status = 0);
    [[nodiscard]] bool hasQuit() const;

    /// Gives the client its steps of every turn for as long as it lives.
    void attach(const Ref<LoopClient>& client);

    /// Calls the function from the loop once the delay has passed, never from inside this call, and then every `delay`
    /// when it repeats.
    Timeout schedule(Milliseconds delay, std::function<void()> function, bool repeats = false);
    /// Calls the function once the current handler has returned, within this turn if it can. Local loads finish
    /// this way, so a chain of them does not cost a frame each.
    Timeout post(std::function<void()> function);

    /// Hands in the T that `instance<T>()` gives from now on: a window, a device, the settings.
    template <class T>
    T& install(Ref<T> object) {
        T& installed = *object;
        store(typeid(T), std::move(object));
        return installed;
    }

    /// The T of this run, or null when there is none yet.
    template <class T>
    [[nodiscard]] T* find() const {
        return static_cast<T*>(lookUp(typeid(T)));
    }

    /// The T of this run, which must have been installed.
    template <class T>
    [[nodiscard]] T& service() const {
        return *static_cast<T*>(require(typeid(T)));
    }

private:
    struct State;

    void store(std::type_index type, Ref<void> object);
    [[nodiscard]] void* lookUp(std::type_index type) const;
    [[nodiscard]] void* require(std::type_index type) const;
    void waitForFrame();
    void step(void (LoopClient::*work)());
    void runPosted();
    void runDueTimers();

    Options _options;
    Ref<EventDispatcher> _frames = create<EventDispatcher>();
    std::unique_ptr<State> _state;
};

/// The one T of this run, made on first use. Every `getInstance()`, and all state that would otherwise be a mutable
/// static, goes through here. Singletons are released in the reverse order of their making.
template <class T>
[[nodiscard]] T& instance() {
    auto& runtime = Runtime::current();
    if (T* const found = runtime.find<T>()) {
        return *found;
    }
    if constexpr (requires(SingletonKey<T> key) { create<T>(key); }) {
        return runtime.install(create<T>(SingletonKey<T>()));
    } else {
        return runtime.install(create<T>());
    }
}

/// The time since the app started.
[[nodiscard]] inline Milliseconds now() {
    return Runtime::current().clock().elapsed();
}

/// A random number from 0 up to, but not including, 1.
[[nodiscard]] inline double random() {
    return Runtime::current().random().next();
}

/// Writes a line to the debug output.
inline void trace(std::string_view line) {
    Runtime::current().trace(line);
}

inline Timeout setTimeout(Milliseconds delay, std::function<void()> function) {
    return Runtime::current().schedule(delay, std::move(function));
}

inline Timeout setInterval(Milliseconds period, std::function<void()> function) {
    return Runtime::current().schedule(period, std::move(function), true);
}

inline Timeout post(std::function<void()> function) {
    return Runtime::current().post(std::move(function));
}

/// Runs a handler. An exception that escapes it is reported and goes no further.
template <std::invocable Handler>
void guarded(Handler&& handler) {
    try {
        std::forward<Handler>(handler)();
    } catch (const std::exception& error) {
        Runtime::current().reportFault(error.what());
    }
}

} // namespace zorbel::platform
