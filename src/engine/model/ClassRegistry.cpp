/*
 * Turns a class path into a new level or transition by running the factory stored under it. Both
 * create methods look the path up through makerOf, so an unknown path and a path of the other kind
 * fail with different messages.
 */
#include "engine/model/ClassRegistry.h"

#include "platform/core/Runtime.h"
#include "platform/display/Sprite.h"

namespace zorbel::engine {

using namespace platform;

ClassRegistry& ClassRegistry::getInstance() {
    return instance<ClassRegistry>();
}

Ref<AbstractLevelMediator> ClassRegistry::createLevel(const std::string& classPath) const {
    // The address is that of the map's own entry, and get_if gives null when it holds the other
    // factory type.
    if (const auto* make = std::get_if<MakeLevel>(&makerOf(classPath))) {
        return (*make)(create<Sprite>());
    }
    throw Error("The level from path[" + classPath + "] must derive from AbstractLevelMediator!");
}

Ref<ITransition> ClassRegistry::createTransition(const std::string& classPath, std::string_view id) const {
    if (const auto* make = std::get_if<MakeTransition>(&makerOf(classPath))) {
        return (*make)(id);
    }
    throw Error("The transition from path[" + classPath + "] must derive from ITransition!");
}

const ClassRegistry::Maker& ClassRegistry::makerOf(const std::string& classPath) const {
    const auto found = _classes.find(classPath);
    if (found == _classes.end()) {
        throw Error("No class is registered under the path[" + classPath + "]");
    }
    return found->second;
}

} // namespace zorbel::engine
