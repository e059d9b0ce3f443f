// Identifiers that are unique in practice.
#pragma once

#include <string>

namespace zorbel::analytics::GUID {

/// 32 upper-case hexadecimal digits, grouped 8-4-4-4-12: a digest of the time, the device, chance and a counter.
[[nodiscard]] std::string create();

} // namespace zorbel::analytics::GUID
