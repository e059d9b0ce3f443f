// What every console command derives from.
#pragma once

#include "console/commands/CommandBinding.h"
#include "foundation/interfaces/Lifecycle.h"

#include <vector>

namespace zorbel::console {

class Console;

/// The console does not keep a command alive: whoever registers one holds it.
class BaseCommand : public virtual foundation::IDestroy {
public:
    /// Takes the first word of the line and the rest of it.
    virtual void execute(std::string_view /*word*/, std::string_view /*args*/) {}
    /// Unregisters the command. An override calls this last.
    void destroy() override;
    /// A regular expression, which is searched for in the first word of a line.
    [[nodiscard]] virtual std::string getID() const = 0;
    [[nodiscard]] virtual std::string getHelpDescription() const = 0;
    /// The completion of what has been typed; empty when there is none.
    [[nodiscard]] virtual std::string getAuto(std::string_view prefix) const = 0;

    [[nodiscard]] const std::vector<CommandBinding>& getBindings() const { return _bindings; }

protected:
    void addBinding(CommandBinding binding) { _bindings.push_back(std::move(binding)); }
    /// Cuts at every blank, so that two in a row give an empty word. No text gives no words.
    [[nodiscard]] static std::vector<std::string> parseArguments(std::string_view args);
    /// Null while the command is not registered.
    [[nodiscard]] Ref<Console> console() const { return _console.lock(); }

private:
    friend class Console;

    WeakRef<Console> _console;
    std::vector<CommandBinding> _bindings;
};

/// The usual command: it is named by one word, completes to that word, and does nothing without a console.
class WordCommand : public BaseCommand {
public:
    void execute(std::string_view word, std::string_view args) final;
    [[nodiscard]] std::string getID() const override;
    [[nodiscard]] std::string getHelpDescription() const final { return _help; }
    [[nodiscard]] std::string getAuto(std::string_view prefix) const override;

protected:
    /// Whether a longer first word that begins with the command's selects it too.
    enum class Match { Whole, Beginning };

    WordCommand(std::string_view word, std::string_view help, Match match = Match::Whole)
        : _word(word), _help(help), _match(match) {}

    virtual void run(Console& console, std::string_view args) = 0;
    /// The word, when its lower-case form begins with the prefix.
    [[nodiscard]] std::string completeLowerCase(std::string_view prefix) const;

private:
    std::string _word;
    std::string _help;
    Match _match;
};

} // namespace zorbel::console
