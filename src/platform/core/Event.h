// What a dispatcher tells its listeners.
#pragma once

#include "platform/core/Object.h"

#include <string>
#include <string_view>

namespace zorbel::platform {

class EventDispatcher;

enum class EventPhase { Capturing, AtTarget, Bubbling };

struct EventOptions {
    bool bubbles = false;
    bool cancelable = false;
};

/// Events are plain values that live on the sender's stack. One with fields of its own derives from `EventOf`.
class Event {
public:
    static constexpr std::string_view ACTIVATE = "activate";
    static constexpr std::string_view ADDED_TO_STAGE = "addedToStage";
    static constexpr std::string_view CHANGE = "change";
    static constexpr std::string_view COMPLETE = "complete";
    static constexpr std::string_view DEACTIVATE = "deactivate";
    static constexpr std::string_view ENTER_FRAME = "enterFrame";
    static constexpr std::string_view INIT = "init";
    static constexpr std::string_view OPEN = "open";
    static constexpr std::string_view REMOVED_FROM_STAGE = "removedFromStage";
    static constexpr std::string_view RESIZE = "resize";

    explicit Event(std::string_view type, EventOptions options = {}) : _type(type), _options(options) {}
    /// A copy has the same fields, but has not been anywhere yet.
    Event(const Event& other) : _type(other._type), _options(other._options) {}
    Event& operator=(const Event&) = delete;
    virtual ~Event() = default;

    [[nodiscard]] virtual std::unique_ptr<Event> clone() const { return std::make_unique<Event>(*this); }

    [[nodiscard]] const std::string& type() const { return _type; }
    [[nodiscard]] bool bubbles() const { return _options.bubbles; }
    [[nodiscard]] bool cancelable() const { return _options.cancelable; }
    [[nodiscard]] EventPhase phase() const { return _phase; }

    /// The dispatcher that the event was sent on, as a T; null when it is none.
    template <class T = EventDispatcher>
    [[nodiscard]] Ref<T> target() const {
        return refCast<T>(_target.lock());
    }

    /// The dispatcher whose listeners are being called, as a T; null when it is none.
    template <class T = EventDispatcher>
    [[nodiscard]] Ref<T> currentTarget() const {
        return refCast<T>(_currentTarget.lock());
    }

    /// Vetoes a cancelable event.
    void preventDefault() { _defaultPrevented = _options.cancelable; }
    [[nodiscard]] bool isDefaultPrevented() const { return _defaultPrevented; }

    /// The current dispatcher's remaining listeners are the last to hear the event.
    void stopPropagation() { _stopped = true; }
    /// No further listener hears the event.
    void stopImmediatePropagation() { _stopped = _stoppedAtOnce = true; }

private:
    friend class EventDispatcher;

    std::string _type;
    EventOptions _options;
    EventPhase _phase = EventPhase::AtTarget;
    WeakRef<EventDispatcher> _target;
    WeakRef<EventDispatcher> _currentTarget;
    bool _dispatched = false;
    bool _defaultPrevented = false;
    bool _stopped = false;
    bool _stoppedAtOnce = false;
};

/// Gives an event class its `clone`: `class SoundEvent : public EventOf<SoundEvent>`.
template <class Derived, class Base = Event>
class EventOf : public Base {
public:
    using Base::Base;

    [[nodiscard]] std::unique_ptr<Event> clone() const override {
        return std::make_unique<Derived>(static_cast<const Derived&>(*this));
    }
};

/// How far a transfer has come. The total is 0 while it is unknown.
class ProgressEvent : public EventOf<ProgressEvent> {
public:
    static constexpr std::string_view PROGRESS = "progress";

    ProgressEvent(std::string_view type, double bytesLoaded, double bytesTotal)
        : EventOf(type), _bytesLoaded(bytesLoaded), _bytesTotal(bytesTotal) {}

    [[nodiscard]] double bytesLoaded() const { return _bytesLoaded; }
    [[nodiscard]] double bytesTotal() const { return _bytesTotal; }

private:
    double _bytesLoaded;
    double _bytesTotal;
};

/// A failure of asynchronous work, with its reason.
class ErrorEvent : public EventOf<ErrorEvent> {
public:
    static constexpr std::string_view IO_ERROR = "ioError";
    static constexpr std::string_view SECURITY_ERROR = "securityError";

    ErrorEvent(std::string_view type, std::string text, EventOptions options = {})
        : EventOf(type, options), _text(std::move(text)) {}

    [[nodiscard]] const std::string& text() const { return _text; }

private:
    std::string _text;
};

} // namespace zorbel::platform
