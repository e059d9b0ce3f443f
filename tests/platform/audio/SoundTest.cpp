/*
 * Plays made-up MP3 sounds through the mixer and checks their timing, levels and events in two
 * modes: driven by the harness clock alone, or by a test that calls render() in the place of a
 * sound card. The fixture turns MP3 bytes into a sound, runs the harness until a channel reports
 * completion, and pulls samples out of the mixer of the current run. Later cases cover the limit
 * on channels, playing during a load, and damaged data.
 */
#include "platform/audio/Mixer.h"
#include "support/Harness.h"
#include "support/Samples.h"

#include <cmath>

namespace zorbel::test {
namespace {

using namespace platform;
using namespace testing;

// Slack in milliseconds: completion is noticed at a frame, and frames are about 33.3 ms apart.
constexpr double FRAME = 34;

struct SoundTest : Test {
    static Ref<Sound> soundOf(const std::string& mp3) {
        auto sound = create<Sound>();
        sound->loadBytes(toBytes(mp3), "tone");
        return sound;
    }

    // Counts from this call, not from play(), so a channel that has already run for a while gives
    // just what is left. The result is -1 if no completion comes within ten seconds.
    double timeToComplete(const Ref<SoundChannel>& channel) {
        const auto start = now();
        bool complete = false;
        const auto listener = channel->subscribe(SoundChannel::SOUND_COMPLETE, [&](Event&) { complete = true; });
        return harness.runUntil([&] { return complete; }, 10s) ? double((now() - start).count()) : -1;
    }

    static std::vector<StereoSample> render(std::size_t count, double rate = 44100) {
        std::vector<StereoSample> output(count);
        instance<Mixer>().render(output, rate);
        return output;
    }

    Harness harness;
};

TEST_F(SoundTest, WithoutACardLastsItsLengthOnTheClock) {
    const auto sound = soundOf(silentMp3(1000ms));
    EXPECT_EQ(sound->length(), 1000);
    struct Case {
        double start;
        int loops;
        double lasts;
    };
    // Every pass begins at the start offset: from 500 in a sound of 1000, three loops last 3 * 500
    // = 1500. Zero loops still play once, and a start past the end completes at once even with
    // endless loops.
    for (const auto [start, loops, lasts] : {Case{0, 0, 1000}, {600, 1, 400}, {500, 3, 1500}, {5000, -1, 0}}) {
        EXPECT_THAT(timeToComplete(sound->play(start, loops)), AllOf(Ge(lasts), Le(lasts + FRAME))) << start;
    }
    EXPECT_EQ(timeToComplete(sound->play(0, -1)), -1);
}

TEST_F(SoundTest, ReportsPositionAndPeaksUntilItIsStopped) {
    const auto channel = soundOf(loudMp3(1000ms))->play(200);
    harness.runFor(300ms);
    EXPECT_NEAR(channel->position(), 500, FRAME);
    const auto loud = channel->leftPeak();
    EXPECT_NEAR(loud, 0.7, 0.15);

    channel->setSoundTransform({.volume = 0.5, .pan = -1});
    // Panning fully left leaves the left side at the plain volume, with no boost, so half the
    // volume gives half the peak.
    EXPECT_NEAR(channel->leftPeak(), loud / 2, 0.001);
    EXPECT_EQ(channel->rightPeak(), 0);

    channel->stop();
    // Stopping raises no completion event, and the position stays where it was.
    EXPECT_EQ(timeToComplete(channel), -1);
    EXPECT_NEAR(channel->position(), 500, FRAME);
}

TEST_F(SoundTest, ACardDrivesItAndTheClockTakesOverWhenTheCardFallsSilent) {
    const auto channel = soundOf(loudMp3(2000ms))->play(0, 0, {.pan = 1});
    // 22050 samples at 44100 a second are 500 ms of sound, which is the position expected below.
    const auto output = render(22050);
    EXPECT_THAT(output, Each(Field(&StereoSample::left, 0)));
    EXPECT_THAT(output, Contains(Field(&StereoSample::right, Gt(0.5))));
    for (std::size_t index = 1; index < output.size(); ++index) {
        ASSERT_LT(std::abs(output[index].right - output[index - 1].right), 0.05) << "A click at " << index;
    }
    // Three frames without a render must not move the position: the clock waits before it takes
    // over. The upper bound of 2100 leaves 600 ms for that wait on top of the 1500 ms still to
    // play.
    harness.runFrames(3);
    EXPECT_NEAR(channel->position(), 500, 0.1);
    EXPECT_THAT(timeToComplete(channel), AllOf(Ge(1500), Le(2100)));
    EXPECT_THAT(render(100), Each(Field(&StereoSample::right, 0)));
}

TEST_F(SoundTest, RunsOutOfChannelsAndNeverOverdrivesTheCard) {
    const auto sound = soundOf(loudMp3(500ms));
    for (std::size_t count = 0; count < Mixer::CHANNELS; ++count) {
        ASSERT_TRUE(sound->play());
    }
    // The channels returned above were not kept, yet they still count as taken; stopping one frees
    // its place.
    EXPECT_FALSE(sound->play());
    EXPECT_THAT(render(2000), Each(Field(&StereoSample::left, AllOf(Ge(-1), Le(1)))));
    harness.playingChannels().front()->stop();
    EXPECT_TRUE(sound->play());
}

TEST_F(SoundTest, PlayedWhileLoadingBeginsLateOrCompletesOnFailure) {
    writeFile(harness.appFolder() / "voice.mp3", silentMp3(500ms));
    for (const auto& [url, lasts] : {std::pair("voice.mp3", 500), {"missing.mp3", 0}}) {
        const auto sound = create<Sound>();
        // Before load() there is nothing to play, so no channel is given; right after it there is
        // one, though the file has not arrived.
        EXPECT_FALSE(sound->play());
        sound->load(URLRequest(url));
        EXPECT_THAT(timeToComplete(sound->play()), AllOf(Ge(lasts), Le(lasts + 3 * FRAME)));
    }
    EXPECT_THAT(harness.soundsPlayed(), ElementsAre("voice.mp3", "missing.mp3"));
}

TEST_F(SoundTest, AMalformedFileIsAnErrorAndADamagedOneStillEnds) {
    for (const auto& content : {std::string(), std::string(5000, 'x'), silentMp3(500ms).substr(0, 100)}) {
        writeFile(harness.appFolder() / "bad.mp3", content);
        auto sound = create<Sound>();
        std::string reason;
        const auto listener = sound->subscribe<ErrorEvent>(ErrorEvent::IO_ERROR, [&](ErrorEvent& event) {
            reason = event.text();
            // The listener drops the last reference held here while the sound is still reporting
            // its error.
            sound.reset();
        });
        sound->load(URLRequest("bad.mp3"));
        harness.runFrames();
        EXPECT_THAT(reason, HasSubstr("bad.mp3: It holds no MP3 sound"));
    }

    auto damaged = loudMp3(1000ms);
    // Overwrites 900 bytes in place, so the length of the data stays the same.
    damaged.replace(2000, 900, 900, '\xFF');
    const auto channel = soundOf(damaged)->play();
    // 50000 samples are about 1134 ms, more than the whole sound, so just the completion event is
    // left to wait for.
    render(50000);
    EXPECT_THAT(timeToComplete(channel), AllOf(Ge(0), Le(FRAME)));
}

} // namespace
} // namespace zorbel::test
