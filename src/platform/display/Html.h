// The little HTML that a text field knows.
#pragma once

#include "platform/render/TextFormat.h"

#include <string_view>
#include <vector>

namespace zorbel::platform {

/// Takes any text, well-formed or not.
[[nodiscard]] std::vector<TextRun> parseHtml(std::string_view html, const TextFormat& base);

} // namespace zorbel::platform
