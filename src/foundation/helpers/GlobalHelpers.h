// Questions about the surroundings, and deep copies.
#pragma once

#include "platform/core/Value.h"

namespace zorbel::platform {
class TextField;
}

namespace zorbel::foundation::GlobalHelpers {

/// Whether what was loaded from this URL came straight from the file system.
[[nodiscard]] inline bool isLocal(std::string_view url) {
    return url.starts_with("file:///");
}

[[nodiscard]] bool isStandalone();
[[nodiscard]] bool isPlugin();

/// Whether the text has more lines than its box has room for.
[[nodiscard]] bool textFieldHasOverFlow(const platform::TextField& field);

/// A deep copy. Throws an `ArgumentError` for null.
[[nodiscard]] platform::Value objectClone(const platform::Value& object);

} // namespace zorbel::foundation::GlobalHelpers
