// Errors with fixed messages.
#pragma once

#include "platform/core/Errors.h"

#include <string_view>

namespace zorbel::foundation {

// A handler for `platform::ArgumentError` catches this and `SingletonError` too, so more specific
// handlers have to come first.
class ArgumentNullError : public platform::ArgumentError {
public:
    explicit ArgumentNullError(std::string_view name, std::string_view extra = {});
};

class SingletonError : public ArgumentNullError {
public:
    // Without arguments, the message blames an argument called `enforcer`.
    explicit SingletonError(std::string_view name = "enforcer", std::string_view accessor = "getInstance()",
                            std::string_view extra = {});
};

// Not an argument error, so handlers for those let it through.
class MethodNotImplemented : public platform::Error {
public:
    MethodNotImplemented() : Error("This method has not yet been implemented") {}
};

} // namespace zorbel::foundation
