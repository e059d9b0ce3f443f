// The rule by which collections and walks tell a value from the lack of one.
#pragma once

#include <string_view>
#include <type_traits>

namespace zorbel::foundation {

/// False for null, false, 0, NaN and the empty text; true for everything else.
template <class T>
[[nodiscard]] bool isPresent(const T& value) {
    if constexpr (requires { value.isTruthy(); }) {
        return value.isTruthy();
    } else if constexpr (std::is_floating_point_v<T>) {
        return value < 0 || value > 0;
    } else if constexpr (std::is_constructible_v<bool, T>) {
        return static_cast<bool>(value);
    } else if constexpr (std::is_convertible_v<T, std::string_view>) {
        return !std::string_view(value).empty();
    } else {
        return true;
    }
}

} // namespace zorbel::foundation
