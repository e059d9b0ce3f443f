// A bounded pool of reusable objects.
#pragma once

#include "foundation/interfaces/Lifecycle.h"

#include <unordered_set>
#include <vector>

namespace zorbel::foundation {

/// The pool's bookkeeping, which is the same whatever the class of its instances.
class IAllocator : public virtual IDestroy {
public:
    static constexpr std::size_t MAX_INSTANCES = 1'000'000;

    /// Takes back an instance that is handed out; any other is an error.
    void free(const Ref<void>& instance);
    /// Makes that many instances ahead of need, or throws and makes none.
    void fill(std::size_t count);

    [[nodiscard]] std::size_t getUsedCount() const { return _usedInstances.size(); }
    [[nodiscard]] std::size_t getCachedCount() const { return _cachedInstances.size(); }
    /// How many instances may still be made.
    [[nodiscard]] std::size_t getMaxAllowedInstances() const {
        return _maxInstances - getUsedCount() - getCachedCount();
    }

    /// Lets go of the instances without destroying them, and warns when some are still in use.
    void destroy() override;

protected:
    using Maker = Ref<void> (*)();

    IAllocator(Maker make, std::size_t prefill, std::size_t max);
    [[nodiscard]] Ref<void> take();

private:
    Maker _make;
    std::size_t _maxInstances;
    std::vector<Ref<void>> _cachedInstances;
    std::unordered_set<Ref<void>> _usedInstances;
};

template <class T>
class Allocator final : public IAllocator {
public:
    explicit Allocator(std::size_t prefill = 0, std::size_t max = MAX_INSTANCES)
        : IAllocator([]() -> Ref<void> { return create<T>(); }, prefill, max) {}

    /// The instance freed last, else a new one. Throws when the pool is exhausted.
    [[nodiscard]] Ref<T> alloc() { return std::static_pointer_cast<T>(take()); }
    // NOLINTNEXTLINE(clang-analyzer-unix.Malloc): the analyser takes it for the C library's
    void free(const Ref<T>& instance) { IAllocator::free(instance); }
};

} // namespace zorbel::foundation
