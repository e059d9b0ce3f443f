// The lifetime idiom: shared ownership, two-phase construction and callbacks that never keep their owner alive.
#pragma once

#include <concepts>
#include <functional>
#include <memory>
#include <utility>

namespace zorbel {

/// An owning reference. Parents own their children through these.
template <class T>
using Ref = std::shared_ptr<T>;

/// A link back, or across, that does not keep its target alive.
template <class T>
using WeakRef = std::weak_ptr<T>;

namespace platform {

/// The base of whatever listens, dispatches or may be destroyed from inside its own callback.
/// Inherit it virtually, and make instances with `create<T>()` only.
class Object : public std::enable_shared_from_this<Object> {
public:
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() = default;

protected:
    Object() = default;

    /// The second phase of construction: the object is owned by now, so it may subscribe and call virtuals.
    /// An override calls its base's first.
    virtual void onCreate() {}

private:
    friend struct Factory;
};

/// Makes every object. A class with a private constructor befriends it. The constraints let a check such as
/// `requires { create<T>(); }` see whether a class can be made that way, friendship included.
struct Factory {
    template <class T, class... Args>
    static Ref<T> make(Args&&... args) requires requires {
        new T(std::forward<Args>(args)...);
    }
    {
        Ref<T> made(new T(std::forward<Args>(args)...)); // make_shared cannot reach a private constructor
        if constexpr (std::derived_from<T, Object>) {
            static_cast<Object&>(*made).onCreate();
        }
        return made;
    }
};

template <class T>
[[nodiscard]] T& instance();

/// What the constructor of a class with one instance a run takes, so that no other code can make a second one: only
/// `instance<T>()` and T itself can make a key. Keep the constructor private and befriend the `Factory`, or make it
/// public; `create<T>()` does not compile either way.
template <class T>
class SingletonKey {
    friend T;
    friend T& instance<T>();

    SingletonKey() = default;
};

} // namespace platform

/// Constructs a T, then runs its second phase.
template <class T, class... Args>
[[nodiscard]] Ref<T> create(Args&&... args) requires requires {
    platform::Factory::make<T>(std::forward<Args>(args)...);
}
{ return platform::Factory::make<T>(std::forward<Args>(args)...); }

/// An owning reference to a live object. `const auto pinned = refTo(this);` keeps it alive across a call out.
template <std::derived_from<platform::Object> T>
[[nodiscard]] Ref<T> refTo(T* object) {
    return object ? Ref<T>(object->shared_from_this(), object) : nullptr;
}

/// The same object as a To, or null when it is none.
template <class To, class From>
[[nodiscard]] Ref<To> refCast(const Ref<From>& object) {
    return std::dynamic_pointer_cast<To>(object);
}

/// A callback that runs `function(owner, arguments...)` with the owner pinned, and does nothing once the owner is gone.
/// The function is a member function, or a lambda whose first parameter is the owner.
template <std::derived_from<platform::Object> Owner, class Function>
[[nodiscard]] auto weakCallback(Owner* owner, Function function) {
    return [weak = WeakRef<Owner>(refTo(owner)), function = std::move(function)]<class... Args>(Args&&... args) {
        if (const auto pinned = weak.lock()) {
            std::invoke(function, *pinned, std::forward<Args>(args)...);
        }
    };
}

} // namespace zorbel
