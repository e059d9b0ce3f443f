// Walks over a list, which end at the first element that is not present.
#pragma once

#include "foundation/helpers/Presence.h"
#include "platform/core/Object.h"

#include <vector>

namespace zorbel::foundation {

template <class T>
class IIterator {
public:
    virtual ~IIterator() = default;

    [[nodiscard]] virtual bool hasNext() const = 0;
    /// Moves on and gives the element; at the end, stays and gives an empty T.
    virtual T getNext() = 0;
    virtual void reset() = 0;
};

enum class WalkOrder { FrontToBack, BackToFront };

template <class T, WalkOrder Order>
class ListIterator final : public IIterator<T> {
public:
    /// Walks a list that its owner may go on changing.
    explicit ListIterator(Ref<const std::vector<T>> items) : _items(std::move(items)) { reset(); }
    explicit ListIterator(std::vector<T> items = {})
        : ListIterator(std::make_shared<const std::vector<T>>(std::move(items))) {}

    [[nodiscard]] bool hasNext() const override { return _next >= 0 && _next < length() && isPresent(upcoming()); }

    T getNext() override {
        if (!hasNext()) {
            return T();
        }
        T item = upcoming();
        _next += Order == WalkOrder::FrontToBack ? 1 : -1;
        return item;
    }

    void reset() override { _next = Order == WalkOrder::FrontToBack ? 0 : length() - 1; }
    void destroy() { _items.reset(); }

private:
    [[nodiscard]] std::ptrdiff_t length() const { return _items ? std::ssize(*_items) : 0; }
    [[nodiscard]] const T& upcoming() const { return _items->begin()[_next]; }

    Ref<const std::vector<T>> _items;
    std::ptrdiff_t _next = 0;
};

template <class T>
using QueueIterator = ListIterator<T, WalkOrder::FrontToBack>;

template <class T>
using StackIterator = ListIterator<T, WalkOrder::BackToFront>;

} // namespace zorbel::foundation
