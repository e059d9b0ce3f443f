#include "platform/core/Value.h"

#include "platform/core/Numbers.h"
#include "platform/core/Overloaded.h"
#include "platform/core/Text.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace zorbel::platform {
namespace {

const Value& nothing() {
    static const Value null;
    return null;
}

std::string joinElements(const Array& array) {
    std::vector<std::string> texts;
    for (const auto& element : array) {
        texts.push_back(element.isNull() ? "" : element.toText());
    }
    return join(texts, ",");
}

} // namespace

Dictionary::Dictionary() = default;

Dictionary::Dictionary(std::initializer_list<Entry> entries) {
    for (const auto& [key, value] : entries) {
        (*this)[key] = value;
    }
}

Dictionary::Dictionary(std::vector<Entry> entries) {
    std::vector<std::size_t> byName(entries.size());
    std::iota(byName.begin(), byName.end(), 0);
    std::ranges::stable_sort(byName, {}, [&](std::size_t index) -> const std::string& { return entries[index].first; });
    std::vector<bool> repeated(entries.size());
    for (auto first = byName.begin(); first != byName.end();) {
        const auto next = std::find_if(
            first, byName.end(), [&](std::size_t index) { return entries[index].first != entries[*first].first; });
        if (const auto last = *std::prev(next); last != *first) {
            entries[*first].second = std::move(entries[last].second);
            std::for_each(std::next(first), next, [&](std::size_t index) { repeated[index] = true; });
        }
        first = next;
    }
    _entries.reserve(entries.size());
    for (std::size_t index = 0; index < entries.size(); ++index) {
        if (!repeated[index]) {
            _entries.push_back(std::move(entries[index]));
        }
    }
}

const Value* Dictionary::find(std::string_view key) const {
    const auto found = std::ranges::find(_entries, key, &Entry::first);
    return found == _entries.end() ? nullptr : &found->second;
}

const Value& Dictionary::get(std::string_view key) const {
    const Value* found = find(key);
    return found ? *found : nothing();
}

Value& Dictionary::operator[](std::string_view key) {
    const auto found = std::ranges::find(_entries, key, &Entry::first);
    return found == _entries.end() ? _entries.emplace_back(key, nullptr).second : found->second;
}

bool Dictionary::erase(std::string_view key) {
    return std::erase_if(_entries, [&](const Entry& entry) { return entry.first == key; }) > 0;
}

std::size_t Dictionary::size() const {
    return _entries.size();
}

bool Dictionary::empty() const {
    return _entries.empty();
}

std::vector<Dictionary::Entry>::const_iterator Dictionary::begin() const {
    return _entries.begin();
}

std::vector<Dictionary::Entry>::const_iterator Dictionary::end() const {
    return _entries.end();
}

bool Dictionary::operator==(const Dictionary& other) const {
    return std::ranges::is_permutation(_entries, other._entries);
}

bool Value::isTruthy() const {
    return std::visit(Overloaded{[](std::nullptr_t) { return false; }, [](bool flag) { return flag; },
                                 [](double number) { return number != 0 && !std::isnan(number); },
                                 [](const std::string& text) { return !text.empty(); },
                                 [](const auto&) { return true; }},
                      _data);
}

double Value::toNumber() const {
    return std::visit(Overloaded{[](std::nullptr_t) { return 0.0; }, [](bool flag) { return flag ? 1.0 : 0.0; },
                                 [](double number) { return number; }, [](const Date& date) { return date.time(); },
                                 [this](const auto&) { return platform::toNumber(toText()); }},
                      _data);
}

std::int32_t Value::toInt() const {
    return platform::toInt(toNumber());
}

std::string Value::toText() const {
    return std::visit(Overloaded{[](std::nullptr_t) { return std::string("null"); },
                                 [](bool flag) { return std::string(flag ? "true" : "false"); },
                                 [](double number) { return platform::toText(number); },
                                 [](const std::string& text) { return text; },
                                 [](const Date& date) { return date.format("yyyy-MM-dd HH:mm:ss"); },
                                 [](const Bytes& bytes) { return std::string(asText(bytes)); },
                                 [](const Array& array) { return joinElements(array); },
                                 [](const auto&) { return std::string("[object Object]"); }},
                      _data);
}

const Value& Value::get(std::string_view key) const {
    const auto* dictionary = getIf<Dictionary>();
    return dictionary ? dictionary->get(key) : nothing();
}

const Value& Value::at(std::size_t index) const {
    return index < elements().size() ? elements()[index] : nothing();
}

const Array& Value::elements() const {
    static const Array none;
    const auto* array = getIf<Array>();
    return array ? *array : none;
}

Value& Value::operator[](std::string_view key) {
    if (!is<Dictionary>()) {
        _data = Dictionary();
    }
    return std::get<Dictionary>(_data)[key];
}

bool Value::operator==(const Value& other) const {
    return _data == other._data;
}

} // namespace zorbel::platform
