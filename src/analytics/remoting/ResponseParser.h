// Dumps a backend's reply, indented, for debugging.
#pragma once

#include "platform/core/Value.h"

#include <limits>

namespace zorbel::foundation {
class Logger;
}

namespace zorbel::analytics::ResponseParser {

/// No limit.
inline constexpr int MAX_DEPTH = std::numeric_limits<int>::max();

/// Without a logger the lines go to the debug output.
void setWriter(Ref<foundation::Logger> logger);
/// Depth 1 shows the reply's fields and one level below them.
void parseResponse(const platform::Value& reply, int depth = 1);

} // namespace zorbel::analytics::ResponseParser
