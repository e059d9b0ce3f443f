// A class domain: the names by which code creates library symbols.
#pragma once

#include "platform/display/DisplayObject.h"

#include <map>

namespace zorbel::platform {

/// A name is looked up in the parent first, and its first definition stays: no movie can replace another's class.
class ApplicationDomain : public virtual Object {
public:
    /// A class: each call makes a new instance.
    using Definition = std::function<Ref<DisplayObject>()>;

    explicit ApplicationDomain(Ref<ApplicationDomain> parent = nullptr) : _parent(std::move(parent)) {}

    /// The app's own domain.
    static Ref<ApplicationDomain> currentDomain();

    void define(std::string name, Definition definition);
    [[nodiscard]] bool hasDefinition(std::string_view name) const { return find(name) != nullptr; }
    /// Throws an `Error` that names the class when there is none.
    [[nodiscard]] Definition getDefinition(std::string_view name) const;

    /// A new instance of the class, as a T; null when it is none. Throws as `getDefinition` does.
    template <class T = DisplayObject>
    [[nodiscard]] Ref<T> instantiate(std::string_view name) const {
        return refCast<T>(getDefinition(name)());
    }

private:
    [[nodiscard]] const Definition* find(std::string_view name) const;

    Ref<ApplicationDomain> _parent;
    std::map<std::string, Definition, std::less<>> _definitions;
};

} // namespace zorbel::platform
