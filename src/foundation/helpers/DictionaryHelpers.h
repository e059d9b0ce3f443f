// Operations on maps of any kind.
#pragma once

#include "foundation/helpers/MathHelpers.h"
#include "platform/core/Errors.h"

#include <fmt/core.h>
#include <map>
#include <optional>
#include <vector>

namespace zorbel::foundation::DictionaryHelpers {

/// The map is empty before the first value goes, so a value's destructor may look into it.
template <class Map>
void dictionaryClear(Map& dictionary) {
    Map().swap(dictionary);
}

template <class Map>
[[nodiscard]] Map dictionaryClone(const Map& dictionary) {
    return dictionary;
}

template <class Map>
[[nodiscard]] std::size_t dictionaryLength(const Map& dictionary) {
    return dictionary.size();
}

template <class Map>
Map& dictionarySetOneValue(Map& dictionary, const typename Map::mapped_type& value) {
    for (auto& entry : dictionary) {
        entry.second = value;
    }
    return dictionary;
}

/// Under the same key, a later value replaces an earlier one.
template <class Map, std::same_as<Map>... Rest>
[[nodiscard]] Map dictConcat(Map first, const Rest&... rest) {
    for (const Map* other : std::initializer_list<const Map*>{&rest...}) {
        for (const auto& [key, value] : *other) {
            first[key] = value;
        }
    }
    return first;
}

/// Throws unless there are as many keys as values, and at least one.
template <class Key, class Value>
[[nodiscard]] std::map<Key, Value> dictionaryCreate(const std::vector<Key>& keys, const std::vector<Value>& values) {
    if (keys.empty() || keys.size() != values.size()) {
        throw platform::ArgumentError(
            fmt::format("The provided arrays have a lenght<=0 or diferent lenght : dictVals & dictKeys = {} + {}",
                        values.size(), keys.size()));
    }
    std::map<Key, Value> dictionary;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        dictionary.insert_or_assign(keys[i], values[i]);
    }
    return dictionary;
}

/// Maps every value to its key; of several keys with the same value, the last wins.
template <class Map>
[[nodiscard]] auto dictionarySwapClone(const Map& dictionary) {
    std::map<typename Map::mapped_type, typename Map::key_type> swapped;
    for (const auto& [key, value] : dictionary) {
        swapped.insert_or_assign(value, key);
    }
    return swapped;
}

template <class Map>
[[nodiscard]] std::optional<typename Map::mapped_type> dictionaryGetRandom(const Map& dictionary) {
    if (dictionary.empty()) {
        return std::nullopt;
    }
    return std::next(dictionary.begin(), MathHelpers::randomInt(0, static_cast<int>(dictionary.size()) - 1))->second;
}

} // namespace zorbel::foundation::DictionaryHelpers
