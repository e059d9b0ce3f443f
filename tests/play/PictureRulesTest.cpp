// What the art promises where code moves it.

#include "platform/core/Numbers.h"
#include "platform/display/TextField.h"
#include "play/support/Game.h"

namespace zorbel::test {
namespace {

using namespace platform;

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
        EXPECT_GT(field->localToGlobal({0, 10}).y, field->localToGlobal({}).y + 8);
    }
    EXPECT_THAT(numbers, testing::UnorderedElementsAre("10", "9"));
}

TEST(Pictures, AWindowThatChangesItsShapeLooksAsIfItHadBeenOpenedSo) {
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
            const Point place = object ? object->localToGlobal({}) : Point();
            places.insert(places.end(), {toInt(place.x + 0.01), toInt(place.y + 0.01)});
        }
        return places;
    };
    for (const int level : {0, 2, 3}) {
        EXPECT_EQ(layout(level, {.width = 2400, .height = 1080}), layout(level, {.width = 1024, .height = 768}))
            << level;
    }
}

TEST(Pictures, AHatchlingThatHasFlownDoesNotSinkBackWithItsShell) {
    Game game;
    game.open(1);
    const auto egg = game.find("eggMC");
    const double restingY = egg->y();
    for (int hatching = 0; hatching < 2; ++hatching) {
        game.answer("r");
        ASSERT_TRUE(game.runUntil([&] { return egg->y() > restingY + 100; }));
        EXPECT_LT(egg->bounds().width, 300);
        ASSERT_TRUE(game.runUntil([&] { return egg->y() < restingY + 1; }));
    }
}

} // namespace
} // namespace zorbel::test
