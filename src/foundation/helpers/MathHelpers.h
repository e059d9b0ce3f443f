// Random numbers, limits and rounding.
#pragma once

#include <string>

namespace zorbel::foundation::MathHelpers {

/// From `min` up to, but not including, `max`.
[[nodiscard]] double random(double min = 0, double max = 1);
/// From `min` to `max`, both included.
[[nodiscard]] int randomInt(int min, int max);

/// Unlike `std::clamp`, it accepts crossed limits: a value below `min` gives `min` whatever `max` is.
[[nodiscard]] constexpr double clamp(double value, double min, double max) {
    return value < min ? min : value > max ? max : value;
}

/// Halves go up.
[[nodiscard]] double roundToSpecificDecimal(double value, int decimals);

[[nodiscard]] bool isEven(double number);
[[nodiscard]] bool isOdd(double number);
/// 7 gives "07", but 0 gives "0".
[[nodiscard]] std::string addLeadingZero(double number);

/// Whole kilobytes.
[[nodiscard]] double bytesToKilobytes(double bytes);
/// Whole megabytes.
[[nodiscard]] double bytesToMegabytes(double bytes);
/// Megabytes to two decimals.
[[nodiscard]] double bytesToMbMemory(double bytes);

/// How far apart the two magnitudes are.
[[nodiscard]] double getAbsoluteDifference(double a, double b);

} // namespace zorbel::foundation::MathHelpers
