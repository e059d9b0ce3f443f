// The console's object inspector.
#pragma once

#include "console/commands/BaseCommand.h"
#include "console/output/model/ConsoleLine.h"
#include "platform/core/Value.h"

#include <map>

namespace zorbel::console {

/// How an object shows its members to the watch command. Dictionaries and arrays need nothing of the kind.
class IWatchable : public virtual platform::Object {
public:
    [[nodiscard]] virtual std::string typeName() const = 0;
    [[nodiscard]] virtual std::vector<std::string> memberNames() const = 0;
    /// May throw; the command then shows the message.
    [[nodiscard]] virtual platform::Value readMember(std::string_view name) const = 0;
};

/// A target that is an object is held weakly; any other is copied. One that is gone, or counts as false, is empty.
class WatchCommand final : public WordCommand {
public:
    /// The reserved id, and the word that sweeps out the empty targets.
    static constexpr std::string_view GARBAGE = "gc";
    /// A dump goes no deeper than this, and never into an object that it is already inside.
    static constexpr int MAX_DEPTH = 16;

    WatchCommand();

    void addTarget(const std::string& id, const platform::Value& target);
    void removeTarget(const std::string& id);
    void run(Console& console, std::string_view args) override;
    void destroy() override;

private:
    struct Target {
        platform::Value copy;
        WeakRef<platform::Object> object;
    };

    /// Null when the id is unknown, or its object gone.
    [[nodiscard]] platform::Value targetOf(const std::string& id) const;
    [[nodiscard]] platform::Value resolve(const std::string& path) const;
    void print(const TextParts& parts, int level = ConsoleLevelObject::LEVEL_NO_FILTER) const;
    void list() const;
    void sweep();

    std::map<std::string, Target> _targets;
};

} // namespace zorbel::console
