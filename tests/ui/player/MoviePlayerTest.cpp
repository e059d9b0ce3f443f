/*
 * Plays a short clip in the movie player and judges it from outside, by the colour of the screen,
 * the sound that the mixer gives out and the state of the controls. The colour tells which third
 * of the clip is on show, and the tone tells whether sound gets through. Tests act through the
 * harness's pointer and let time pass in frames. Most start from the clip in the storage folder;
 * others have it sent by a server that stalls, or swap it for damaged files.
 */
#include "ui/player/MoviePlayer.h"

#include "platform/audio/Mixer.h"
#include "platform/movie/Movie.h"
#include "platform/video/Video.h"
#include "support/Harness.h"
#include "support/HttpServer.h"
#include "support/Movies.h"

#include <algorithm>

namespace zorbel::ui {
namespace {

using namespace platform;
using namespace std::chrono_literals;
using testing::AllOf;
using testing::ElementsAre;
using testing::HasSubstr;

/// The clip lasts six seconds: two each of red, green and blue, with a tone in the first four.
class MoviePlayerTest : public testing::Test {
protected:
    static constexpr auto CLIP = "app-storage:/clip.mp4";

    MoviePlayerTest() {
        test::writeFile(harness.storageFolder() / "clip.mp4", clip);
        harness.stage().addChild(player);
    }

    [[nodiscard]] Ref<Sprite> part(std::string_view name) const { return player->member<Sprite>(name); }
    [[nodiscard]] double time() const { return player->stream().time(); }
    // The button for playing again is taken as the sign of the end; it also appears after an
    // error.
    [[nodiscard]] bool hasEnded() const { return part("playAgain_mc")->visible(); }

    [[nodiscard]] Point onBar(double fraction) const {
        // Fractions below 0 or above 1 are allowed and give points beside the bar, as for a thumb
        // dragged too far.
        const auto bar = part("bar_mc");
        return {bar->x() + bar->width() * fraction, bar->y()};
    }

    std::string colorAt(int x = 100, int y = 100) {
        const auto color = harness.snapshot().colorAt(x, y);
        // The mask keeps the top bit of each channel, so small errors of the video coding do not
        // matter: 0xF01008 becomes 0x800000, red. Black, white and mixed colours are "none".
        switch (color & 0x808080U) {
        case 0x800000: return "red";
        case 0x008000: return "green";
        case 0x000080: return "blue";
        default: return "none";
        }
    }

    /// Plays the sound card's part for a fifth of a second.
    bool isHeard() {
        float peak = 0;
        for (int frame = 0; frame < 6; ++frame) {
            harness.runFrames();
            // One video frame's worth of samples is drawn for each frame run, as a sound card
            // would do, so sound and picture advance together. A call therefore moves a playing
            // video on by six frames.
            std::vector<StereoSample> output(44100 / Runtime::FRAME_RATE);
            instance<Mixer>().render(output, 44100);
            peak = std::max(peak, std::ranges::max(output, {}, &StereoSample::right).right);
        }
        return peak > 0.1;
    }

