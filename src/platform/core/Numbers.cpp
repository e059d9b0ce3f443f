/*
 * Reads numbers by consuming a view from its front: each helper removes what it recognises and
 * leaves the rest to its caller. The strict reader then demands that nothing is left, while the
 * two lenient ones ignore the remainder. Writing picks a plain or an exponent form by magnitude,
 * and fixed decimals fall back on that for huge or non-finite numbers.
 */
#include "platform/core/Numbers.h"

#include "platform/core/Text.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <fmt/core.h>

namespace zorbel::platform {
namespace {

constexpr double INFINITE = std::numeric_limits<double>::infinity();
constexpr double SMALLEST_WITH_EXPONENT = 1e21;

bool take(std::string_view& text, std::string_view prefix) {
    const bool found = text.starts_with(prefix);
    text.remove_prefix(found ? prefix.size() : 0);
    return found;
}

double takeSign(std::string_view& text) {
    // One sign at most is taken: "+-5" leaves "-5", which the digit readers refuse.
    return !take(text, "+") && take(text, "-") ? -1 : 1;
}

bool takeHexPrefix(std::string_view& text) {
    return take(text, "0x") || take(text, "0X");
}

double takeDigits(std::string_view& text, int radix) {
    // NaN stands for no digit yet. From "12px" the number goes 1, 12, then stops at "p"; being a
    // double, it cannot overflow an integer.
    double number = NOT_A_NUMBER;
    for (unsigned digit = 0; !text.empty(); text.remove_prefix(1)) {
        if (std::from_chars(text.data(), text.data() + 1, digit, radix).ec != std::errc()) {
            break;
        }
        number = (std::isnan(number) ? 0 : number * radix) + digit;
    }
    return number;
}

double takeDecimal(std::string_view& text) {
    if (take(text, "Infinity")) {
        return INFINITE;
    }
    // `from_chars` would itself accept "-", "inf" and "nan", so the first character is checked
    // before it. Empty text fails here too.
    if (text.find_first_of("0123456789.") != 0) {
        return NOT_A_NUMBER;
    }
    double number = NOT_A_NUMBER;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    const std::string_view taken(text.data(), end);
    if (error == std::errc::result_out_of_range) {
        number = contains(taken, "-") ? 0 : INFINITE;
    }
    // For a lone "." nothing is taken, and the number is still NaN.
    text.remove_prefix(taken.size());
    return number;
}

} // namespace

double toNumber(std::string_view text) {
    text = trim(text);
    if (text.empty()) {
        return 0;
    }
    const double sign = takeSign(text);
    const double number = takeHexPrefix(text) ? takeDigits(text, 16) : takeDecimal(text);
    return text.empty() ? sign * number : NOT_A_NUMBER;
}

double parseFloat(std::string_view text) {
    text = trim(text);
    const double sign = takeSign(text);
    return sign * takeDecimal(text);
}

double parseInt(std::string_view text, int radix) {
    text = trim(text);
    const double sign = takeSign(text);
    if (radix == 0 || radix == 16) {
        // The prefix is tried first so that it is skipped for an explicit 16 as well.
        radix = takeHexPrefix(text) || radix == 16 ? 16 : 10;
    }
    // The range is checked first because `from_chars` requires a radix from 2 to 36.
    return radix < 2 || radix > 36 ? NOT_A_NUMBER : sign * takeDigits(text, radix);
}

std::uint32_t toUint(double number) {
    if (!std::isfinite(number)) {
        return 0;
    }
    // The remainder lies within 32 bits either side of zero, so it fits the signed 64-bit type;
    // the last cast wraps -1 to 4294967295.
    return static_cast<std::uint32_t>(static_cast<std::int64_t>(std::fmod(number, 0x1.0p32)));
}

std::int32_t toInt(double number) {
    return static_cast<std::int32_t>(toUint(number));
}

double roundHalfUp(double number) {
    const double below = std::floor(number);
    // Adding 0.5 before the floor could itself round up, turning the number just below 0.5 into 1.
    return number - below >= 0.5 ? below + 1 : below;
}

std::string toText(double number) {
    if (std::isnan(number)) {
        return "NaN";
    }
    if (std::isinf(number)) {
        return number < 0 ? "-Infinity" : "Infinity";
    }
    // Catches negative zero, which would otherwise be written "-0".
    if (number == 0) {
        return "0";
    }
    const double size = std::abs(number);
    const bool isPlain = size >= 1e-6 && size < SMALLEST_WITH_EXPONENT;
    std::array<char, 48> buffer{};
    char* const end = std::to_chars(buffer.data(), buffer.data() + buffer.size(), number,
                                    isPlain ? std::chars_format::fixed : std::chars_format::scientific)
                          .ptr;
    // `to_chars` pads exponents to two digits: "1e-07" becomes "1e-7".
    return replaceAll(std::string_view(buffer.data(), end), "e-0", "e-");
}

std::string toFixed(double number, int decimals) {
    // Negated so that NaN takes this way out too.
    if (!(std::abs(number) < SMALLEST_WITH_EXPONENT)) {
        return toText(number);
    }
    // Formatting rounds an exact half to even; the next number outwards is just past the half.
    const double scaled = std::abs(number) * std::pow(10, decimals);
    // The product may round to a half that is not there; `fma` exposes the error. With one decimal
    // 1.45, stored slightly below, stays "1.4", while 0.125 with two is a true half and gives
    // "0.13".
    const bool isHalf =
        scaled - std::floor(scaled) == 0.5 && std::fma(std::abs(number), std::pow(10, decimals), -scaled) == 0;
    // Doubling gives a target away from zero for either sign; adding 0.0 turns negative zero
    // positive.
    const double shown = isHalf ? std::nextafter(number, number * 2) : number + 0.0;
    return fmt::format("{:.{}f}", shown, std::max(decimals, 0));
}

} // namespace zorbel::platform
