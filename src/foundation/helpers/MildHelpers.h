// Dates in the text form of the kids platform's records, and a few small operations on texts and pictures.
#pragma once

#include "platform/core/Date.h"
#include "platform/core/Object.h"
#include "platform/render/TextFormat.h"

#include <array>
#include <optional>

namespace zorbel::platform {
class Bitmap;
class TextField;
} // namespace zorbel::platform

namespace zorbel::foundation::MildHelpers {

/// "2013-03-05 09:07:03", or one half of it; in UTC unless `local`.
[[nodiscard]] std::string dateToString(const platform::Date& date, bool withDate, bool withTime = false,
                                       bool local = false);

/// Reads "2013-05-04 12:30:00", or one half of it, as UTC; what the text does not give is that of the present.
/// No text at all gives 1 January 1900. An empty or malformed one gives no date.
[[nodiscard]] std::optional<platform::Date> stringToDate(std::optional<std::string_view> text);

/// The time since 1970, cut to a whole second; NaN for no date.
[[nodiscard]] double dateToMilliseconds(const std::optional<platform::Date>& date);

/// The three numbers of "2013-05-04" or "12:30:00"; none when one is missing, or is no plausible number.
[[nodiscard]] std::optional<std::array<int, 3>> parseTriple(std::string_view text, std::string_view separator);

/// Makes a single blank of every run of blanks and line breaks.
[[nodiscard]] std::string purgeString(std::string_view text);

/// Another bitmap that shows the same pixels.
[[nodiscard]] Ref<platform::Bitmap> cloneBitmap(const platform::Bitmap& bitmap);

void setText(platform::TextField& field, std::string_view text,
             platform::TextFieldAutoSize autoSize = platform::TextFieldAutoSize::Left, bool selectable = false,
             bool pointerInput = true);

} // namespace zorbel::foundation::MildHelpers