    // The order of the members matters: the harness is there before the player and goes after it,
    // and the subscription ends before the list that it writes to.
    test::Harness harness{{.appFolder = test::builtDataFolder()}};
    std::string clip = test::readFile(test::buildFolder() / "clip.mp4");
    Ref<MoviePlayer> player = create<MoviePlayer>();
    std::vector<std::string> errors;
    Subscription onError =
        player->subscribe<ErrorEvent>(ErrorEvent::IO_ERROR, [this](auto& event) { errors.push_back(event.text()); });
};

TEST_F(MoviePlayerTest, PlaysToItsEndAndAgainWithSound) {
    player->startVideo(CLIP);
    EXPECT_TRUE(isHeard());
    EXPECT_EQ(colorAt(), "red");
    harness.tap(part("soundOff_mc"));
    EXPECT_FALSE(isHeard());

    ASSERT_TRUE(harness.runUntil([&] { return time() >= 3; }));
    EXPECT_EQ(colorAt(), "green");
    // Three of six seconds is the middle of the bar.
    EXPECT_NEAR(part("seekBar_mc")->x(), onBar(0.5).x, 6);
    // From 3 s this leads to about 5.9 s, just short of the end, and the next 200 ms pass it.
    harness.runFor(2900ms);
    EXPECT_FALSE(hasEnded());
    harness.runFor(200ms);
    ASSERT_TRUE(hasEnded());
    EXPECT_EQ(colorAt(), "blue");
    // The pointer has been still for longer than the controls take to fade, but at the end they
    // are shown in full.
    EXPECT_EQ(part("bar_mc")->alpha(), 1);

    harness.tap(part("play_mc"));
    // After the end neither the play button nor the bar starts anything; the way on is the button
    // for playing again.
    harness.tap(onBar(0.5));
    EXPECT_FALSE(isHeard());
    EXPECT_TRUE(part("play_mc")->visible());

    harness.tap(part("playAgain_mc"));
    EXPECT_TRUE(isHeard());
    EXPECT_EQ(colorAt(), "red");
    // The sound was switched off before the end, and playing again has switched it on.
    EXPECT_TRUE(part("soundOff_mc")->visible());
    EXPECT_FALSE(hasEnded());
    EXPECT_THAT(errors, ElementsAre());
}

TEST_F(MoviePlayerTest, WhilePausedTheBarSeeksAndTheThumbDoesNothing) {
    player->startVideo(CLIP, false);
    EXPECT_FALSE(isHeard());
    EXPECT_EQ(time(), 0);
    // The fractions stand for 4.5, 1.5 and 2.4 seconds, one in each colour, and the seeks go both
    // ways.
    for (const auto& [fraction, color] : {std::pair{0.75, "blue"}, {0.25, "red"}, {0.4, "green"}}) {
        harness.tap(onBar(fraction));
        harness.runFrames();
        EXPECT_NEAR(time(), 6 * fraction, 0.05);
        EXPECT_EQ(colorAt(), color);
    }
    harness.press(onBar(0.4));
    // The thumb now stands at 0.4, so this press takes hold of it. Were it to scrub, 0.9 would
    // show 5.4 s, which is blue.
    harness.move(onBar(0.9));
    harness.runFrames(3);
    harness.release({5, 5});
    EXPECT_EQ(colorAt(), "green");

    harness.tap(part("play_mc"));
    EXPECT_TRUE(isHeard());
    harness.tap(part("pause_mc"));
    const double paused = time();
    EXPECT_FALSE(isHeard());
    // The check for silence has run six frames since the time was read, so equality shows that the
    // video stands still.
    EXPECT_EQ(time(), paused);
}

TEST_F(MoviePlayerTest, TheHeldThumbScrubsInSilenceAndEndsTheVideoOnlyOnRelease) {
    player->startVideo(CLIP);
    harness.runFrames(3);
    harness.press(harness.pointOn(part("seekBar_mc")));
    harness.move(onBar(0.5));
    EXPECT_FALSE(isHeard());
    EXPECT_EQ(colorAt(), "green");
    harness.move(onBar(-0.1));
    harness.runFrames(2);
    EXPECT_EQ(time(), 0);
    // Left of the bar the video goes to its start, while the thumb stays at its last place on the
    // bar.
    EXPECT_EQ(part("seekBar_mc")->x(), onBar(0.5).x);
    harness.move(onBar(0.8));
    harness.runFrames(2);
    harness.release(onBar(0.8));
    EXPECT_FALSE(isHeard()) << "the tone has ended by then";
    // The release is at 4.8 s, and the check for sound has played a fifth of a second since.
    EXPECT_NEAR(time(), 5, 0.1);

    harness.press(harness.pointOn(part("seekBar_mc")));
    harness.move(onBar(1.05));
    harness.runFrames(5);
    // Held beyond the end, the thumb does not finish the video; letting go does, within a frame.
    EXPECT_FALSE(hasEnded());
    harness.release(onBar(1.05));
    harness.runFrames();
    EXPECT_TRUE(hasEnded());
    EXPECT_THAT(errors, ElementsAre());
}

TEST_F(MoviePlayerTest, TheControlsFadeUntilThePointerMoves) {
    player->startVideo(CLIP);
    // The waits add up to 2.9, 3.5 and 4.1 seconds: the controls stay for about three seconds and
    // fade over the next one.
    for (const auto& [wait, alpha] : {std::pair{2900ms, 1.0}, {600ms, 0.5}, {600ms, 0.0}}) {
        harness.runFor(wait);
        EXPECT_NEAR(part("pause_mc")->alpha(), alpha, 0.04);
    }
    harness.move({300, 300}, Pointer::MOUSE);
    EXPECT_EQ(part("pause_mc")->alpha(), 1);
}

TEST_F(MoviePlayerTest, PlaysWhatHasArrivedAndWaitsForTheRest) {
    test::HttpServer server;
    server.reply("/clip.mp4", {.body = clip, .delivery = test::HttpReply::Delivery::StalledHalfway});
    player->startVideo(server.url("/clip.mp4"));
    ASSERT_TRUE(harness.runUntil([&] { return time() > 0; }, 20s));
    // With half of the data there, eight seconds of running get the video past 1 s but not to 4 s,
    // where the tone would end. The silence thus comes from the stall.
    harness.runFor(8s);
    EXPECT_GT(time(), 1);
    EXPECT_LT(time(), 4);
    EXPECT_FALSE(isHeard());

    server.release();
    EXPECT_TRUE(harness.runUntil([&] { return hasEnded(); }));
    EXPECT_EQ(colorAt(), "blue");
    EXPECT_THAT(errors, ElementsAre());
}

TEST_F(MoviePlayerTest, RefusesWhatIsDamagedOrMissingAndCanTryAgain) {
    const auto path = harness.storageFolder() / "bad.mp4";
    player->startVideo("app-storage:/bad.mp4");
    // A file that cannot be opened leads to the same state as an end, which offers the button to
    // try again.
    ASSERT_TRUE(harness.runUntil([&] { return hasEnded(); }, 1s));
    EXPECT_THAT(std::exchange(errors, {}), ElementsAre(HasSubstr("bad.mp4")));

    // The list names the sound clip beside it, so a decoder that followed it would play. It has to
    // be refused like the empty and the cut files.
    const std::string playList = "ffconcat version 1.0\nfile clip.mp4\nduration 6\n";
    for (const auto& content : {std::string(), playList, clip.substr(0, 200), clip.substr(0, clip.size() / 2)}) {
        test::writeFile(path, content);
        // Each try reads the file anew under the same path, and must give exactly one error.
        harness.tap(part("playAgain_mc"));
        ASSERT_TRUE(harness.runUntil([&] { return hasEnded(); }, 5s));
        EXPECT_THAT(std::exchange(errors, {}), ElementsAre(AllOf(HasSubstr("Cannot play"), HasSubstr("bad.mp4"))));
    }
    test::writeFile(path, clip);
    harness.tap(part("playAgain_mc"));
    EXPECT_TRUE(isHeard());

    onError = nullptr;
    // The member is emptied as the player leaves the stage in full play, and the sound has to stop
    // with it.
    harness.stage().removeChild(std::exchange(player, nullptr));
    EXPECT_FALSE(isHeard());
}

TEST_F(MoviePlayerTest, TheVideoCoversAScaledBackgroundExactly) {
    // The background spans 400 by 200 from x = 50. The points tested lie two or three pixels
    // inside and outside its edges, at 450 and 200.
    std::string art = R"(<symbol name="art"><place name="background_mc" drawing="box" x="50" scaleX="4" scaleY="2"/>)";
    // The other parts sit at y = 500, clear of the points whose colour is read.
    for (const std::string name : {"play", "pause", "soundOff", "soundOn", "bar", "seekBar", "playAgain"}) {
        art += R"(<place drawing="box" y="500" name=")" + name + R"(_mc"/>)";
    }
    harness.stage().removeChild(player);
    player = create<MoviePlayer>(Movie::parse(test::movieText(art + "</symbol>")).root);
    harness.stage().addChild(player);
    player->startVideo(CLIP);
    // Three seconds in, the picture is green.
    harness.runFor(3s);
    EXPECT_THAT((std::array{colorAt(52, 2), colorAt(447, 197), colorAt(453, 100), colorAt(200, 203)}),
                ElementsAre("green", "green", "none", "none"));
}

} // namespace
} // namespace zorbel::ui
