// What the commands that look into dynamic values have in common.
#pragma once

#include "platform/core/Numbers.h"
#include "platform/core/Value.h"

namespace zorbel::console {

/// A number, a text or a truth value.
[[nodiscard]] inline bool isSimple(const platform::Value& value) {
    return value.is<double>() || value.is<std::string>() || value.is<bool>();
}

/// A whole number of 32 bits.
[[nodiscard]] inline bool isInt(const platform::Value& value) {
    return value.is<double>() && value.toNumber() == value.toInt();
}

/// A dictionary's member, or the element of an array whose index the name spells; null when there is none.
[[nodiscard]] inline const platform::Value* findMember(const platform::Value& owner, std::string_view name) {
    if (const auto* const members = owner.getIf<platform::Dictionary>()) {
        return members->find(name);
    }
    const std::size_t index = platform::toUint(platform::toNumber(name));
    return index < owner.elements().size() && std::to_string(index) == name ? &owner.at(index) : nullptr;
}

[[nodiscard]] inline platform::Value* findMember(platform::Value& owner, std::string_view name) {
    return const_cast<platform::Value*>(findMember(std::as_const(owner), name));
}

} // namespace zorbel::console
