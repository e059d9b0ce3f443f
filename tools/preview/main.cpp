// Shows a packed movie, or one of its symbols, just as the game would: as a PNG, a contact sheet or in a window.
#include "platform/core/Numbers.h"
#include "platform/display/Bitmap.h"
#include "platform/display/Stage.h"
#include "platform/display/TextField.h"
#include "platform/movie/Loader.h"
#include "platform/movie/Movie.h"
#include "platform/sdl/SdlWindow.h"

#include <CLI/CLI.hpp>
#include <fmt/core.h>
#include <fstream>

namespace {

using namespace zorbel;
using namespace zorbel::platform;

// Turns the command line into Options, loads one symbol from a packed movie and shows it by one of
// two routes. With an output path, writeSheet() draws each requested frame into a cell and saves
// the cells as one PNG; without one, playInWindow() puts the clip on the stage and runs it. Both
// routes use viewOf() to choose the visible area and fitting() to scale it. The Runtime is created
// before loading and outlives all the clips, since clipAt() takes its turns from it.
struct Options {
    std::string movie;
    std::string output;
    std::string symbol;
    // The default keeps the list from being empty, which writeSheet() needs because it divides by
    // numbers derived from the count.
    std::vector<std::string> frames{"1"};
    std::pair<int, int> size{1280, 720};
    std::vector<double> view;
    int columns = 0;
};

Ref<const Symbol> loadSymbol(const Options& options) {
    std::ifstream file(options.movie, std::ios::binary);
    const Movie movie = Movie::parse(std::string(std::istreambuf_iterator<char>(file), {}));
    // Fonts are registered before the symbol is handed out, so they are known by the time a clip
    // is made from it.
    for (const auto& font : movie.fonts) {
        Font::registerFont(font.family, font.bytes);
    }
    for (const auto& symbol : movie.symbols) {
        // Without a name the root is matched by identity, otherwise the first symbol of that name
        // wins.
        if (options.symbol.empty() ? symbol == movie.root : symbol->name == options.symbol) {
            return symbol;
        }
    }
    throw Error(options.symbol.empty() ? "The movie has no root, so name a --symbol"
                                       : "The movie has no symbol " + options.symbol);
}

/// The clip at that frame. The clips inside it have played as long as it takes to get there.
Ref<MovieClip> clipAt(const Ref<const Symbol>& symbol, const std::string& frame) {
    auto clip = create<MovieClip>(symbol);
    const double number = toNumber(frame);
    // Frame 10 takes nine turns and frame 1 none. If a label converts to NaN, the comparison is
    // false and no turn is taken.
    for (int played = 1; played < number; ++played) {
        Runtime::current().turn();
    }
    // Sets the outer clip to the requested frame wherever the turns have left it; this also
    // accepts labels.
    clip->gotoAndStop(frame);
    return clip;
}

/// The part of the symbol's plane to show: what is asked for, a root's screen, or all that the symbol ever covers.
Rectangle viewOf(const Ref<const Symbol>& symbol, const Options& options) {
    if (!options.view.empty()) {
        return {options.view[0], options.view[1], options.view[2], options.view[3]};
    }
    if (options.symbol.empty()) {
        return {0, 0, 1280, 720};
    }
    const auto clip = create<MovieClip>(symbol);
    Rectangle all;
    // Uniting the bounds of every frame gives one view for all of them, so a symbol that moves or
    // grows is neither cut off nor rescaled between cells. The margin is 4 units on each side.
    for (int frame = 1; frame <= clip->totalFrames(); ++frame) {
        clip->gotoAndStop(frame);
        all = all.united(clip->bounds());
    }
    return all.inflated(4);
}

Matrix fitting(const Rectangle& view, double width, double height) {
    // The smaller ratio keeps the whole view visible. A view of 1280 by 720 in a cell of 640 by
    // 720 gets min(0.5, 1) = 0.5 and is centred with 180 pixels free above and below.
    const double scale = std::min(width / view.width, height / view.height);
    return Matrix::translation(-view.center().x, -view.center().y)
        .then(Matrix::scaling(scale, scale))
        .then(Matrix::translation(width / 2, height / 2));
}

void writeSheet(const Ref<const Symbol>& symbol, const Options& options) {
    constexpr std::uint32_t PAPER = 0xFFC9DCE4;
    const auto [width, height] = options.size;
    const int count = static_cast<int>(options.frames.size());
    // Five frames give ceil(sqrt(5)) = 3 columns and (5 + 3 - 1) / 3 = 2 rows, so a sheet of 1280
    // by 720 has cells of 426 by 360. The 2 pixels left over on the right stay paper.
    const int columns = options.columns > 0 ? options.columns : toInt(std::ceil(std::sqrt(count)));
    const int cellWidth = width / columns;
    const int cellHeight = height / ((count + columns - 1) / columns);
    const Matrix fit = fitting(viewOf(symbol, options), cellWidth, cellHeight);
    const auto sheet = create<BitmapData>(width, height, false, PAPER);
    for (int index = 0; index < count; ++index) {
        // A bitmap for each cell cuts off whatever reaches beyond it, so it cannot spill into a
        // neighbour.
        const auto cell = create<BitmapData>(cellWidth, cellHeight, false, PAPER);
        cell->draw(*clipAt(symbol, options.frames[index]), fit);
        if (count > 1) {
            const auto caption = create<TextField>();
            caption->setText(options.frames[index]);
            cell->draw(*caption, Matrix::translation(4, 0));
        }
        const int row = index / columns;
        sheet->draw(*create<Bitmap>(cell), Matrix::translation(index % columns * cellWidth, row * cellHeight));
    }
    std::ofstream file(options.output, std::ios::binary);
    // Flushing inside the condition makes errors that surface only when the buffer is written
    // count too, as does a file that did not open.
    if (!(file << asText(sheet->pixels().toPng()) << std::flush)) {
        throw Error("Cannot write " + options.output);
    }
}

void playInWindow(const Ref<const Symbol>& symbol, const Options& options) {
    openWindow({.title = options.movie, .width = options.size.first, .height = options.size.second});
    auto& stage = Stage::getInstance();
    const Rectangle view = viewOf(symbol, options);
    const auto clip = create<MovieClip>(symbol);
    stage.addChild(clip);
    // The handler refers to locals of this function, which stay alive because run() is called
    // before they go out of scope.
    const auto refit = stage.subscribe(
        Event::RESIZE, [&](Event&) { clip->setMatrix(fitting(view, stage.stageWidth(), stage.stageHeight())); });
    Runtime::current().run();
}

void preview(const Options& options) {
    const bool live = options.output.empty();
    // The explicit Ref<Clock> gives both branches a common type.
    Runtime runtime({.clock = live ? Ref<Clock>(create<SystemClock>()) : create<VirtualClock>()});
    (live ? playInWindow : writeSheet)(loadSymbol(options), options);
}

} // namespace

int main(int argc, char** argv) try {
    Options options;
    CLI::App app("Shows a packed movie just as the game would");
    app.add_option("movie", options.movie, "A packed .movie file")->required()->check(CLI::ExistingFile);
    app.add_option("output", options.output, "The PNG to write; without one the movie plays in a window");
    app.add_option("--symbol", options.symbol, "A symbol to show in place of the root");
    app.add_option("--frames", options.frames, "Frame numbers or labels, such as 1,10,hint")->delimiter(',');
    app.add_option("--size", options.size, "WxH of the whole picture")->delimiter('x');
    // Exactly four values or none, as viewOf() reads indices 0 to 3 whenever the list is not
    // empty.
    app.add_option("--view", options.view, "x,y,width,height of the part to show")->delimiter(',')->expected(4);
    app.add_option("--columns", options.columns, "The columns of a contact sheet");
    // Returns from main by itself after a parse error or a request for help, so preview() sees
    // only accepted options.
    CLI11_PARSE(app, argc, argv);
    preview(options);
    return 0;
} catch (const std::exception& error) {
    fmt::print(stderr, "zorbel_preview: {}\n", error.what());
    return 1;
}
