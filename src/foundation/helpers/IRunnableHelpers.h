// Makes one life-cycle call on every object in a container, to any depth.
#pragma once

#include "foundation/interfaces/Lifecycle.h"

#include <vector>

namespace zorbel::foundation::IRunnableHelpers {

namespace detail {

template <class Contract, class T>
void gather(const T& value, std::vector<Ref<Contract>>& found) {
    if constexpr (std::convertible_to<T, Ref<platform::Object>>) {
        if (auto object = refCast<Contract>(Ref<platform::Object>(value))) {
            found.push_back(std::move(object));
        }
    } else if constexpr (requires { value.second; }) {
        gather(value.second, found);
    } else if constexpr (requires { value.variant(); }) {
        visit([&](const auto& held) { gather(held, found); }, value.variant());
    } else if constexpr (requires { value.begin(); }) {
        for (const auto& element : value) {
            gather(element, found);
        }
    }
}

/// Gathers first, since a call may change the container.
template <class Contract, class Container>
void callOnAll(const Container& container, void (Contract::*call)()) {
    std::vector<Ref<Contract>> found;
    gather(container, found);
    for (const auto& object : found) {
        (*object.*call)();
    }
}

} // namespace detail

// A container is a list, a map or a `Value`. Keys, and values that do not follow the contract, are passed over.

void start(const auto& container) {
    detail::callOnAll(container, &IRunnable::start);
}

void sleep(const auto& container) {
    detail::callOnAll(container, &ISleepWakeupDestroy::sleep);
}

void wakeup(const auto& container) {
    detail::callOnAll(container, &ISleepWakeupDestroy::wakeup);
}

/// Leaves the entries in place.
void destroy(const auto& container) {
    detail::callOnAll(container, &IDestroy::destroy);
}

} // namespace zorbel::foundation::IRunnableHelpers
