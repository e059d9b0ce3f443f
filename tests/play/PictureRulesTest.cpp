// What the art promises where code moves it.

#include "platform/core/Numbers.h"
#include "platform/display/MovieClip.h"
#include "platform/display/TextField.h"
#include "play/support/Game.h"

namespace zorbel::test {
namespace {

using namespace platform;

// Levels are played by an answer string and then stepped to a fixed frame, because the seed makes
// the jump of the ducks the same on each run. The numbers are gathered in any order, but there
// have to be exactly two, 10 and 9.
TEST(Pictures, AJumpingDuckWearsItsNumberUpright) {
    Game game;
    game.seed(4);
    game.open(5);
    game.answer("rrrrrrrrrr");
    game.waitForVoice("outroRun");
    game.runFrames(22); // ducks 10 and 9 are head over heels

    Texts numbers;
    for (const auto& field : game.findAll("figure.ducknumber.ducknr")) {
        numbers.push_back(refCast<TextField>(field)->text());
        // A point 10 below the field's origin has to land more than 8 below it on the stage. In a
        // field turned over with its duck that point would lie above the origin.
        EXPECT_GT(field->localToGlobal({0, 10}).y, field->localToGlobal({}).y + 8);
    }
    EXPECT_THAT(numbers, testing::UnorderedElementsAre("10", "9"));
}

TEST(Pictures, AWindowThatChangesItsShapeLooksAsIfItHadBeenOpenedSo) {
    // Both runs end in a window of 1024 by 768, and the second run starts in that size. A
    // difference can therefore come only from what the first shape left behind.
    const auto layout = [](int level, Harness::Options device) {
        Game game({.device = std::move(device)});
        game.seed(3);
        game.open(level);
        game.answer(level == 3 ? "r" : "");
        game.runFor(4s);
        game.resize(1024, 768);
        std::vector<int> places;
        for (const auto* path : {"ph1", "ph4", "ph10", "nmb", "page2"}) {
            const auto object = game.find(path);
            // A missing object counts as the origin, so that both lists keep the same length and
            // order.
            const Point place = object ? object->localToGlobal({}) : Point();
            // The 0.01 keeps rounding noise from splitting equal places: 99.999 and 100.001 both
            // become 100.
            places.insert(places.end(), {toInt(place.x + 0.01), toInt(place.y + 0.01)});
        }
        return places;
    };
    for (const int level : {0, 2, 3}) {
        EXPECT_EQ(layout(level, {.width = 2400, .height = 1080}), layout(level, {.width = 1024, .height = 768}))
            << level;
    }
}

TEST(Pictures, ATapIsHeardAndSeenByTheNextFrame) {
    // The same seed gives the same game, so whatever differs is the tap's doing.
    const auto nextFrame = [](int level, bool taps) {
        Game game({.device = {.width = 480, .height = 270}});
        game.seed(3);
        game.open(level);
        game.runFor(1s);
        game.waitForSilence();
        std::ignore = game.takeSoundsPlayed();
        if (taps) {
            game.tap(level == 1 ? game.find("eggMC") : game.player.duck(game.player.wanted()));
        }
        game.runFrames();
        const auto pixels = game.snapshot().data();
        // The pixels are copied, since they are compared after the game that drew them is gone.
        return std::pair(game.soundsPlayed().size(), std::vector(pixels.begin(), pixels.end()));
    };
    for (const int level : {1, 2, 3}) {
        const auto [soundsAtRest, pictureAtRest] = nextFrame(level, false);
        const auto [sounds, picture] = nextFrame(level, true);
        EXPECT_GT(sounds, soundsAtRest) << level;
        EXPECT_TRUE(picture != pictureAtRest) << level;
    }
}

TEST(Pictures, AHatchlingThatHasFlownDoesNotSinkBackWithItsShell) {
    Game game;
    game.open(1);
    const auto egg = game.find("eggMC");
    const double restingY = egg->y();
    // The second round starts from what the first one left behind.
    for (int hatching = 0; hatching < 2; ++hatching) {
        game.answer("r");
        ASSERT_TRUE(game.runUntil([&] { return egg->y() > restingY + 100; }));
        // The shell is now more than 100 below its resting place. A container's bounds take in its
        // children, so a hatchling far away but still inside would widen them.
        EXPECT_LT(egg->bounds().width, 300);
        ASSERT_TRUE(game.runUntil([&] { return egg->y() < restingY + 1; }));
    }
}

} // namespace
} // namespace zorbel::test
