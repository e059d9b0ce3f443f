/*
 * Reduces a list of numbers to a single one.
 */
#include "foundation/helpers/ArrayHelpers.h"

#include "platform/core/Numbers.h"

#include <algorithm>
#include <numeric>

namespace zorbel::foundation::ArrayHelpers {

// The running total is an `int`: {0.5, 1.5, 2.7} goes 2, 3, 3 and gives 3, not 4.
double sum(std::span<const double> array) {
    return std::accumulate(array.rbegin(), array.rend(), 0,
                           [](int total, double element) { return platform::toInt(total + element); });
}

// `std::ranges::max` needs at least one element, so the empty list is answered first.
double getMaxValue(std::span<const double> array) {
    return array.empty() ? platform::NOT_A_NUMBER : std::ranges::max(array);
}

double getMinValue(std::span<const double> array) {
    return array.empty() ? platform::NOT_A_NUMBER : std::ranges::min(array);
}

} // namespace zorbel::foundation::ArrayHelpers
