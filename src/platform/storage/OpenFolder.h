// A folder held open by its descriptor, for the platform's own use.
#pragma once

#include <unistd.h>
#include <utility>

namespace zorbel::platform {

/// Closes the descriptor when it goes. It holds none while its number is negative, as when the open that gave it
/// failed, or once it has been moved from.
class OpenFolder {
public:
    explicit OpenFolder(int number = -1) : _number(number) {}
    OpenFolder(OpenFolder&& other) noexcept : _number(other.release()) {}
    OpenFolder& operator=(OpenFolder&& other) noexcept {
        const OpenFolder gone(std::exchange(_number, other.release()));
        return *this;
    }
    OpenFolder(const OpenFolder&) = delete;
    OpenFolder& operator=(const OpenFolder&) = delete;
    ~OpenFolder() {
        if (_number >= 0) {
            close(_number);
        }
    }

    [[nodiscard]] int number() const { return _number; }
    /// The descriptor, which this then no longer closes.
    int release() { return std::exchange(_number, -1); }

private:
    int _number;
};

} // namespace zorbel::platform
