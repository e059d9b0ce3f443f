// Digests and Base64.
#pragma once

#include "platform/core/Bytes.h"

#include <string>

namespace zorbel::platform {

/// The digests are in lower-case hexadecimal.
[[nodiscard]] std::string md5Hex(ByteView bytes);
[[nodiscard]] std::string sha1Hex(ByteView bytes);

[[nodiscard]] std::string encodeBase64(ByteView bytes);

} // namespace zorbel::platform
