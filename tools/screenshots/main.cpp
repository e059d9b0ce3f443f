// Plays the real game on the virtual clock and saves the README's pictures into a folder.

#include "platform/codec/Jpeg.h"
#include "platform/render/Pixels.h"
#include "play/support/Game.h"
#include "play/support/Parent.h"

#include <iostream>

namespace {

using namespace zorbel;
using namespace std::chrono_literals;

// Plays a single game from boot through the menu and map to three levels, saving a JPEG at each
// stop. The steps build on one another, so moving one or changing a delay also alters the later
// pictures.
void takePictures(const std::filesystem::path& folder) {
    constexpr int QUALITY = 85;
    test::Game game({.language = "en"});
    const auto save = [&](const char* name, platform::Milliseconds after) {
        // Time runs before the snapshot, so each delay counts from the preceding action.
        game.runFor(after);
        const platform::Pixels& pixels = game.snapshot();
        const auto jpeg = platform::encodeJpeg(pixels.data(), pixels.width(), pixels.height(), QUALITY);
        test::writeFile(folder / name, platform::asText(jpeg));
    };

    // Seeded before boot, so that random choices made from the start onwards follow this seed.
    game.seed(2);
    game.boot();
    test::Parent(game).waitForMenu();
    save("menu.jpg", 1s);
    game.open(0);
    save("map.jpg", 2s);
    game.open(1);
    game.answer("r");
    save("level1.jpg", 3200ms);
    game.open(2);
    game.answer("rr");
    save("level2.jpg", 1700ms);
    game.open(3);
    game.answer("rrrrr");
    save("level3.jpg", 3s);
}

} // namespace

int main(int argc, char** argv) try {
    // Wrong usage exits with 2, a failure while playing or writing with 1.
    if (argc != 2) {
        std::cerr << "usage: zorbel_screenshots FOLDER\n";
        return 2;
    }
    takePictures(argv[1]);
    return 0;
} catch (const std::exception& error) {
    std::cerr << error.what() << '\n';
    return 1;
}
