/*
 * Hands out pooled instances and takes them back, moving each between a cached list and a set of
 * used ones. Used and cached together never exceed the maximum, which keeps the unsigned
 * subtraction in `getMaxAllowedInstances` from wrapping.
 */
#include "foundation/utils/Allocator.h"

#include "foundation/logging/Logger.h"
#include "platform/core/Errors.h"

namespace zorbel::foundation {

// A `max` above the limit is lowered silently, but a `prefill` above the resulting maximum throws.
IAllocator::IAllocator(Maker make, std::size_t prefill, std::size_t max)
    : _make(make), _maxInstances(std::min(max, MAX_INSTANCES)) {
    fill(prefill);
}

Ref<void> IAllocator::take() {
    if (_cachedInstances.empty()) {
        // With a maximum of 2 and both in use, 2 - 2 - 0 leaves nothing to make, so a third
        // request throws.
        if (getMaxAllowedInstances() == 0) {
            throw platform::Error(fmt::format("I can't create more instances than :{}", _maxInstances));
        }
        fill(1);
    }
    auto instance = std::move(_cachedInstances.back());
    _cachedInstances.pop_back();
    _usedInstances.insert(instance);
    return instance;
}

void IAllocator::free(const Ref<void>& instance) {
    // Freeing twice throws as well, since the first call took the instance out of the set.
    if (_usedInstances.erase(instance) == 0) {
        throw platform::Error("This instance was not created by this Allocator class");
    }
    _cachedInstances.push_back(instance);
}

void IAllocator::fill(std::size_t count) {
    if (count > getMaxAllowedInstances()) {
        throw platform::Error(fmt::format("I can't create more than {} instances.", _maxInstances));
    }
    for (std::size_t made = 0; made < count; ++made) {
        _cachedInstances.push_back(_make());
    }
}

void IAllocator::destroy() {
    if (getUsedCount() > 0) {
        LogFactory::getLogger("Allocator")->warning("There are still {} instances in use!", getUsedCount());
    }
    _cachedInstances.clear();
    _usedInstances.clear();
    // With a maximum of 0, later requests throw instead of refilling the pool.
    _maxInstances = 0;
}

} // namespace zorbel::foundation
