// Sends events, synchronously, to listeners that it does not keep alive.
#pragma once

#include "platform/core/Event.h"

#include <array>
#include <cstring>
#include <vector>

namespace zorbel::platform {

struct ListenerOptions {
    /// Higher runs first; equal priorities run in the order of registration.
    int priority = 0;
    /// Hear the event on its way down to a descendant, and only then.
    bool capture = false;
};

/// Keeps a function subscribed for as long as it is held.
using Subscription = Ref<Object>;

/// A listener is an owner and one of its member functions, which takes an event by reference, or nothing.
/// Adding the same pair twice adds it once. A dispatch walks a snapshot: a listener added during it is first called
/// by the next one, and one removed during it is still called, unless its owner is gone.
/// An exception that escapes a listener is reported to the runtime, and the dispatch goes on.
class EventDispatcher : public virtual Object {
public:
    template <std::derived_from<Object> Owner, class Class, class Method>
    void addEventListener(std::string_view type, Owner* owner, Method Class::*method, ListenerOptions options = {}) {
        add({std::string(type), owner->weak_from_this(), Target::of<Class>(owner, method), options});
    }

    template <std::derived_from<Object> Owner, class Class, class Method>
    void removeEventListener(std::string_view type, Owner* owner, Method Class::*method, ListenerOptions options = {}) {
        remove(type, Target::of<Class>(owner, method), options.capture);
    }

    /// Removes every listener that the owner has on this dispatcher.
    void removeEventListeners(const Object* owner);

    /// Listens with a function, for those who are not objects themselves: tests, tools and `main`.
    template <std::derived_from<Event> E = Event>
    [[nodiscard]] Subscription subscribe(std::string_view type, std::type_identity_t<std::function<void(E&)>> function,
                                         ListenerOptions options = {}) {
        auto holder = create<FunctionListener<E>>(std::move(function));
        addEventListener(type, holder.get(), &FunctionListener<E>::call, options);
        return holder;
    }

    [[nodiscard]] bool hasEventListener(std::string_view type) const;

    /// Returns false when a listener vetoed the event. An event that has been dispatched before goes out as a copy,
    /// so a listener passes one on simply by dispatching it.
    bool dispatchEvent(Event& event);
    bool dispatchEvent(Event&& event) { return dispatchEvent(event); }

protected:
    void removeAllEventListeners() { _listeners.clear(); }

    /// The next dispatcher on the way that events are captured down and bubble up.
    [[nodiscard]] virtual Ref<EventDispatcher> eventParent() const { return nullptr; }

private:
    /// A member function bound to its object, with the types erased but the identity kept.
    struct Target {
        void* object = nullptr;
        std::array<std::byte, 2 * sizeof(void*)> method{};
        void (*call)(const Target&, Event&) = nullptr;

        template <class Class, class Method>
        static Target of(Class* object, Method Class::*method) {
            static_assert(sizeof method == sizeof Target::method);
            Target target{object, {}, [](const Target& self, Event& event) {
                              Method Class::*stored = nullptr;
                              std::memcpy(&stored, self.method.data(), sizeof stored);
                              invoke(*static_cast<Class*>(self.object), stored, event);
                          }};
            std::memcpy(target.method.data(), &method, sizeof method);
            return target;
        }

        template <class Class>
        static void invoke(Class& object, void (Class::*method)(), Event&) {
            (object.*method)();
        }

        template <class Class, class E>
        static void invoke(Class& object, void (Class::*method)(E&), Event& event) {
            (object.*method)(dynamic_cast<E&>(event));
        }

        bool operator==(const Target& other) const { return object == other.object && method == other.method; }
    };

    struct Listener {
        std::string type;
        WeakRef<Object> owner;
        Target target;
        ListenerOptions options;

        [[nodiscard]] bool is(std::string_view otherType, const Target& otherTarget, bool capture) const {
            return target == otherTarget && options.capture == capture && type == otherType;
        }
    };

    template <class E>
    struct FunctionListener : Object {
        explicit FunctionListener(std::function<void(E&)> listener) : function(std::move(listener)) {}
        void call(E& event) { function(event); }
        std::function<void(E&)> function;
    };

    void add(Listener listener);
    void remove(std::string_view type, const Target& target, bool capture);
    void callListeners(Event& event, EventPhase phase);

    std::vector<Listener> _listeners;
};

} // namespace zorbel::platform
