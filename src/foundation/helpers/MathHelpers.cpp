/*
 * Scales the platform's random numbers to a range, and rounds, converts and compares numbers.
 */
#include "foundation/helpers/MathHelpers.h"

#include "platform/core/Numbers.h"
#include "platform/core/Runtime.h"

#include <cmath>

namespace zorbel::foundation::MathHelpers {

using platform::toInt;

double random(double min, double max) {
    return min + platform::random() * (max - min);
}

// For 1 to 6, a draw of 0.99 gives 1 + floor(5.94) = 6. The `1.0` makes the sum a `double`, so the
// largest `int` as `max` does not overflow.
int randomInt(int min, int max) {
    return toInt(min + std::floor(platform::random() * (max + 1.0 - min)));
}

double roundToSpecificDecimal(double value, int decimals) {
    const double scale = std::pow(10.0, decimals);
    return platform::roundHalfUp(value * scale) / scale;
}

// The fraction is dropped first, so 3.7 counts as odd.
bool isEven(double number) {
    return toInt(number) % 2 == 0;
}

bool isOdd(double number) {
    return !isEven(number);
}

std::string addLeadingZero(double number) {
    return (number > 0 && number < 10 ? "0" : "") + platform::toText(number);
}

double bytesToKilobytes(double bytes) {
    return toInt(bytes) >> 10;
}

double bytesToMegabytes(double bytes) {
    return toInt(bytes) >> 20;
}

// 1,600,000 bytes are 1562 whole kilobytes, which gives 1.53.
double bytesToMbMemory(double bytes) {
    return roundToSpecificDecimal(bytesToKilobytes(bytes) / 1024, 2);
}

// Signs are ignored: -5 and 3 are 2 apart, not 8.
double getAbsoluteDifference(double a, double b) {
    return std::abs(std::abs(a) - std::abs(b));
}

} // namespace zorbel::foundation::MathHelpers
