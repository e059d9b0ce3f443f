// An open console over a stand-in for the game, worked through its keys.
#pragma once

#include "console/Console.h"
#include "console/logging/LogTargets.h"
#include "foundation/logging/Logger.h"
#include "platform/core/Text.h"
#include "platform/widgets/TextWidgets.h"
#include "support/Harness.h"

namespace zorbel::console {

using namespace std::chrono_literals;
using Lines = std::vector<std::string>;

// Searches depth first and tests the name of a child before going into it; the root's own name is
// not tested. A child whose name matches is not searched further, so a result that casts to null
// sends the search on to its next sibling.
template <class T = platform::DisplayObject>
Ref<T> findNamed(const platform::DisplayObject& root, std::string_view name) {
    for (const auto& child : root.children()) {
        if (auto found = child->name() == name ? refCast<T>(child) : findNamed<T>(*child, name)) {
            return found;
        }
    }
    return nullptr;
}

class ConsoleFixture : public testing::Test {
protected:
    ConsoleFixture() {
        game->graphics().beginFill(0);
        game->graphics().drawRect(0, 0, 1280, 720);
        harness.stage().addChild(game);
        open(Console::MAXIMIZED);
    }

    void open(ViewState state, bool alwaysOnTop = false) {
        // The old console is destroyed first, so two are never open over the same game.
        if (console) {
            console->destroy();
        }
        console = create<Console>(game, state, alwaysOnTop);
        foundation::LogFactory::addTarget(create<ConsoleLogTarget>(console));
        harness.runFrames();
    }

    template <class T = platform::DisplayObject>
    Ref<T> part(std::string_view name) {
        return findNamed<T>(harness.stage(), name);
    }

    std::string input() { return part<platform::TextInput>("input")->text(); }

    Lines shown() {
        auto lines = platform::split(part<platform::SelectableText>("output")->text(), "\n");
        // The output ends with a line break, so the split leaves an empty last piece: "a\nb\n"
        // gives a, b and an empty string.
        lines.pop_back();
        return lines;
    }

    /// Types the line into an emptied console, and gives what follows its echo.
    Lines answerTo(const std::string& line) {
        console->reset();
        harness.type(line + "\n");
        auto lines = shown();
        std::erase(lines, "> " + line);
        return lines;
    }

    void expectAnswers(const std::vector<std::pair<std::string, Lines>>& cases) {
        // The cases run in order on one console, so a setting made by one line holds for the next.
        for (const auto& [line, answer] : cases) {
            EXPECT_EQ(answerTo(line), answer) << line;
        }
    }

    // Declared before the game and the console, so it is built before them and outlives them.
    test::Harness harness;
    Ref<platform::Sprite> game = create<platform::Sprite>();
    Ref<Console> console;
};

} // namespace zorbel::console
