// A named list of transition ids, as the logic file gives it.
#pragma once

#include "foundation/collection/Collection.h"

namespace zorbel::engine {

class TransitionCollection final : public foundation::CursorCollection<std::string> {
public:
    /// A step-based collection waits after each item but the last until it is told to go on.
    explicit TransitionCollection(std::string_view id = {}, bool stepBased = false)
        : CursorCollection(id), _stepBased(stepBased) {}

    /// The default item stands in for the loading screen when there is nothing to load.
    void addDef(std::string item) { _defItem = std::move(item); }
    [[nodiscard]] const std::string& getDefItem() const { return _defItem; }
    [[nodiscard]] bool getStepBased() const { return _stepBased; }
    /// The position of the item taken last; -1 before the first.
    [[nodiscard]] int getIndex() const { return _index; }
    [[nodiscard]] const std::vector<std::string>& items() const { return _items; }

    /// A copy that stands before its first item.
    [[nodiscard]] Ref<TransitionCollection> clone() const {
        auto copy = create<TransitionCollection>(_id, _stepBased);
        copy->_items = _items;
        copy->_defItem = _defItem;
        return copy;
    }

    void destroy() override {
        CursorCollection::destroy();
        _defItem.clear();
    }

private:
    bool _stepBased;
    std::string _defItem;
};

} // namespace zorbel::engine
