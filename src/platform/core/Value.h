// The dynamic value, for data whose shape is only known at run time: stores, JSON, remoting, host answers and
// notification bodies.
#pragma once

#include "platform/core/Bytes.h"
#include "platform/core/Date.h"
#include "platform/core/Object.h"

#include <string>
#include <variant>

namespace zorbel::platform {

class Value;

using Array = std::vector<Value>;

/// Named values, in the order in which they were first set.
class Dictionary {
public:
    using Entry = std::pair<std::string, Value>;

    Dictionary();
    Dictionary(std::initializer_list<Entry> entries);
    /// The entries in their order. Of those with one name, the first keeps its place and takes the last one's value, as
    /// assigning them in turn would do; unlike that, this takes no longer than sorting them.
    explicit Dictionary(std::vector<Entry> entries);

    [[nodiscard]] bool contains(std::string_view key) const { return find(key) != nullptr; }
    [[nodiscard]] const Value* find(std::string_view key) const;
    /// The value of that name; null when there is none.
    [[nodiscard]] const Value& get(std::string_view key) const;
    /// The value of that name, which is added as null when there is none.
    Value& operator[](std::string_view key);
    bool erase(std::string_view key);

    [[nodiscard]] std::size_t size() const;
    [[nodiscard]] bool empty() const;
    [[nodiscard]] std::vector<Entry>::const_iterator begin() const;
    [[nodiscard]] std::vector<Entry>::const_iterator end() const;

    /// The order of the entries does not count.
    bool operator==(const Dictionary& other) const;

private:
    std::vector<Entry> _entries;
};

/// Null, a truth value, a number, a text, a date, bytes, an array, a dictionary, or a reference to an object.
/// Copies are deep, except that they share the objects referred to.
class Value {
public:
    using Variant =
        std::variant<std::nullptr_t, bool, double, std::string, Date, Bytes, Array, Dictionary, Ref<Object>>;

    Value() = default;
    Value(std::nullptr_t) {}
    template <std::same_as<bool> Flag> // a template, so that a pointer does not turn into a truth value
    Value(Flag flag) : _data(flag) {}
    template <class Number>
    requires(std::is_arithmetic_v<Number> && !std::same_as<Number, bool>) Value(Number number)
        : _data(static_cast<double>(number)) {}
    Value(std::string text) : _data(std::move(text)) {}
    Value(std::string_view text) : _data(std::string(text)) {}
    Value(const char* text) : _data(std::string(text)) {}
    Value(Date date) : _data(date) {}
    Value(Bytes bytes) : _data(std::move(bytes)) {}
    Value(Array array) : _data(std::move(array)) {}
    Value(Dictionary dictionary) : _data(std::move(dictionary)) {}
    template <std::derived_from<Object> T>
    Value(Ref<T> object) : _data(object ? Variant(Ref<Object>(std::move(object))) : Variant()) {}

    /// Carries any struct, as the body of a notification, say. `unbox` gives it back.
    template <class T>
    static Value box(T content) {
        return create<Box<T>>(std::move(content));
    }

    /// The boxed T, or null when the value holds none.
    template <class T>
    [[nodiscard]] const T* unbox() const {
        const auto held = object<Box<T>>();
        return held ? &held->content : nullptr;
    }

    /// The object referred to, as a T; null when it is none.
    template <class T = Object>
    [[nodiscard]] Ref<T> object() const {
        const auto* held = getIf<Ref<Object>>();
        return held ? refCast<T>(*held) : nullptr;
    }

    [[nodiscard]] bool isNull() const { return is<std::nullptr_t>(); }

    template <class T>
    [[nodiscard]] bool is() const {
        return std::holds_alternative<T>(_data);
    }

    template <class T>
    [[nodiscard]] const T* getIf() const {
        return std::get_if<T>(&_data);
    }

    template <class T>
    [[nodiscard]] T* getIf() {
        return std::get_if<T>(&_data);
    }

    [[nodiscard]] const Variant& variant() const { return _data; }

    /// False for null, false, 0, NaN and the empty text; true for everything else.
    [[nodiscard]] bool isTruthy() const;
    /// Null is 0, a text is read as by `toNumber`, a date gives its time, and what has no number is NaN.
    [[nodiscard]] double toNumber() const;
    [[nodiscard]] std::int32_t toInt() const;
    /// "null", "true", "2.5"; an array's elements joined by commas; "[object Object]".
    [[nodiscard]] std::string toText() const;

    /// A dictionary's member; null when there is no such member, or this is no dictionary.
    [[nodiscard]] const Value& get(std::string_view key) const;
    /// An array's element; null when there is no such element, or this is no array.
    [[nodiscard]] const Value& at(std::size_t index) const;
    /// An array's elements; none when this is no array.
    [[nodiscard]] const Array& elements() const;
    /// A dictionary's member to write to. Any other value becomes an empty dictionary first.
    Value& operator[](std::string_view key);

    bool operator==(const Value& other) const;

private:
    template <class T>
    struct Box : Object {
        explicit Box(T boxed) : content(std::move(boxed)) {}
        T content;
    };

    Variant _data;
};

/// The positional arguments of an `init` whose caller does not know the class.
using Arguments = std::vector<Value>;

} // namespace zorbel::platform
