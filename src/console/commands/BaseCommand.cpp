/*
 * Supplies what commands share: leaving the console, cutting arguments, and matching and
 * completing by word.
 */
#include "console/commands/BaseCommand.h"

#include "console/Console.h"
#include "platform/core/Text.h"

namespace zorbel::console {

using namespace platform;

void BaseCommand::destroy() {
    // Emptying the link first means that a second `destroy` finds no console and skips the
    // unregistering.
    if (const auto owner = std::exchange(_console, {}).lock()) {
        owner->unregisterCommand(*this);
    }
    _bindings.clear();
}

std::vector<std::string> BaseCommand::parseArguments(std::string_view args) {
    return args.empty() ? std::vector<std::string>() : split(args, " ");
}

void WordCommand::execute(std::string_view /*word*/, std::string_view args) {
    if (const auto owner = console()) {
        run(*owner, args);
    }
}

std::string WordCommand::getID() const {
    return "^" + _word + (_match == Match::Whole ? "$" : "");
}

std::string WordCommand::getAuto(std::string_view prefix) const {
    return _word.starts_with(prefix) ? _word : "";
}

std::string WordCommand::completeLowerCase(std::string_view prefix) const {
    // The prefix is not lowered: `logLevel` answers to `logl` but not to `logL`.
    return toLowerCase(_word).starts_with(prefix) ? _word : "";
}

} // namespace zorbel::console
