/*
 * Changes one property of a local store in place. setProperty() checks the words, walks from the
 * store's root to an existing value, converts the new text to suit it, assigns it and writes the
 * store. A step that fails throws an Error, before the assignment or, when the writing fails,
 * after it, and run() prints the message in the console.
 */
#include "console/Console.h"
#include "console/commands/BuiltInCommands.h"
#include "console/commands/DynamicValues.h"
#include "platform/core/Errors.h"
#include "platform/core/Text.h"
#include "platform/storage/LocalStore.h"

#include <cmath>
#include <fmt/core.h>

namespace zorbel::console {

using namespace platform;

namespace {

/// Follows a path such as "levels[2].stars".
Value& walk(Value& root, const std::string& path) {
    Value* current = &root;
    for (const auto& step : split(path, ".")) {
        const bool isIndexed = contains(step, "[") && contains(step, "]");
        // "levels[2]" loses its closing bracket and is cut at the other into "levels" and "2",
        // which are looked up one after the other.
        for (const auto& name : isIndexed ? split(replaceAll(step, "]", ""), "[") : std::vector{step}) {
            current = findMember(*current, name);
            if (!current) {
                throw Error(fmt::format("Wrong path or wrong name! '{}' was not found in '{}'", name, path));
            }
        }
    }
    return *current;
}

Value parseValue(const std::string& text) {
    // Digits alone make a number, so "3" becomes 3 but "1.5" and "-3" stay texts. The test for a
    // finite result leaves a row of digits too long for a double as text.
    if (text.find_first_not_of("0123456789") == std::string::npos && std::isfinite(toNumber(text))) {
        return toNumber(text);
    }
    return text == "true" || text == "false" ? Value(text == "true") : Value(text);
}

Value convertLike(const Value& current, const Value& value) {
    if (isInt(current) && !isInt(value)) {
        throw Error("The value you provided isn't an number! The property expects a number value");
    }
    if (current.is<bool>() && !value.is<bool>()) {
        throw Error("The value you provided isn't a Boolean! The property expects a Boolean value");
    }
    return current.is<std::string>() ? value.toText() : value;
}

void setProperty(const std::vector<std::string>& words) {
    if (words.empty() || words[0].empty()) {
        throw Error("You provided no store name!");
    }
    if (words.size() < 2) {
        throw Error("You provided no path to the property!");
    }
    LocalStore& store = LocalStore::getLocal(words[0]); // refuses a name that would leave the stores' folder
    Value& property = walk(store.data(), words[1]);
    if (!isSimple(property)) {
        return;
    }
    if (words.size() < 3 || words[2].empty()) {
        throw Error("You provided no new value for the property!");
    }
    // The property refers into the store's own data, so this line changes what flush() writes. A
    // refusal by convertLike() comes before the assignment and leaves the old value.
    property = convertLike(property, parseValue(words[2]));
    if (!store.flush()) {
        throw Error(fmt::format("The store [{}] could not be written!", words[0]));
    }
}

} // namespace

SetStorePropertyCommand::SetStorePropertyCommand()
    : WordCommand("setso", "Sets a property of a local store: 'setso [store name] [path to property] [value]', "
                           "as in 'setso lang lang en' or 'setso game levels[0].stars 3'") {}

void SetStorePropertyCommand::run(Console& console, std::string_view args) {
    try {
        setProperty(parseArguments(args));
    } catch (const Error& refusal) {
        console.output({{refusal.what(), {.color = RED, .bold = true}}});
    }
}

} // namespace zorbel::console
