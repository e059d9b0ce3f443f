/*
 * Implements the console's built-in commands, which turn their argument text into calls on the
 * console, the log targets, the localization manager or the runtime's frame clock. Most receive
 * just their arguments through `run`, while the lifecycle command overrides `execute` because the
 * typed word decides which event it dispatches. The filter and log level commands share one table
 * of level words. Arguments that a command can't use are mostly ignored without a message. The
 * frame limiter alone keeps working between runs, through a frame listener that it has to remove
 * again.
 */
#include "console/commands/BuiltInCommands.h"

#include "assets/locale/LocalizationManager.h"
#include "console/Console.h"
#include "console/output/model/ConsoleOutputModel.h"
#include "engine/GameEngineFacade.h"
#include "foundation/logging/Logger.h"
#include "foundation/logging/targets/LogTarget.h"
#include "platform/core/Numbers.h"
#include "platform/core/Runtime.h"
#include "platform/core/Text.h"

#include <algorithm>
#include <cmath>

namespace zorbel::console {

using namespace platform;
using namespace foundation;
using engine::ConsoleEvent;

namespace {

// The order matters twice: it sets the digit of each word's shortcut, and it decides which word
// wins when a typed prefix fits several.
constexpr std::array LIFECYCLE_WORDS{ConsoleEvent::SLEEP, ConsoleEvent::WAKEUP, ConsoleEvent::DESTROY,
                                     ConsoleEvent::GC};

// Ties one word to two separate scales: a bit for the console's output filter and a level for the
// log targets.
struct LevelWord {
    std::string_view word;
    int filterBit;
    int logLevel;
};

// The table is in lower case and compared exactly, so callers lower the word first. The result is
// null for an unknown word and otherwise points into static storage, so it stays valid.
const LevelWord* findLevel(std::string_view word) {
    static constexpr LevelWord LEVELS[] = {{"none", ConsoleLevelObject::LEVEL_NONE, LogLevels::NONE},
                                           {"all", ConsoleLevelObject::LEVEL_ALL, LogLevels::ALL},
                                           {"debug", ConsoleLevelObject::LEVEL_DEBUG, LogLevels::DEBUG},
                                           {"info", ConsoleLevelObject::LEVEL_INFO, LogLevels::INFO},
                                           {"warning", ConsoleLevelObject::LEVEL_WARNING, LogLevels::WARNING},
                                           {"error", ConsoleLevelObject::LEVEL_ERROR, LogLevels::ERROR},
                                           {"fatal", ConsoleLevelObject::LEVEL_FATAL, LogLevels::FATAL}};
    const auto* const found = std::ranges::find(LEVELS, word, &LevelWord::word);
    return found == std::end(LEVELS) ? nullptr : found;
}

} // namespace

HelpCommand::HelpCommand() : WordCommand("help", "Lists all registered commands") {}

void HelpCommand::run(Console& console, std::string_view args) {
    constexpr std::uint32_t BLUE = 0x0000FF;
    // The argument is matched like the first word of a typed line, not as a prefix: `help filter`
    // finds the filter command, `help fil` does not. A name that selects nothing prints nothing.
    const auto commands = args.empty() ? console.getRegisteredCommands() : console.findCommands(args);
    if (args.empty() && commands.empty()) {
        console.output({"There are no commands currently registered!"});
    }
    for (const auto& command : commands) {
        console.output({{command->getID(), {.bold = true}}, " - " + command->getHelpDescription()});
        if (!command->getBindings().empty()) {
            console.output({{"\tBindings:", {.bold = true}}});
        }
        for (const auto& binding : command->getBindings()) {
            console.output({{"\t[" + binding.keys("+") + "] ", {.color = BLUE}}, binding.description});
        }
    }
}

ToggleCommand::ToggleCommand() : WordCommand("toggle", "Show/Hides the console") {
    addBinding({.shortcutKey = "'", .description = "Hides/Shows the console"});
    // No command name is needed, since `run` sees just the arguments; `min` has the same effect
    // here as typing `toggle min`.
    addBinding({.shortcutKey = "`", .description = "Min/Maxes the console", .execCommandArgs = "min"});
}

void ToggleCommand::run(Console& console, std::string_view args) {
    console.toggle(args == "min" ? Console::TOGGLE_MIN_MAX : Console::TOGGLE_CLOSE_OPEN);
}

SleepWakeupDestroyGcCommand::SleepWakeupDestroyGcCommand() {
    for (const std::string_view word : LIFECYCLE_WORDS) {
        // The size is read before the binding is added, so the four words get Ctrl+1 to Ctrl+4 in
        // the order of the array.
        addBinding({.shortcutKey = std::to_string(getBindings().size() + 1),
                    .description = fmt::format("The console will dispatch a {} event", word),
                    .needControl = true,
                    .execCommandName = std::string(word)});
    }
}

void SleepWakeupDestroyGcCommand::execute(std::string_view word, std::string_view args) {
    // Holding the reference keeps the console alive through the dispatches, even if a listener
    // lets go of it.
    const auto owner = console();
    if (!owner) {
        return;
    }
    // Without arguments one event goes out with no target. With them there is one event per word,
    // so two targets give two events, and a doubled blank adds one with an empty target.
    if (args.empty()) {
        owner->dispatchEvent(ConsoleEvent(word));
    }
    for (const auto& target : parseArguments(args)) {
        owner->dispatchEvent(ConsoleEvent(word, target));
    }
}

std::string SleepWakeupDestroyGcCommand::getID() const {
    // The parentheses make both anchors apply to each alternative; without them `^` would bind to
    // the first word and `$` to the last.
    return "^(" + join({LIFECYCLE_WORDS.begin(), LIFECYCLE_WORDS.end()}, "|") + ")$";
}

std::string SleepWakeupDestroyGcCommand::getHelpDescription() const {
    return "Dispatches a sleep/wakeup/destroy/gc event from the console";
}

std::string SleepWakeupDestroyGcCommand::getAuto(std::string_view prefix) const {
    const auto* const found =
        std::ranges::find_if(LIFECYCLE_WORDS, [&](std::string_view word) { return word.starts_with(prefix); });
    return found == LIFECYCLE_WORDS.end() ? "" : std::string(*found);
}

ClickthroughCommand::ClickthroughCommand()
    : WordCommand("clickthrough", "Toggles the ability to click through the console") {
    addBinding(
        {.shortcutKey = "c", .description = "Executes the clickthrough command", .needAlt = true, .needControl = true});
}

void ClickthroughCommand::run(Console& console, std::string_view /*args*/) {
    console.toggle(Console::TOGGLE_CLICKTHROUGH);
}

FilterCommand::FilterCommand()
    : WordCommand("filter",
                  "Allows you to filter what types of log messages will be displayed\n"
                  "\tExamples:\n"
                  "\t\t filter - will show the current active filters\n"
                  "\t\t filter DEBUG INFO - will display only debug and info messages\n"
                  "\t\t filter SEARCH <customFilter> - will display only the output lines containing <customFilter>\n"
                  "\t\t filter SEARCH - will display the currently set custom filter, if there is any\n"
                  "\t\t filter REMOVE_SEARCH - will reset the custom filter\n"
                  "\t\tThe first parameter in the command must be in this list:\n"
                  "\t\t\tNONE, ALL, DEBUG, INFO, WARNING, ERROR, FATAL, SEARCH, REMOVE_SEARCH",
                  Match::Beginning) {}

void FilterCommand::run(Console& console, std::string_view args) {
    // Lowers the whole text, search term included: `filter SEARCH Foo` passes on `foo`. Only the
    // first word after `search` is used.
    const auto words = parseArguments(toLowerCase(args));
    if (words.empty()) {
        console.setFilter(ConsoleOutputModel::LIST_FILTERS);
    } else if (words.front() == "search") {
        // No value and an empty string are separate requests: a bare `search` passes no value,
        // while `remove_search` passes the empty string.
        console.setCustomFilter(words.size() > 1 && !words[1].empty() ? std::optional(words[1]) : std::nullopt);
    } else if (words.front() == "remove_search") {
        console.setCustomFilter("");
    } else if (std::ranges::any_of(words, findLevel)) {
        // One known level is enough to get here, and unknown words add no bits: `filter debug foo
        // info` gives the debug and info bits together. With no known word at all the filter stays
        // as it was.
        int mask = 0;
        for (const auto& word : words) {
            const LevelWord* const level = findLevel(word);
            mask |= level ? level->filterBit : 0;
        }
        console.setFilter(mask);
    }
}

LogLevelCommand::LogLevelCommand()
    : WordCommand("logLevel",
                  "It will restrict the level of log messages outputed by the LogFactory.\n"
                  "\tThe allowed parameters are ALL, DEBUG, INFO, WARNING, ERROR, FATAL and NONE",
                  Match::Beginning) {}

void LogLevelCommand::run(Console& console, std::string_view args) {
    // The arguments are looked up as one word, so an empty text or `debug info` finds no level and
    // changes nothing.
    if (const LevelWord* const level = findLevel(toLowerCase(args))) {
        console.output(
            {fmt::format("Setting all log targets to log level {}", LogTarget::logLevelToString(level->logLevel))});
        // Sets the targets that the factory lists at this moment; the level is not remembered for
        // later ones.
        for (const auto& target : LogFactory::getTargets()) {
            target->setLevel(level->logLevel);
        }
    }
}

ResetCommand::ResetCommand() : WordCommand("reset", "It will reset both the output and the input history") {}

void ResetCommand::run(Console& console, std::string_view /*args*/) {
    console.reset();
}

GetEntireOutputCommand::GetEntireOutputCommand()
    : WordCommand("copyEntireOutput", "It will copy the entire output text to the clipboard") {}

void GetEntireOutputCommand::run(Console& console, std::string_view /*args*/) {
    console.getEntireOutput();
}

AlphaCommand::AlphaCommand()
    : WordCommand("alpha", "Sets the alpha property of the whole console\n"
                           "\tExample: alpha .5\n"
                           "\tThe parameter must be between 0.1 and 1!") {}

void AlphaCommand::run(Console& console, std::string_view args) {
    // Both ends are included. A NaN fails both comparisons, so it is ignored like a number out of
    // range.
    if (const double alpha = toNumber(args); alpha >= 0.1 && alpha <= 1) {
        console.setAlpha(alpha);
    }
}

LocaleFileVersionCommand::LocaleFileVersionCommand()
    : WordCommand("lv", "It will display the locale XML's last SVN commit info") {}

void LocaleFileVersionCommand::run(Console& console, std::string_view /*args*/) {
    // There may be no localization manager, in which case the heading is printed alone.
    const auto texts = engine::GameEngineFacade::getInstance().localizationManager();
    console.output({{"Revision Info:\n" + (texts ? texts->getVersion() : ""), {.bold = true}}});
}

LinesOnScreenCommand::LinesOnScreenCommand()
    : WordCommand("linesOnScreen",
                  "Sets the lines on screen displayed in the output view.\n"
                  "Must be between more than 8!\n"
                  "\tExample\n"
                  "\t\tlinesOnScreen -> will output how many lines on screen are currently outputed and if that number "
                  "was set by the user or if it is the default one\n"
                  "\t\tlinesOnScreen <number> -> will set the lines on screen to <number>\n"
                  "\t\tlinesOnScreen remove -> will autoadjust the lines on screen based on the stage heigth\n",
                  Match::Beginning) {}

void LinesOnScreenCommand::run(Console& console, std::string_view args) {
    if (args.empty()) {
        console.setLinesOnScreen(Console::REPORT_LINES);
    } else {
        // `remove` is translated into the reserved count, so that a single console method serves
        // reporting, automatic sizing and a fixed number.
        console.setLinesOnScreen(args == "remove" ? Console::AUTOMATIC_LINES : toInt(args));
    }
}

FrameRateLimiterCommand::FrameRateLimiterCommand()
    : WordCommand(ID, "Reduces the framerate to the specified value", Match::Beginning) {}

void FrameRateLimiterCommand::run(Console& console, std::string_view args) {
    if (args.empty()) {
        console.output({_limit > 0 ? "Current fps limit: " + toText(_limit) : "Fps limit is disabled"});
    } else if (const double limit = parseFloat(args); limit >= 1) {
        _limit = limit;
        // Starts the interval now, so that the first wait is not measured from a moment left over
        // from an earlier limit.
        _lastFrameEnd = now();
        Runtime::current().frames().addEventListener(Event::ENTER_FRAME, this, &FrameRateLimiterCommand::onFrame);
    } else {
        // Zero is the mark for "disabled": the report above reads it, and `onFrame` does nothing
        // while it is set.
        _limit = 0;
        Runtime::current().frames().removeEventListeners(this);
    }
}

void FrameRateLimiterCommand::onFrame() {
    if (_limit > 0) {
        // The interval runs from the end of the previous wait, so the work done in the frame
        // counts towards it. Rounding up keeps the rate from exceeding the limit: 60 fps gives
        // 1000 / 60 = 16.67, hence 17 ms, or about 58.8 fps.
        Runtime::current().clock().waitUntil(_lastFrameEnd + Milliseconds(toInt(std::ceil(1000 / _limit))));
        // Read again after the wait, so a frame that ran late moves the schedule on and later
        // frames are not shortened to catch up.
        _lastFrameEnd = now();
    }
}

void FrameRateLimiterCommand::destroy() {
    // The frame listener is separate from the console's registry, so unregistering the command
    // would not remove it.
    Runtime::current().frames().removeEventListeners(this);
    WordCommand::destroy();
}

} // namespace zorbel::console
