// Shuffling, picking from and editing lists.
#pragma once

#include "foundation/helpers/MathHelpers.h"
#include "foundation/helpers/Presence.h"
#include "platform/core/Errors.h"

#include <fmt/core.h>
#include <span>
#include <vector>

namespace zorbel::foundation::ArrayHelpers {

enum Direction { DIRECTION_LEFT, DIRECTION_RIGHT };

/// Shuffles in place, by swapping each element with any element of the whole list.
template <class T>
std::vector<T>& arrayShuffle(std::vector<T>& array) {
    if (const int last = static_cast<int>(array.size()) - 1; last > 0) {
        for (auto& element : array) {
            std::swap(element, array.begin()[MathHelpers::randomInt(0, last)]);
        }
    }
    return array;
}

template <class T>
[[nodiscard]] std::vector<T> arrayClone(const std::vector<T>& array) {
    return array;
}

/// Removes every occurrence, and says whether there was one. The value is taken as a copy, since it may be an element.
template <class T>
bool removeValue(std::vector<T>& array, std::type_identity_t<T> value) { // NOLINT(performance-unnecessary-value-param)
    return std::erase(array, value) > 0;
}

/// An index beyond the end changes nothing.
template <class T>
void addElementAtIndex(std::vector<T>& array, std::type_identity_t<T> element, int index) {
    if (!isPresent(element) || index < 0) {
        throw platform::ArgumentError("Array provided is null!!!");
    }
    if (index <= std::ssize(array)) {
        array.insert(array.begin() + index, std::move(element));
    }
}

/// Shuffles the list and gives its first `count` elements.
template <class T>
[[nodiscard]] std::vector<T> getSpecificRandomChoices(std::size_t count, std::vector<T>& array) {
    if (count > array.size()) {
        throw platform::ArgumentError(
            fmt::format("Number chosen: {} is bigger than the array length: {}", count, array.size()));
    }
    if (count == 0 && !array.empty()) {
        throw platform::ArgumentError("Couldn't create array with 0 elements");
    }
    arrayShuffle(array);
    return {array.begin(), array.begin() + static_cast<std::ptrdiff_t>(count)};
}

/// `count` elements from `start` on, wrapping round at the ends. The whole list from 0 is the list as it stands.
template <class T>
[[nodiscard]] std::vector<T> createSubArray(std::size_t start, std::size_t count, const std::vector<T>& array,
                                            Direction direction = DIRECTION_RIGHT) {
    const auto length = array.size();
    if (start >= length) {
        throw platform::ArgumentError(fmt::format("Start location: {}, array length : {}", start, length));
    }
    if (count > length) {
        throw platform::ArgumentError("SubArray bigger than the original array");
    }
    if (start == 0 && count == length) {
        return array;
    }
    std::vector<T> part;
    part.reserve(count);
    for (std::size_t step = 0; step < count; ++step) {
        part.push_back(array[(direction == DIRECTION_RIGHT ? start + step : start + length - step) % length]);
    }
    return part;
}

/// A whole-number total, added from the back: each partial sum loses its fraction.
[[nodiscard]] double sum(std::span<const double> array);
/// NaN for an empty list.
[[nodiscard]] double getMaxValue(std::span<const double> array);
[[nodiscard]] double getMinValue(std::span<const double> array);

} // namespace zorbel::foundation::ArrayHelpers
