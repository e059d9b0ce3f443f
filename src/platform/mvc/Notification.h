// A message between the mediators, proxies and commands of the app.
#pragma once

#include "platform/core/Value.h"

namespace zorbel::platform {

struct Notification {
    std::string name;
    Value body{};
    std::string type{};
};

} // namespace zorbel::platform
