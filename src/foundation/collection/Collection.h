// Ordered lists with an id, which ignore items that are not present and positions that do not exist.
#pragma once

#include "foundation/collection/Iterators.h"
#include "foundation/interfaces/Lifecycle.h"

#include <algorithm>
#include <string>

namespace zorbel::foundation {

/// Every change other than appending goes through `addItemAt`, `removeItemAt` or `reset`, so a subclass that
/// overrides those three can keep a cursor in step.
template <class T>
class AbstractCollection : public virtual IDestroy {
public:
    explicit AbstractCollection(std::string_view id = {}) : _id(id) {}

    virtual void addItem(T item) {
        if (isPresent(item)) {
            _items.push_back(std::move(item));
        }
    }

    void addItems(std::vector<T> items) {
        for (auto& item : items) {
            addItem(std::move(item));
        }
    }

    /// An index outside the list means its nearer end.
    virtual void addItemAt(T item, int index) {
        if (isPresent(item)) {
            _items.insert(_items.begin() + std::clamp(index, 0, getLength()), std::move(item));
        }
    }

    virtual void removeItemAt(int index) {
        if (index >= 0 && index < getLength()) {
            _items.erase(_items.begin() + index);
        }
    }

    /// Removes the first occurrence only.
    void removeItem(const T& item) { removeItemAt(findItem(item)); }
    void addBeforeItem(T item, const T& reference) { addBeside(std::move(item), reference, 0); }
    void addAfterItem(T item, const T& reference) { addBeside(std::move(item), reference, 1); }

    /// Empties the list.
    virtual void reset() { _items.clear(); }

    [[nodiscard]] int getLength() const { return static_cast<int>(_items.size()); }
    [[nodiscard]] const std::string& getID() const { return _id; }

    void destroy() override {
        reset();
        _items.clear();
        _id.clear();
    }

protected:
    /// The item's first position, or -1.
    [[nodiscard]] int findItem(const T& item) const {
        const auto found = std::find(_items.begin(), _items.end(), item);
        return found == _items.end() ? -1 : static_cast<int>(found - _items.begin());
    }

    std::string _id;
    std::vector<T> _items;

private:
    void addBeside(T item, const T& reference, int offset) {
        if (const int index = findItem(reference); index >= 0) {
            addItemAt(std::move(item), index + offset);
        }
    }
};

/// Hands out iterators that later changes do not reach.
template <class T>
class Collection : public AbstractCollection<T> {
public:
    using AbstractCollection<T>::AbstractCollection;

    [[nodiscard]] QueueIterator<T> getQueueIterator() const { return QueueIterator<T>(this->_items); }
    [[nodiscard]] StackIterator<T> getStackIterator() const { return StackIterator<T>(this->_items); }
};

/// Is its own iterator: whatever is inserted or removed behind the cursor, the walk goes on with the same next item.
template <class T>
class CursorCollection : public AbstractCollection<T>, public IIterator<T> {
public:
    using AbstractCollection<T>::AbstractCollection;

    [[nodiscard]] bool hasNext() const override { return _index + 1 < this->getLength(); }
    T getNext() override { return hasNext() ? this->_items.begin()[++_index] : T(); }

    /// Empties the list and rewinds the cursor.
    void reset() override {
        AbstractCollection<T>::reset();
        _index = -1;
    }

    void addItemAt(T item, int index) override {
        if (isPresent(item) && std::max(index, 0) <= _index) {
            ++_index;
        }
        AbstractCollection<T>::addItemAt(std::move(item), index);
    }

    void removeItemAt(int index) override {
        if (index >= 0 && index <= _index) {
            --_index;
        }
        AbstractCollection<T>::removeItemAt(index);
    }

protected:
    /// The position of the item handed out last.
    int _index = -1;
};

} // namespace zorbel::foundation
