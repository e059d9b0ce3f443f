// How grave a message is.
#pragma once

#include <limits>

namespace zorbel::foundation::LogLevels {

/// A threshold that lets everything pass.
inline constexpr int ALL = 0;
inline constexpr int DEBUG = 2;
inline constexpr int INFO = 4;
inline constexpr int WARNING = 6;
inline constexpr int ERROR = 8;
inline constexpr int FATAL = 1000;
/// A threshold that lets nothing pass.
inline constexpr int NONE = std::numeric_limits<int>::max();

} // namespace zorbel::foundation::LogLevels
