// The three kinds of error that everything above the platform throws.
#pragma once

#include <stdexcept>

namespace zorbel::platform {

/// A plain error.
class Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// An argument that the operation cannot work with.
class ArgumentError : public Error {
public:
    using Error::Error;
};

/// An operation that the object, in its present state, does not allow.
class IllegalOperationError : public Error {
public:
    using Error::Error;
};

} // namespace zorbel::platform
