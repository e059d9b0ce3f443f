// How the long-running tests are told to do more, or to replay one case.
#pragma once

#include "platform/core/Numbers.h"

#include <cstdlib>

namespace zorbel::test {

[[nodiscard]] inline int numberFromEnvironment(const char* name, int otherwise) {
    const char* const text = std::getenv(name);
    return text ? platform::toInt(std::string_view(text)) : otherwise;
}

} // namespace zorbel::test
