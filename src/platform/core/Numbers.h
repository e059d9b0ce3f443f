// The one home of conversions between text, real numbers and integers. None depends on the locale, and none has
// undefined behaviour for NaN or for a value out of range.
#pragma once

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

namespace zorbel::platform {

inline constexpr double NOT_A_NUMBER = std::numeric_limits<double>::quiet_NaN();

/// The whole text, less surrounding white space, as a decimal or "0x" number. Blank gives 0; anything else NaN.
[[nodiscard]] double toNumber(std::string_view text);
/// The decimal number that the text begins with; NaN when there is none.
[[nodiscard]] double parseFloat(std::string_view text);
/// The integer that the text begins with; NaN when there is none. Radix 0 means 10, or 16 after "0x".
[[nodiscard]] double parseInt(std::string_view text, int radix = 0);

/// Cuts the fraction and wraps round at 32 bits. NaN and the infinities give 0.
[[nodiscard]] std::int32_t toInt(double number);
[[nodiscard]] std::uint32_t toUint(double number);
[[nodiscard]] inline std::int32_t toInt(std::string_view text) {
    return toInt(toNumber(text));
}

/// The nearest whole number, halves going up: -2.5 gives -2.
[[nodiscard]] double roundHalfUp(double number);

/// The shortest text that reads back as the same number: "3", "0.1", "1e+21", "NaN", "-Infinity".
[[nodiscard]] std::string toText(double number);
/// The number with exactly that many decimals, halves going away from zero.
[[nodiscard]] std::string toFixed(double number, int decimals);

} // namespace zorbel::platform
