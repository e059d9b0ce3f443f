// What the compiler must refuse for a class that has one instance a run.
#pragma once

#include "platform/core/Object.h"

#include <type_traits>

namespace zorbel::test {

/// Only `instance<T>()` and T itself can make a T: it takes a key that no other code can make, the factory cannot make
/// one without it, and there is no copy.
template <class T>
concept MadeOnlyByInstance = requires(platform::SingletonKey<T> key) {
    create<T>(key);
}
&&!requires {
    create<T>();
}
&&!std::is_default_constructible_v<platform::SingletonKey<T>> && !std::is_copy_constructible_v<T> &&
    !std::is_move_constructible_v<T>;

} // namespace zorbel::test
