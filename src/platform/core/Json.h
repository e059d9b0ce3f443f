// Dynamic values to and from JSON text.
#pragma once

#include "platform/core/Value.h"

namespace zorbel::platform {

/// Throws an `Error` with the reason when the text is not JSON, or is nested absurdly deep.
[[nodiscard]] Value parseJson(std::string_view text);

/// Compact JSON, members in their order. A date is written as its text; NaN and object references as null.
[[nodiscard]] std::string toJson(const Value& value);

} // namespace zorbel::platform
