/*
 * Maps class names to factories through a chain of domains, asking the parent before the domain's
 * own map.
 */
#include "platform/movie/ApplicationDomain.h"

#include "platform/core/Runtime.h"

namespace zorbel::platform {

Ref<ApplicationDomain> ApplicationDomain::currentDomain() {
    return refTo(&instance<ApplicationDomain>());
}

void ApplicationDomain::define(std::string name, Definition definition) {
    // emplace keeps an entry that is already there and drops the new one silently. A name that the
    // parent also defines is still stored here, but find returns the parent's as long as that
    // exists.
    _definitions.emplace(std::move(name), std::move(definition));
}

ApplicationDomain::Definition ApplicationDomain::getDefinition(std::string_view name) const {
    const Definition* const definition = find(name);
    if (!definition) {
        throw Error("The class [" + std::string(name) + "] is not defined");
    }
    return *definition;
}

const ApplicationDomain::Definition* ApplicationDomain::find(std::string_view name) const {
    if (const Definition* const inherited = _parent ? _parent->find(name) : nullptr) {
        return inherited;
    }
    const auto found = _definitions.find(name);
    return found == _definitions.end() ? nullptr : &found->second;
}

} // namespace zorbel::platform
