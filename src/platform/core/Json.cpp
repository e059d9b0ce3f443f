#include "platform/core/Json.h"

#include "platform/core/Errors.h"
#include "platform/core/Overloaded.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>
#include <nlohmann/json.hpp>
#include <utility>

namespace zorbel::platform {
namespace {

using Json = nlohmann::json;

constexpr int MAX_DEPTH = 128;

/// Builds the value as the parser reads, in one pass and with no tree of the library's own: so the time and the memory
/// that a text takes grow in step with it, however its arrays and objects are filled.
class Builder {
public:
    [[nodiscard]] Value take() { return std::move(_done); }

    bool null() { return add(Value()); }
    bool boolean(bool flag) { return add(Value(flag)); }
    bool number_integer(Json::number_integer_t number) { return add(Value(number)); }
    bool number_unsigned(Json::number_unsigned_t number) { return add(Value(number)); }
    bool number_float(Json::number_float_t number, const std::string& /*text*/) { return add(Value(number)); }
    bool string(std::string& text) { return add(Value(std::move(text))); }
    bool binary(Json::binary_t& /*bytes*/) { return false; } // only the binary formats have these

    bool start_object(std::size_t /*size*/) { return open(true); }
    bool key(std::string& name) {
        _open.back().key = std::move(name);
        return true;
    }
    bool end_object() { return close(Dictionary(std::move(_open.back().members))); }
    bool start_array(std::size_t /*size*/) { return open(false); }
    bool end_array() { return close(std::move(_open.back().elements)); }

    [[noreturn]] bool parse_error(std::size_t /*position*/, const std::string& /*token*/,
                                  const nlohmann::detail::exception& error) {
        throw Error(std::string("Invalid JSON: ") + error.what());
    }

private:
    struct Container {
        bool isObject = false;
        Array elements;
        std::vector<Dictionary::Entry> members;
        std::string key;
    };

    bool open(bool isObject) {
        if (_open.size() == MAX_DEPTH) {
            throw Error("Invalid JSON: nested too deeply");
        }
        _open.push_back({.isObject = isObject});
        return true;
    }

    bool close(Value container) {
        _open.pop_back();
        return add(std::move(container));
    }

    bool add(Value value) {
        if (_open.empty()) {
            _done = std::move(value);
        } else if (auto& into = _open.back(); into.isObject) {
            into.members.emplace_back(std::move(into.key), std::move(value));
        } else {
            into.elements.push_back(std::move(value));
        }
        return true;
    }

    std::vector<Container> _open;
    Value _done;
};

std::string written(const Json& json) {
    return json.dump(-1, ' ', false, Json::error_handler_t::replace);
}

/// Most numbers are whole and most texts need no escapes, and those are written here: the library is slow to start.
void writeNumber(double number, std::string& into) {
    if (std::abs(number) <= 0x1.0p53 && number == std::floor(number)) {
        fmt::format_to(std::back_inserter(into), "{}", static_cast<std::int64_t>(number));
    } else {
        into += written(Json(number));
    }
}

void writeText(std::string_view text, std::string& into) {
    if (std::ranges::all_of(
            text, [](char letter) { return letter >= ' ' && letter <= '~' && letter != '"' && letter != '\\'; })) {
        into.append(1, '"').append(text).append(1, '"');
    } else {
        into += written(Json(text));
    }
}

/// Writes the containers itself, and leaves only some texts and numbers to the library: its own tree would look each
/// member's name up among those before it.
void write(const Value& value, std::string& into) {
    const auto writeArray = [&](const Array& elements) {
        into += '[';
        for (std::string_view separator; const auto& element : elements) {
            into.append(std::exchange(separator, ","));
            write(element, into);
        }
        into += ']';
    };
    const auto writeDictionary = [&](const Dictionary& members) {
        into += '{';
        for (std::string_view separator; const auto& [key, member] : members) {
            into.append(std::exchange(separator, ","));
            writeText(key, into);
            into += ':';
            write(member, into);
        }
        into += '}';
    };
    std::visit(Overloaded{writeArray, writeDictionary, [&](double number) { writeNumber(number, into); },
                          [&](bool flag) { into += flag ? "true" : "false"; }, [&](std::nullptr_t) { into += "null"; },
                          [&](const Ref<Object>&) { into += "null"; },
                          [&](const auto&) { writeText(value.toText(), into); }},
               value.variant());
}

} // namespace

Value parseJson(std::string_view text) {
    Builder builder;
    if (!Json::sax_parse(text, &builder)) {
        throw Error("Invalid JSON");
    }
    return builder.take();
}

std::string toJson(const Value& value) {
    std::string text;
    write(value, text);
    return text;
}

} // namespace zorbel::platform
