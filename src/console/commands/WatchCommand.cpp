/*
 * Keeps a list of named values and prints their members on demand. Values that implement
 * IWatchable describe themselves, and describe() wraps the rest, so that dumps and paths treat
 * both alike. Objects are watched without being kept alive; when one dies its entry resolves to
 * null, and a sweep reports and erases such entries. run() resolves a word to a value and dumps it
 * down to the depth asked for.
 */
#include "console/commands/WatchCommand.h"

#include "console/Console.h"
#include "console/commands/DynamicValues.h"
#include "platform/core/Errors.h"
#include "platform/core/Overloaded.h"
#include "platform/core/Text.h"

#include <algorithm>
#include <fmt/core.h>

namespace zorbel::console {

using namespace platform;

namespace {

constexpr const char* NO_TARGETS = "No targets available!";

/// Describes every value that does not describe itself.
class DynamicValue final : public IWatchable {
public:
    explicit DynamicValue(Value value) : _value(std::move(value)) {}

    [[nodiscard]] std::string typeName() const override {
        return std::visit(Overloaded{[](std::nullptr_t) { return "null"; }, [](bool) { return "Boolean"; },
                                     [this](double) { return isInt(_value) ? "int" : "Number"; },
                                     [](const std::string&) { return "String"; }, [](const Date&) { return "Date"; },
                                     [](const Bytes&) { return "Bytes"; }, [](const Array&) { return "Array"; },
                                     [](const auto&) { return "Object"; }},
                          _value.variant());
    }

    [[nodiscard]] std::vector<std::string> memberNames() const override {
        std::vector<std::string> names;
        if (const auto* const members = _value.getIf<Dictionary>()) {
            for (const auto& [name, member] : *members) {
                names.push_back(name);
            }
        }
        for (std::size_t index = 0; index < _value.elements().size(); ++index) {
            names.push_back(std::to_string(index));
        }
        return names;
    }

