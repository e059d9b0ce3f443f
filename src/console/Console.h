// The developer's console over the game: it turns typed lines, key bindings and buttons into runs of commands.
#pragma once

#include "console/controller/ViewState.h"
#include "console/output/model/ConsoleLine.h"
#include "engine/ConsoleSpawner.h"
#include "platform/core/Value.h"

#include <limits>

namespace zorbel::console {

class BaseCommand;
class ConsoleInputModel;
class ConsoleInputView;
class ConsoleInputViewBindingEvent;
class ConsoleInputViewEvent;
class ConsoleOutputModel;
class ConsoleOutputView;
class ConsoleOutputViewEvent;
class TopNavigationBar;
class TopNavigationBarEvent;
class ViewController;
class WatchCommand;

class Console final : public engine::IConsole {
public:
    enum class Toggle { CloseOpen, MinMax, Clickthrough };
    static constexpr Toggle TOGGLE_CLOSE_OPEN = Toggle::CloseOpen;
    static constexpr Toggle TOGGLE_MIN_MAX = Toggle::MinMax;
    static constexpr Toggle TOGGLE_CLICKTHROUGH = Toggle::Clickthrough;

    static constexpr ViewState HIDDEN = ViewState::Hidden;
    static constexpr ViewState MINIMIZED = ViewState::Minimized;
    static constexpr ViewState MAXIMIZED = ViewState::Maximized;

    /// Two counts that `setLinesOnScreen` takes as requests.
    static constexpr int REPORT_LINES = std::numeric_limits<int>::max();
    static constexpr int AUTOMATIC_LINES = std::numeric_limits<int>::min();

    using Commands = std::vector<Ref<BaseCommand>>;

    explicit Console(const Ref<platform::DisplayObjectContainer>& parent, ViewState startState = MINIMIZED,
                     bool alwaysOnTop = false);
    ~Console() override;

    /// Throws an `ArgumentError` for no command, and for one that is registered already.
    void registerCommand(const Ref<BaseCommand>& command);
    void unregisterCommand(const BaseCommand& command);
    /// Both in the order of registration.
    [[nodiscard]] Commands getRegisteredCommands() const;
    [[nodiscard]] Commands findCommands(std::string_view word) const;
    /// Notes the line in the history, echoes it, and runs every command that its first word selects.
    void run(const std::string& line);

    /// `output({"Sound is ", {"off", {.color = RED}}})` writes a line that passes every level filter.
    void output(const TextParts& parts) { output(ConsoleLevelObject(), parts); }
    void output(ConsoleLevelObject tag, const TextParts& parts);
    /// All that was written; it also goes to the clipboard.
    std::string getEntireOutput();
    void setFilter(int filter);
    void setCustomFilter(const std::optional<std::string>& text);
    /// Empties the history and the output.
    void reset();

    [[nodiscard]] ViewState getState() const;
    void toggle(Toggle mode = TOGGLE_CLOSE_OPEN);
    void setAlpha(double alpha);
    void setLinesOnScreen(int count);
    void enableKeyBindings() { setBindingsActive(true); }
    void disableKeyBindings() { setBindingsActive(false); }

    /// Offers a target to the "watch" command. An object is not kept alive.
    void addToWatch(const std::string& id, const platform::Value& target);
    void removeFromWatch(const std::string& id);

    /// Destroys the built-in commands and only forgets the others. Later output is dropped.
    void destroy() override;

private:
    struct Registration;

    void onCreate() override;
    void registerBuiltIns();
    void setBindingsActive(bool active);
    void complete(std::string_view text);
    void refill();

    void onOutputViewEvent(ConsoleOutputViewEvent& event);
    void onInputViewEvent(ConsoleInputViewEvent& event);
    void onBinding(ConsoleInputViewBindingEvent& event);
    void onNavigation(TopNavigationBarEvent& event);
    void onHistoryLine();
    void onAutoComplete();

    const WeakRef<platform::DisplayObjectContainer> _parent;
    const ViewState _startState;
    const bool _alwaysOnTop;
    std::vector<Registration> _registry;
    Commands _builtIns;
    Ref<WatchCommand> _watch;
    const Ref<ConsoleOutputModel> _outputModel;
    const Ref<ConsoleOutputView> _outputView;
    const Ref<ConsoleInputModel> _inputModel;
    const Ref<ConsoleInputView> _inputView;
    const Ref<TopNavigationBar> _topNav;
    Ref<ViewController> _viewController;
    bool _isDestroyed = false;
};

} // namespace zorbel::console
