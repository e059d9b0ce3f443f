/*
 * Converts dates to text and back, and does a few small jobs on strings, bitmaps and text fields.
 * Reading a date runs in layers: stringToDate splits the text at the blank, readPiece fills one
 * half of the fields, and parseTriple checks the three numbers. Writing can use local time but
 * reading takes UTC, so text written with `local` does not come back as the same moment unless the
 * two zones agree.
 */
#include "foundation/helpers/MildHelpers.h"

#include "platform/core/Numbers.h"
#include "platform/core/Text.h"
#include "platform/display/Bitmap.h"
#include "platform/display/TextField.h"

#include <cmath>
#include <fmt/core.h>

namespace zorbel::foundation::MildHelpers {

using namespace platform;

namespace {

/// Sets three fields from a piece of a date text, and says whether it could. An empty piece leaves them as they are.
bool readPiece(std::string_view piece, std::string_view separator, int& first, int& second, int& third) {
    const auto numbers = parseTriple(piece, separator);
    if (numbers) {
        std::tie(first, second, third) = std::tuple_cat(*numbers);
    }
    // A failed parse is forgiven only for an empty piece. The fields change only as a full triple,
    // so a failure never leaves them half set.
    return numbers || piece.empty();
}

} // namespace

// With both flags off there are no pieces to join, and the result is empty. The year is not
// padded, unlike the other fields.
std::string dateToString(const Date& date, bool withDate, bool withTime, bool local) {
    const auto fields = local ? date.local() : date.utc();
    std::vector<std::string> pieces;
    if (withDate) {
        pieces.push_back(fmt::format("{}-{:02}-{:02}", fields.year, fields.month, fields.day));
    }
    if (withTime) {
        pieces.push_back(fmt::format("{:02}:{:02}:{:02}", fields.hours, fields.minutes, fields.seconds));
    }
    return join(pieces, " ");
}

std::optional<Date> stringToDate(std::optional<std::string_view> text) {
    const auto pieces = split(text.value_or("1900-01-01"), " ");
    const bool hasDate = !contains(pieces.front(), ":");
    const std::string datePiece = hasDate ? pieces.front() : "";
    // A first piece with a colon is the time, as in "12:30:00". A second piece is read as the time
    // in either case, so "12:30:00 2013-05-04" fails at the ":" split and gives no date.
    const std::string timePiece = pieces.size() > 1 ? pieces[1] : hasDate ? "" : pieces.front();
    if (datePiece.empty() && timePiece.empty()) {
        return std::nullopt;
    }
    // The present supplies whatever half is missing; a bare date therefore carries the current
    // time of day.
    auto fields = Date::now().utc();
    const bool valid = readPiece(datePiece, "-", fields.year, fields.month, fields.day) &&
                       readPiece(timePiece, ":", fields.hours, fields.minutes, fields.seconds);
    return valid ? std::optional(Date::fromUtc(fields)) : std::nullopt;
}

double dateToMilliseconds(const std::optional<Date>& date) {
    // Rounding goes down, not towards zero: 1500 becomes 1000, but -1500, before 1970, becomes
    // -2000.
    return date ? std::floor(date->time() / 1000) * 1000 : NOT_A_NUMBER;
}

std::optional<std::array<int, 3>> parseTriple(std::string_view text, std::string_view separator) {
    constexpr double LARGEST = 9999;
    const auto pieces = split(text, separator);
    std::array<int, 3> numbers{};
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        // An empty piece counts as missing, whatever toNumber would make of it. Pieces after the
        // third are ignored.
        const double number = i < pieces.size() && !pieces[i].empty() ? toNumber(pieces[i]) : NOT_A_NUMBER;
        // Written as a negation because comparisons with NaN are false: this way NaN is refused
        // together with numbers that are too large for the bound.
        if (!(std::abs(number) <= LARGEST)) {
            return std::nullopt;
        }
        numbers[i] = toInt(number);
    }
    return numbers;
}

std::string purgeString(std::string_view text) {
    std::string purged;
    for (const char character : text) {
        if (!contains(" \r\n", {&character, 1})) {
            // Tabs are not in the set and are kept. A leading run still leaves one blank, since
            // the empty result does not end with one.
            purged += character;
        } else if (!purged.ends_with(' ')) {
            purged += ' ';
        }
    }
    return purged;
}

Ref<Bitmap> cloneBitmap(const Bitmap& bitmap) {
    // Only the bitmap data is handed over, not the source's position or other display state.
    return create<Bitmap>(bitmap.bitmapData());
}

// An argument left out does not mean "unchanged": its default overwrites what the field had.
void setText(TextField& field, std::string_view text, TextFieldAutoSize autoSize, bool selectable, bool pointerInput) {
    field.setAutoSize(autoSize);
    field.setText(text);
    field.setSelectable(selectable);
    field.setMouseEnabled(pointerInput);
}

} // namespace zorbel::foundation::MildHelpers
