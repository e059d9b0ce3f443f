// Statistics must never get in the way of play.
#pragma once

#include "platform/core/Runtime.h"

namespace zorbel::analytics {

/// Does the work, and says whether it succeeded. The message of a failure goes to the debug output, and no further.
template <std::invocable Work>
bool attempt(Work&& work, std::string_view prefix = {}) {
    try {
        std::forward<Work>(work)();
        return true;
    } catch (const platform::Error& error) {
        platform::trace(std::string(prefix) + error.what());
        return false;
    }
}

} // namespace zorbel::analytics
