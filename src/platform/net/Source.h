// Where the bytes of a transfer come from.
#pragma once

#include "platform/core/Object.h"
#include "platform/net/URLRequest.h"

#include <optional>

namespace zorbel::platform {

class Source {
public:
    struct State {
        bool opened = false;
        /// Whether more could be pulled right away, without waiting for the next frame.
        bool hasMore = false;
        bool finished = false;
        /// 0 while it is unknown.
        double bytesTotal = 0;
        std::optional<int> httpStatus;
        std::optional<std::string> error;
    };

    virtual ~Source() = default;

    /// Appends what has arrived, about `room` bytes at most. Never waits, and never throws.
    virtual State pull(Bytes& into, std::size_t room) = 0;
};

} // namespace zorbel::platform