    [[nodiscard]] Value readMember(std::string_view name) const override {
        if (!_value.is<Dictionary>() && !_value.is<Array>()) {
            throw Error(fmt::format("{} has no member [{}]", typeName(), name));
        }
        // A missing name gives null instead of an error, so a path fails one step later: for
        // "a.b.c", where a is a dictionary without b, the message is "null has no member [c]".
        const Value* const member = findMember(_value, name);
        return member ? *member : Value();
    }

private:
    Value _value;
};

Ref<IWatchable> describe(const Value& value) {
    const auto watchable = value.object<IWatchable>();
    return watchable ? watchable : create<DynamicValue>(value);
}

// The number 3 gives "[int]=3", an array just "[Array]".
std::string summaryOf(const Value& value) {
    return "[" + describe(value)->typeName() + "]" + (isSimple(value) ? "=" + value.toText() : "");
}

/// `path` holds the objects whose members are being listed, outermost first.
void dumpMembers(Console& console, const Ref<IWatchable>& object, int depth, std::vector<Ref<IWatchable>> path = {}) {
    // The path has one entry per level: at depth 1 the first call passes with 0 entries, and the
    // calls for its members stop with 1. The search ends loops among objects that describe
    // themselves; other values get a new wrapper at each describe(), so for them the depth is the
    // limit.
    if (std::ssize(path) >= depth || std::ranges::find(path, object) != path.end()) {
        return;
    }
    path.push_back(object);
    auto names = object->memberNames();
    std::ranges::sort(names);
    for (const auto& name : names) {
        const std::string label = std::string(path.size(), '\t') + name;
        // The try is inside the loop, so a member that can't be read costs one red line and the
        // rest still follow.
        try {
            const Value member = object->readMember(name);
            console.output({label, summaryOf(member)});
            dumpMembers(console, describe(member), depth, path);
        } catch (const std::exception& error) {
            console.output({label, {fmt::format(" {}", error.what()), {.color = RED}}});
        }
    }
}

void dump(Console& console, const std::string& name, const Value& value, int depth) {
    console.output({name, summaryOf(value)});
    dumpMembers(console, describe(value), depth);
}

} // namespace

WatchCommand::WatchCommand()
    : WordCommand(
          "watch",
          "An observer over different targets\n"
          "\tuse watch() to register an additional target to be observed\n"
          "\tExample of use:\n"
          "\t\twatch - will return an array of all observed target IDs.\n"
          "\t\twatch gc - will return a list of all destroyed targets since the last time the command was called\n"
          "\t\twatch <targetID> [depth = 1] - will output the existing properties of the target\n"
          "\t\twatch <targetID>.<member>.<member>... [depth = 1] - you can even go into properties of a target",
          Match::Beginning) {}

void WatchCommand::destroy() {
    _targets.clear();
    WordCommand::destroy();
}

void WatchCommand::print(const TextParts& parts, int level) const {
    if (const auto owner = console()) {
        owner->output(ConsoleLevelObject(level), parts);
    }
}

void WatchCommand::addTarget(const std::string& id, const Value& target) {
    // run() takes this word as the request to sweep, so a target under it could not be reached.
    if (id == GARBAGE) {
        throw ArgumentError("ID [" + id + "] is reserved");
    }
    // An object goes in as a reference that does not keep it alive, with an empty copy beside it;
    // anything else is copied. An ID in use keeps its old target, since try_emplace changes
    // nothing then.
    if (_targets.try_emplace(id, Target{target.object() ? Value() : target, target.object()}).second) {
        print({"Target ID [" + id + "] was added to the watch list!"});
    } else {
        print({"The target with the ID [" + id + "] was already registered!\nIt was not added again!"},
              ConsoleLevelObject::LEVEL_ERROR);
    }
}

void WatchCommand::removeTarget(const std::string& id) {
    // An entry whose object is gone counts as unavailable and stays until a sweep reports it.
    if (targetOf(id).isTruthy()) {
        _targets.erase(id);
        print({"Target ID [" + id + "] was removed from the watch list!"});
    } else {
        print({"Target ID [" + id + "] unavailable!"});
    }
}

Value WatchCommand::targetOf(const std::string& id) const {
    const auto found = _targets.find(id);
    if (found == _targets.end()) {
        return {};
    }
    const auto object = found->second.object.lock();
    // Once a watched object is gone, its empty copy is what remains, and sweep() recognizes the
    // entry by that.
    return object ? Value(object) : found->second.copy;
}

Value WatchCommand::resolve(const std::string& path) const {
    const auto segments = split(path, ".");
    Value value = targetOf(segments.front());
    // "hero.pos.x" starts at the target "hero", reads pos from it and x from the result.
    for (auto segment = segments.begin() + 1; segment != segments.end(); ++segment) {
        value = describe(value)->readMember(*segment);
    }
    return value;
}

void WatchCommand::run(Console& console, std::string_view args) {
    auto words = parseArguments(args);
    if (words.empty()) {
        list();
        return;
    }
    int depth = 1;
    // A last word above 1 is the depth: "hero 3" asks for three levels. Capping it as a double,
    // before the conversion, keeps a huge number from overflowing the int.
    if (const double number = toNumber(words.back()); number > 1) {
        depth = toInt(std::min<double>(number, MAX_DEPTH));
        words.pop_back();
    }
    for (const auto& word : words) {
        try {
            if (word == GARBAGE) {
                sweep();
            } else if (contains(word, ".") || targetOf(word).isTruthy()) {
                dump(console, word, resolve(word), depth);
            }
        } catch (const std::exception& error) {
            // An error ends the command, so the words after this one aren't looked at.
            print({fmt::format("Error parsing [{}]: {}", word, error.what())});
            return;
        }
    }
}

void WatchCommand::list() const {
    print({_targets.empty() ? NO_TARGETS : "Currently observed targets are:"});
    for (const auto& [id, target] : _targets) {
        print({"\t" + id});
    }
}

void WatchCommand::sweep() {
    if (_targets.empty()) {
        print({NO_TARGETS});
        return;
    }
    // The IDs are collected first, because erasing from _targets inside the loop over it would
    // invalidate the loop's iterator.
    std::vector<std::string> emptyIds;
    for (const auto& [id, target] : _targets) {
        if (!targetOf(id).isTruthy()) {
            emptyIds.push_back(id);
        }
    }
    print({emptyIds.empty() ? "None of the targets were garbage collected!" : "Null targets are:"});
    for (const auto& id : emptyIds) {
        print({"\t" + id});
        _targets.erase(id);
    }
}

} // namespace zorbel::console
