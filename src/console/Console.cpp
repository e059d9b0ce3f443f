/*
 * Wires the console's models, views and navigation bar together and passes typed lines, shortcuts
 * and buttons on to the registered commands. Submitted lines and the lifecycle buttons go through
 * `run`, which picks commands by their patterns, while shortcuts call `execute` directly. Commands
 * answer through `output`, which writes to the output model; the model's change event leads to
 * `refill`, which hands the lines to the output view while the console is maximized. `onCreate`
 * has to run before the view controller is used, and after `destroy` the registry is empty and
 * output is dropped.
 */
#include "console/Console.h"

#include "console/commands/BuiltInCommands.h"
#include "console/commands/DebugOverlayCommand.h"
#include "console/commands/WatchCommand.h"
#include "console/controller/ViewController.h"
#include "console/input/model/ConsoleInputModel.h"
#include "console/input/view/ConsoleInputView.h"
#include "console/output/model/ConsoleOutputModel.h"
#include "console/output/view/ConsoleOutputView.h"
#include "console/topNav/TopNavigationBar.h"
#include "platform/core/Numbers.h"
#include "platform/core/Text.h"

#include <algorithm>
#include <fmt/core.h>
#include <regex>

namespace zorbel::console {

using namespace platform;
using engine::ConsoleEvent;

// The registry holds commands weakly, so an entry can outlive its command; lookups lock the
// pointer and skip an entry whose command is gone.
struct Console::Registration {
    WeakRef<BaseCommand> command;
    // Compiled once from `getID()` at registration, so an id that changes afterwards has no effect
    // on lookups.
    std::regex pattern;
};

Console::Console(const Ref<DisplayObjectContainer>& parent, ViewState startState, bool alwaysOnTop)
    : _parent(parent), _startState(startState), _alwaysOnTop(alwaysOnTop), _outputModel(create<ConsoleOutputModel>()),
      _outputView(create<ConsoleOutputView>()), _inputModel(create<ConsoleInputModel>()),
      _inputView(create<ConsoleInputView>()), _topNav(create<TopNavigationBar>()) {
    if (!parent) {
        throw ArgumentError("Parent DOC can't be null");
    }
}

// Defaulted here because `Registration` is incomplete in the header, and destroying the vector
// needs the full type.
Console::~Console() = default;

void Console::onCreate() {
    _outputModel->init();
    _outputModel->addEventListener(ConsoleOutputModel::OUTPUT_CHANGED, this, &Console::refill);
    _outputView->addEventListener(ConsoleOutputViewEvent::CONSOLE_OUTPUT_VIEW_EVENT, this, &Console::onOutputViewEvent);
    _outputView->init();

    _inputModel->init();
    _inputModel->addEventListener(ConsoleInputModelEvent::AUTO_COMPLETE_REQUESTED, this, &Console::onAutoComplete);
    _inputModel->addEventListener(ConsoleInputModelEvent::HISTORY_LINE_REQUESTED, this, &Console::onHistoryLine);
    _inputView->init();
    _inputView->addEventListener(ConsoleInputViewEvent::INPUT_VIEW_EVENT, this, &Console::onInputViewEvent);
    _inputView->addEventListener(ConsoleInputViewBindingEvent::INPUT_VIEW_BINDING_EVENT, this, &Console::onBinding);

    _topNav->addEventListener(TopNavigationBarEvent::TOP_NAVIGATION_BAR_EVENT, this, &Console::onNavigation);
    _topNav->addEventListener(ConsoleInputViewBindingEvent::INPUT_VIEW_BINDING_EVENT, this, &Console::onBinding);

    // Has to precede the greeting: without a controller `getState` answers `HIDDEN`, and `refill`
    // would leave the output view as it is.
    _viewController =
        create<ViewController>(_parent.lock(), _outputView, _inputView, _topNav, _startState, _alwaysOnTop);
    registerBuiltIns();
    output({"Welcome! Type in ", {"help", {.color = RED, .bold = true}}, " if you feel lost ;)"});
}

// `_builtIns` owns these commands, as the registry keeps weak pointers: one that was held nowhere
// would expire at once. The order here is also the order in which `help` lists them.
void Console::registerBuiltIns() {
    _watch = create<WatchCommand>();
    _builtIns = {create<HelpCommand>(),
                 create<ToggleCommand>(),
                 create<SleepWakeupDestroyGcCommand>(),
                 create<ClickthroughCommand>(),
                 create<FilterCommand>(),
                 create<LogLevelCommand>(),
                 create<ResetCommand>(),
                 create<GetEntireOutputCommand>(),
                 create<AlphaCommand>(),
                 create<LocaleFileVersionCommand>(),
                 create<SetStorePropertyCommand>(),
                 create<LinesOnScreenCommand>(),
                 create<FrameRateLimiterCommand>(),
                 _watch,
                 create<DebugOverlayCommand>(_parent.lock())};
    for (const auto& command : _builtIns) {
        registerCommand(command);
    }
}

void Console::destroy() {
    // Raising the flag first makes a nested or repeated call return here, and silences the
    // commands while they are torn down.
    if (std::exchange(_isDestroyed, true)) {
        return;
    }
    // Destroying a command calls back into `unregisterCommand`, which alters `_registry`; the loop
    // walks the list taken out of `_builtIns`, which that call does not touch.
    for (const auto& command : std::exchange(_builtIns, {})) {
        command->destroy();
    }
    // What is still registered belongs to others. Cutting the link makes `console()` null for
    // them, so their own later `destroy` does not call back here.
    for (const auto& command : getRegisteredCommands()) {
        command->_console.reset();
    }
    _registry.clear();
    _viewController->destroy();
    _inputModel->destroy();
    _inputView->destroy();
    _outputModel->destroy();
    _outputView->destroy();
    _topNav->destroy();
}

void Console::registerCommand(const Ref<BaseCommand>& command) {
    if (!command) {
        throw ArgumentError("Invalid command type");
    }
    // Compares pointers, not ids: two separate commands with the same id can both be registered,
    // and a matching line then runs both.
    if (const auto known = getRegisteredCommands(); std::ranges::find(known, command) != known.end()) {
        throw ArgumentError("Command already registered.");
    }
    // The pattern is compiled before the entry is added, so an id that is no valid regular
    // expression throws `std::regex_error` and leaves the registry and the command as they were.
    _registry.push_back({command, std::regex(command->getID())});
    command->_console = refTo(this);
    for (const auto& binding : command->getBindings()) {
        if (binding.addToShortcuts) {
            _topNav->addBindingShortcut(binding);
        }
    }
}

void Console::unregisterCommand(const BaseCommand& command) {
    std::erase_if(_registry, [&](const Registration& known) { return known.command.lock().get() == &command; });
}

// The strong references keep the commands alive while a caller walks the list, even if one of them
// unregisters another.
Console::Commands Console::getRegisteredCommands() const {
    Commands commands;
    for (const auto& known : _registry) {
        if (auto command = known.command.lock()) {
            commands.push_back(std::move(command));
        }
    }
    return commands;
}

Console::Commands Console::findCommands(std::string_view word) const {
    Commands commands;
    for (const auto& known : _registry) {
        // This is a search, not a full match: an id without anchors also selects words that merely
        // contain it. `^filter` matches `filterx` but not `myfilter`.
        if (auto command = known.command.lock();
            command && std::regex_search(word.begin(), word.end(), known.pattern)) {
            commands.push_back(std::move(command));
        }
    }
    return commands;
}

void Console::run(const std::string& line) {
    // A command may drop the last outside reference to the console; this one keeps it alive until
    // the method returns.
    const auto pinned = refTo(this);
    // Comes before the lookup, so a line that selects no command reaches the history too.
    _inputModel->appendLine(line);
    const std::string word = line.substr(0, line.find(' '));
    // `alpha .5` gives the word `alpha` and, from index 6, the arguments `.5`. For `help`, `min(5,
    // 4)` starts at the end and gives no arguments, where a plain `substr(5)` would throw
    // `std::out_of_range`.
    const std::string args = line.substr(std::min(word.size() + 1, line.size()));
    // This list keeps them alive: a command may tear down the engine, and with it the commands that the engine owns.
    const Commands commands = findCommands(word);
    if (commands.empty()) {
        output({"Command [" + word + "] ", {"is not registered", {.color = RED}}});
        return;
    }
    output({"> " + line});
    for (const auto& command : commands) {
        command->execute(word, args);
    }
}

void Console::complete(std::string_view text) {
    if (text.empty()) {
        return;
    }
    std::vector<std::string> answers;
    for (const auto& command : getRegisteredCommands()) {
        answers.push_back(command->getAuto(text));
    }
    // An empty answer means no completion, so these go before the count. A single answer left is
    // completed; if `logLevel` and `lv` both remain, they are listed instead.
    std::erase(answers, "");
    if (answers.size() == 1) {
        _inputModel->requestAutoComplete(answers.front());
    } else if (!answers.empty()) {
        output({"Possible completions are : " + join(answers, " ")});
    }
}

void Console::output(ConsoleLevelObject tag, const TextParts& parts) {
    if (!_isDestroyed) {
        _outputModel->appendLines(tag, parts);
    }
}

std::string Console::getEntireOutput() {
    output({">Whole text was copied to clipboard"});
    return _outputModel->getEntireOutput();
}

void Console::setFilter(int filter) {
    _outputModel->setFilter(filter);
}

void Console::setCustomFilter(const std::optional<std::string>& text) {
    _outputModel->setCustomFilter(text);
}

void Console::reset() {
    _inputModel->reset();
    _outputModel->reset();
}

ViewState Console::getState() const {
    // The output listener is attached before the controller is created, so a change in between can
    // ask for the state while there is none.
    return _viewController ? _viewController->getState() : HIDDEN;
}

void Console::toggle(Toggle mode) {
    switch (mode) {
    case Toggle::CloseOpen: _viewController->toggleCloseOpen(); break;
    case Toggle::MinMax:
        // Opening comes first, so that the min/max switch is applied to an opened console even if
        // it was closed.
        _viewController->toggleCloseOpen(ViewController::OPEN_VIEW);
        _viewController->toggleMinMax();
        break;
    case Toggle::Clickthrough: _viewController->toggleClickthrough(); return;
    }
    // `refill` skips the view unless the console is maximized, so a switch to `MAXIMIZED` has to
    // bring in the lines written before it.
    refill();
}

void Console::setAlpha(double alpha) {
    _viewController->setAlpha(alpha);
}

void Console::setLinesOnScreen(int count) {
    constexpr int FEWEST = ConsoleOutputModel::DEFAULT_LINES_VIEWABLE;
    // Both request values are sorted out before the range check: `AUTOMATIC_LINES` is the smallest
    // int and would fail it, while `REPORT_LINES` is the largest and would be taken for a real
    // count.
    if (count == REPORT_LINES) {
        output({fmt::format("Current lines on screen : {}. Is user set : {}", _outputModel->getLinesOnScreen(),
                            _viewController->getUserSet())});
    } else if (count == AUTOMATIC_LINES) {
        _viewController->setLinesOnScreen(std::nullopt);
    } else if (count < FEWEST) {
        output(ConsoleLevelObject(ConsoleLevelObject::LEVEL_ERROR),
               {{fmt::format("Too few lines requested.Must be more than {}", FEWEST), {.color = RED}}});
    } else if (_viewController->setLinesOnScreen(count)) {
        output({fmt::format("Setting output lines on screen to :{}", count)});
    }
}

void Console::setBindingsActive(bool active) {
    _inputView->setBindingsActive(active);
    output({">Bindings have been ", {active ? "enabled!" : "disabled!", {.color = RED, .bold = true}}});
}

void Console::addToWatch(const std::string& id, const Value& target) {
    _watch->addTarget(id, target);
}

void Console::removeFromWatch(const std::string& id) {
    _watch->removeTarget(id);
}

void Console::refill() {
    if (getState() == MAXIMIZED) {
        _outputView->changeOutputText(_outputModel->getOutputLines());
    }
}

void Console::onOutputViewEvent(ConsoleOutputViewEvent& event) {
    switch (event.getAction()) {
    case OutputAction::Scroll: _outputModel->scroll(event.getPercent()); break;
    // For this action the percent field carries a number of lines.
    case OutputAction::ChangeLinesOnScreen: _outputModel->setLinesOnScreen(toInt(event.getPercent())); break;
    }
}

void Console::onInputViewEvent(ConsoleInputViewEvent& event) {
    switch (event.getAction()) {
    case InputAction::Command: run(event.getCommand()); break;
    case InputAction::HistoryUp: _inputModel->requestHistory(ConsoleInputModel::DIRECTION_UP); break;
    case InputAction::HistoryDown: _inputModel->requestHistory(ConsoleInputModel::DIRECTION_DOWN); break;
    case InputAction::AutoComplete: complete(event.getCommand()); break;
    }
}

void Console::onBinding(ConsoleInputViewBindingEvent& event) {
    for (const auto& command : getRegisteredCommands()) {
        for (const auto& binding : std::vector(command->getBindings())) { // a command that is destroyed drops them
            // Modifiers have to match exactly: a binding on Ctrl+1 does not answer to
            // Ctrl+Shift+1. The loops go on after a match, so two bindings on the same keys both
            // run.
            if (binding.shortcutKey != event.getShortcut() || binding.needAlt != event.getAlt() ||
                binding.needControl != event.getCtrl() || binding.needShift != event.getShift()) {
                continue;
            }
            event.preventDefault();
            output({fmt::format(">Executing binding command {} [ {} {} ]", binding.keys(" + "),
                                binding.execCommandName.value_or("null"), binding.execCommandArgs.value_or("null"))});
            // Bypasses `run`, so there is no history entry and no pattern lookup. A binding
            // without a command name passes an empty word, which a `WordCommand` ignores.
            command->execute(binding.execCommandName.value_or(""), binding.execCommandArgs.value_or(""));
        }
    }
}

void Console::onNavigation(TopNavigationBarEvent& event) {
    switch (event.getAction()) {
    case NavigationAction::Close: _viewController->toggleCloseOpen(ViewController::CLOSE_VIEW); break;
    case NavigationAction::Toggle: toggle(TOGGLE_MIN_MAX); break;
    // The lifecycle buttons act as if their word had been typed: it enters the history, and a
    // registered command has to match it.
    case NavigationAction::Sleep: run(std::string(ConsoleEvent::SLEEP)); break;
    case NavigationAction::Wakeup: run(std::string(ConsoleEvent::WAKEUP)); break;
    case NavigationAction::Destroy: run(std::string(ConsoleEvent::DESTROY)); break;
    case NavigationAction::Gc: run(std::string(ConsoleEvent::GC)); break;
    }
}

void Console::onHistoryLine() {
    _inputView->setHistory(_inputModel->getHistory());
}

void Console::onAutoComplete() {
    _inputView->setAutoComplete(_inputModel->getAutoComplete());
}

} // namespace zorbel::console
