/*
 * Turns the command line into a running game and the outcome into an exit status. Control goes
 * from main to run, which parses the arguments into one Options object, and on to play, which sets
 * up the runtime, file system, settings, window and game in that order and then stays in the loop.
 * The order matters: settings come from the data folder that the file system settled on, and the
 * icon must be in the window options before the window opens. Exceptions that run does not turn
 * into a usage error end in main as one complaint and a failure status.
 */
#include "app/Launch.h"
#include "engine/GameEngineFacade.h"
#include "platform/core/Numbers.h"
#include "platform/core/Text.h"
#include "platform/display/Stage.h"
#include "platform/sdl/SdlSystem.h"
#include "platform/sdl/SdlWindow.h"
#include "platform/storage/FileSystem.h"
#include "platform/storage/TraceOutput.h"

#include <CLI/CLI.hpp>
#include <filesystem>
#include <fmt/core.h>
#include <unistd.h>

namespace zorbel::app {
namespace {

using namespace platform;

constexpr int USAGE_ERROR = 2;

// An empty folder or file name means that the option was not given: play then takes the default
// data folder, and readSettings looks for settings.json in it.
struct Options {
    WindowOptions window{.title = "Zorbel"};
    std::string dataFolder;
    std::string settingsFile;
    bool trace = false;
};

/// Standard error may be a pipe that nobody reads, or whose reader has gone; neither may hold up or end the game.
void printLine(std::string_view line) {
    static TraceOutput standardError(STDERR_FILENO);
    standardError.writeLine(line);
}

void complain(std::string_view message) {
    printLine(fmt::format("zorbel: {}", message));
}

// A side must equal its own number written out again, so 0720, +720 and 720px are refused, while
// 160 and 8192 themselves pass. The window is changed only once both sides are valid.
void readSize(const std::string& text, WindowOptions& window) {
    constexpr int SMALLEST = 160;
    constexpr int LARGEST = 8192;
    const auto sides = split(text, "x");
    const auto isValid = [](const std::string& side) {
        return side == std::to_string(toInt(side)) && toInt(side) >= SMALLEST && toInt(side) <= LARGEST;
    };
    if (sides.size() != 2 || !std::ranges::all_of(sides, isValid)) {
        throw CLI::ValidationError("--size",
                                   fmt::format("[{}] is not WxH with sides from {} to {}", text, SMALLEST, LARGEST));
    }
    window.width = toInt(sides[0]);
    window.height = toInt(sides[1]);
}

// The options are bound by reference and filled in while the command parses, so they must outlive
// it.
void describe(CLI::App& command, Options& options) {
    command
        .add_option_function<std::string>(
            "--size", [&](const std::string& text) { readSize(text, options.window); },
            "The size of the window (1280x720)")
        ->type_name("WxH");
    command.add_flag("--fullscreen", options.window.fullscreen, "Fill the screen");
    command
        .add_option("--data-dir", options.dataFolder, "Where progress and languages are kept ($XDG_DATA_HOME/zorbel)")
        ->type_name("DIR");
    command.add_option("--settings", options.settingsFile, "The settings file (settings.json in that folder, if any)")
        ->type_name("FILE");
    command.add_flag("--trace", options.trace, "Write the trace output to standard error");
    command.set_version_flag("--version", fmt::format("Zorbel {}", version()));
}

/// The game's data lies beside the program in a build folder, and in the shared data folder once installed.
File findAppFolder() {
    // Resolves symbolic links, so a program started through a link still finds the data beside its
    // real file.
    const auto programFolder = std::filesystem::canonical("/proc/self/exe").parent_path();
    const File beside(programFolder / "data");
    const File installed((programFolder / ZORBEL_INSTALLED_DATA).lexically_normal());
    for (const File& folder : {beside, installed}) {
        if (folder.resolvePath("library").exists()) {
            return folder;
        }
    }
    throw Error(fmt::format("The game's data is neither in {} nor in {}", beside.nativePath(), installed.nativePath()));
}

// A missing settings.json gives default settings, but a file named on the command line is read
// without that check. Parse errors get the file's path put in front.
foundation::Settings readSettings(const std::string& givenFile, const File& dataFolder) {
    const File file = givenFile.empty() ? dataFolder.resolvePath("settings.json") : File(givenFile);
    if (givenFile.empty() && !file.exists()) {
        return {};
    }
    const std::string text = file.readText(limits::SETTINGS_FILE);
    try {
        return foundation::Settings::parse(text);
    } catch (const Error& error) {
        throw Error(fmt::format("{}: {}", file.nativePath(), error.what()));
    }
}

int play(Options options) {
    handleSignals();
    Runtime runtime({.trace = options.trace ? Runtime::TextSink(printLine) : nullptr, .fault = complain});

    const File appFolder = findAppFolder();
    const auto& files = runtime.install(create<FileSystem>(FileSystem::Options{
        .appFolder = appFolder.nativePath(),
        .dataFolder = options.dataFolder.empty() ? FileSystem::defaultDataFolder("zorbel") : options.dataFolder}));
    auto settings = readSettings(options.settingsFile, files.dataFolder());
    if (const File icon = appFolder.resolvePath("assets/generic/icon.png"); icon.exists()) {
        options.window.icon = icon.readBytes(limits::PICTURE_FILE);
    }
    openWindow(options.window);
    installSdlSystem();

    const auto game = launch(std::move(settings), ZORBEL_DEBUG_MODE);
    const auto onFailure =
        game->subscribe<ErrorEvent>(engine::GameEngineFacade::START_UP_FAILED, [&](const ErrorEvent& failure) {
            complain(failure.text());
            runtime.quit(EXIT_FAILURE);
        });
    // The first picture goes up before the first turn sets about loading.
    Stage::getInstance().pumpInput();
    Stage::getInstance().draw();
    // The status is kept while the game is torn down, which happens with the runtime still alive.
    const int status = runtime.run();
    game->destroy();
    return status;
}

int run(int argc, char** argv) {
    Options options;
    CLI::App command("Zorbel, a counting game for small children.", "zorbel");
    describe(command, options);
    try {
        // Help and version requests arrive as CLI::Success, which derives from ParseError and so
        // has to be caught first.
        command.parse(argc, argv);
    } catch (const CLI::Success& request) {
        return command.exit(request);
    } catch (const CLI::ParseError& error) {
        complain(fmt::format("{} (see --help)", error.what()));
        return USAGE_ERROR;
    }
    return play(std::move(options));
}

} // namespace
} // namespace zorbel::app

int main(int argc, char** argv) {
    // Comes before any file is opened: the system hands out the lowest free descriptor, so with
    // standard error closed a game file could get the number that printLine writes to.
    zorbel::platform::FileSystem::fillClosedStandardStreams();
    try {
        return zorbel::app::run(argc, argv);
    } catch (const std::exception& error) {
        zorbel::app::complain(error.what());
        return EXIT_FAILURE;
    }
}
