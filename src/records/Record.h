// What all records share: their fields are one struct that knows how to read itself, and a clone is a copy of it.
#pragma once

#include "foundation/errors/Errors.h"
#include "foundation/interfaces/Lifecycle.h"
#include "records/RecordData.h"

#include <algorithm>

namespace zorbel::records {

/// The records that a record owns. A copy of the list holds clones of them.
template <class T>
class RecordList {
public:
    using Id = int (T::*)() const;

    RecordList() = default;
    RecordList(const RecordList& other) : _records(other.copies()) {}
    RecordList& operator=(const RecordList& other) {
        if (this != &other) {
            _records = other.copies();
        }
        return *this;
    }

    /// Replaces the records with one for each element. A null element gives an empty record.
    void read(const platform::Value& list) {
        _records.clear();
        for (const auto& element : list.elements()) {
            _records.push_back(create<T>(element));
        }
    }

    [[nodiscard]] auto begin() const { return _records.begin(); }
    [[nodiscard]] auto end() const { return _records.end(); }

    template <class Copier = Ref<T> (T::*)() const>
    [[nodiscard]] std::vector<Ref<T>> copies(Copier copier = &T::clone) const {
        std::vector<Ref<T>> made(_records.size());
        std::ranges::transform(_records, made.begin(), copier);
        return made;
    }

    /// The first record with that id, itself; null when there is none.
    [[nodiscard]] Ref<T> find(Id id, int wanted) const {
        const auto found = std::ranges::find(_records, wanted, id);
        return found == end() ? nullptr : *found;
    }

    [[nodiscard]] Ref<T> findCopy(Id id, int wanted) const {
        const auto found = find(id, wanted);
        return found ? found->clone() : nullptr;
    }

    void add(Ref<T> record) { _records.push_back(std::move(record)); }

    /// Takes out the first record with that id, without destroying it.
    void remove(Id id, int unwanted) {
        if (const auto found = std::ranges::find(_records, unwanted, id); found != end()) {
            _records.erase(found);
        }
    }

    /// Appends the record, in place of the first one with the same id.
    void replace(Id id, Ref<T> record) {
        if (!record) {
            throw foundation::ArgumentNullError("record");
        }
        remove(id, (*record.*id)());
        add(std::move(record));
    }

    /// Destroys and removes every record with that id.
    void destroy(Id id, int unwanted) {
        while (const auto record = find(id, unwanted)) {
            remove(id, unwanted);
            record->destroy();
        }
    }

    void destroy() {
        for (const auto& record : std::exchange(_records, {})) {
            record->destroy();
        }
    }

private:
    std::vector<Ref<T>> _records;
};

/// What a record keeps outside its `Fields` is not cloned, unless `completeClone` sees to it.
template <class Self, class Fields>
class Record : public virtual foundation::IDestroy {
public:
    [[nodiscard]] Ref<Self> clone() const {
        auto copy = cloneOnly<Fields>();
        completeClone(*copy);
        return copy;
    }

protected:
    virtual void completeClone(Self& /*copy*/) const {}

    /// A new record with just the fields of one base of `Fields`.
    template <class Part>
    [[nodiscard]] Ref<Self> cloneOnly() const {
        auto copy = create<Self>();
        static_cast<Part&>(copy->_fields) = _fields;
        return copy;
    }

    Fields _fields;
};

struct PlainFields {
    bool constructed = false;
};

/// A record of the catalogue or of a parent's account. It refuses data that lacks a required key, and then stays as
/// it was. It owns the records in its lists, and hands out only clones of them.
template <class Self, std::derived_from<PlainFields> Fields>
class PlainRecord : public Record<Self, Fields> {
public:
    explicit PlainRecord(const RecordData& data = {}) {
        if (data) {
            constructModel(data);
        }
    }

    void constructModel(const RecordData& data) {
        this->_fields.read(data);
        this->_fields.constructed = true;
    }

    [[nodiscard]] bool isConstructed() const { return this->_fields.constructed; }

    /// Drops texts, dates and lists; numbers and flags stay.
    void destroy() override {
        this->_fields.release();
        this->_fields.constructed = false;
    }
};

} // namespace zorbel::records
