// The one way in which records read their fields.
#pragma once

#include "platform/core/Value.h"
#include "platform/core/Xml.h"

#include <optional>

namespace zorbel::records {

// Texts and dates may be absent: in a record built without data, or in one that has been destroyed.
using Text = std::optional<std::string>;
using OptionalDate = std::optional<platform::Date>;

/// A view, for the length of a call, of an object's members or an XML element's attributes. Reading a field that is
/// missing or malformed does not fail, unless it is read as JSON.
class RecordData {
public:
    struct Requirement {
        std::string_view key;
        const char* message;
    };

    RecordData() = default;
    RecordData(const platform::Value& value) : _object(value.getIf<platform::Dictionary>()), _given(value.isTruthy()) {}
    RecordData(const platform::Dictionary& object) : _object(&object), _given(true) {}
    RecordData(const platform::Xml& element) : _element(element), _given(static_cast<bool>(element)) {}

    /// False when there is no data at all, as for a null in a list.
    explicit operator bool() const { return _given; }
    [[nodiscard]] bool isXml() const { return static_cast<bool>(_element); }

    /// An object's member as it stands; null when it is missing.
    [[nodiscard]] const platform::Value& value(std::string_view key) const;
    [[nodiscard]] bool has(std::string_view key) const { return value(key).isTruthy(); }
    /// Throws an `Error` with the message of the first key that the object does not have.
    void require(std::initializer_list<Requirement> requirements) const;

    /// A missing attribute reads as the empty text, and a missing member as "undefined".
    [[nodiscard]] std::string text(std::string_view key) const;
    /// Absent for a member that is missing or null.
    [[nodiscard]] Text givenText(std::string_view key) const;
    /// The integer that the text begins with, or 0.
    [[nodiscard]] int integer(std::string_view key) const { return leadingInteger(text(key)); }
    /// Whether that integer is 1.
    [[nodiscard]] bool flag(std::string_view key) const { return integer(key) == 1; }
    /// The whole value as a number; NaN when it is none, or is missing.
    [[nodiscard]] double number(std::string_view key) const;
    /// A UTC date, as `MildHelpers::stringToDate` reads it.
    [[nodiscard]] OptionalDate date(std::string_view key) const;
    /// Throws an `Error` that names the key when its text is not JSON.
    [[nodiscard]] platform::Value json(std::string_view key) const;

    [[nodiscard]] static int leadingInteger(std::string_view text);

private:
    const platform::Dictionary* _object = nullptr;
    platform::Xml _element;
    bool _given = false;
};

/// "2013-05-04" and "12:30:00" as a local date; absent when either is malformed.
[[nodiscard]] OptionalDate localDate(std::string_view day, std::string_view time);
/// The date without its milliseconds.
[[nodiscard]] OptionalDate toTheSecond(const OptionalDate& date);

} // namespace zorbel::records
