// The numeric properties of a display object, by name.
#pragma once

#include <string_view>

namespace zorbel::platform {
class DisplayObject;
}

namespace zorbel::actions {

struct DisplayProperty {
    std::string_view name;
    double (*get)(const platform::DisplayObject&);
    void (*set)(platform::DisplayObject&, double);

    /// One of "x", "y", "alpha", "rotation", "scaleX", "scaleY", "width" and "height"; else null.
    [[nodiscard]] static const DisplayProperty* find(std::string_view propertyName);
};

} // namespace zorbel::actions
