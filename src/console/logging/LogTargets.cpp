#include "console/logging/LogTargets.h"

#include "console/Console.h"
#include "console/output_panel/OutputPanel.h"

#include <algorithm>

namespace zorbel::console {

using namespace foundation;

namespace {

struct LevelLook {
    int level;
    int tag;
    std::uint32_t consoleColor;
    std::uint32_t panelColor;
};

const LevelLook* lookOf(int level) {
    static constexpr LevelLook LOOKS[] = {{LogLevels::ALL, ConsoleLevelObject::LEVEL_DEBUG, 0x000000, 0x000000},
                                          {LogLevels::DEBUG, ConsoleLevelObject::LEVEL_DEBUG, 0x000000, 0x000000},
                                          {LogLevels::INFO, ConsoleLevelObject::LEVEL_INFO, 0x0033CC, 0x8EB9F9},
                                          {LogLevels::WARNING, ConsoleLevelObject::LEVEL_WARNING, 0xFF6600, 0xFFF288},
                                          {LogLevels::ERROR, ConsoleLevelObject::LEVEL_ERROR, 0xFF0000, 0xFF0000},
                                          {LogLevels::FATAL, ConsoleLevelObject::LEVEL_FATAL, 0xAA0000, 0xFF0000}};
    const auto* const found = std::ranges::find(LOOKS, level, &LevelLook::level);
    return found == std::end(LOOKS) ? nullptr : found;
}

} // namespace

void ConsoleLogTarget::writeLine(int level, std::string_view line) {
    const LevelLook* const look = lookOf(level);
    if (const auto console = _console.lock(); console && look) {
        console->output(ConsoleLevelObject(look->tag), {{std::string(line), {.color = look->consoleColor}}});
    }
}

void OutputPanelLogTarget::writeLine(int level, std::string_view line) {
    const LevelLook* const look = lookOf(level);
    if (const auto panel = _panel.lock(); panel && level != LogLevels::NONE) {
        panel->appendText(line, look ? look->panelColor : 0);
    }
}

} // namespace zorbel::console
