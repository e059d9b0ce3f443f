// The classes that the global logic file may name, by class path.
#pragma once

#include "platform/core/Object.h"

#include <map>
#include <string>
#include <variant>

namespace zorbel::platform {
class Sprite;
} // namespace zorbel::platform

namespace zorbel::engine {

class AbstractLevelMediator;
class ITransition;

/// The app fills it before the engine's init. Clip classes come from the application's class domain instead.
class ClassRegistry {
public:
    static ClassRegistry& getInstance();
    explicit ClassRegistry(platform::SingletonKey<ClassRegistry> /*key*/) {}
    ClassRegistry(const ClassRegistry&) = delete;
    ClassRegistry& operator=(const ClassRegistry&) = delete;

    /// A level is constructed with its view, and a transition with its id.
    template <std::derived_from<AbstractLevelMediator> Level>
    void add(std::string_view classPath) {
        _classes[std::string(classPath)] =
            MakeLevel([](const Ref<platform::Sprite>& view) { return create<Level>(view); });
    }

    template <std::derived_from<ITransition> Transition>
    void add(std::string_view classPath) {
        _classes[std::string(classPath)] = MakeTransition([](std::string_view id) { return create<Transition>(id); });
    }

    // These throw an `Error` for a path that names no class, or one of the other kind.
    [[nodiscard]] Ref<AbstractLevelMediator> createLevel(const std::string& classPath) const;
    [[nodiscard]] Ref<ITransition> createTransition(const std::string& classPath, std::string_view id) const;

private:
    using MakeLevel = std::function<Ref<AbstractLevelMediator>(const Ref<platform::Sprite>&)>;
    using MakeTransition = std::function<Ref<ITransition>(std::string_view)>;
    using Maker = std::variant<MakeLevel, MakeTransition>;

    [[nodiscard]] const Maker& makerOf(const std::string& classPath) const;

    std::map<std::string, Maker> _classes;
};

} // namespace zorbel::engine
