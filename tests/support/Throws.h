// A matcher for the errors that calls throw.
#pragma once

#include "platform/core/Errors.h"

#include <gmock/gmock.h>

namespace zorbel::test {

/// `EXPECT_THAT([&] { ... }, failsWith("the whole message"))`
template <class Error = platform::Error>
auto failsWith(const std::string& message) {
    return testing::ThrowsMessage<Error>(testing::StrEq(message));
}

} // namespace zorbel::test
