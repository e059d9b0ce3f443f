/*
 * Formats the messages of the argument and singleton errors.
 */
#include "foundation/errors/Errors.h"

#include <fmt/core.h>

namespace zorbel::foundation {

ArgumentNullError::ArgumentNullError(std::string_view name, std::string_view extra)
    : ArgumentError(fmt::format("Argument [{}] can't be NULL or empty.{}", name, extra)) {}

// The formatted text is a temporary, which lives until the base constructor has built its own
// message around it.
SingletonError::SingletonError(std::string_view name, std::string_view accessor, std::string_view extra)
    : ArgumentNullError(name, fmt::format("This is a Singleton Class. Please use the {} method. {}", accessor, extra)) {
}

} // namespace zorbel::foundation
