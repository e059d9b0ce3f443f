/*
 * Tests how a sound manager shares out its channels, and how a single sound loops, pauses and
 * reports its end, against a mixer whose time the harness moves on. Most tests wrap a play call in
 * watch(), let some frames or milliseconds pass, and compare the diary with the expected ends,
 * "forced" or "ended". Others start or stop sounds from within a completion listener, where the
 * manager is still busy with the call that caused it. The running times are chosen around the
 * one-second length of the fixture's sounds.
 */
#include "SoundFixture.h"

namespace zorbel::sound {
namespace {

using platform::ArgumentError;
using SoundManagerTest = SoundFixture;
using SoundTest = SoundFixture;

TEST_F(SoundManagerTest, PriorityDecidesWhoHasTheChannel) {
    const struct {
        const char* name;
        std::string id;
        PlayOptions options;
        bool winsByDefault;
        bool winsWhenStrict;
    } cases[] = {
        {"higher", "b", {.priority = 2, .stopSamePrioritySound = false}, true, true},
        {"lower", "b", {.priority = 0}, false, false},
        {"equal", "b", {.priority = 1, .overrideSame = false}, true, false},
        {"equal but polite", "b", {.priority = 1, .stopSamePrioritySound = false}, false, false},
        {"itself", "a", {.priority = 1}, true, false},
        {"itself but polite", "a", {.priority = 1, .overrideSame = false}, false, false},
    };
    for (const bool strict : {true, false}) {
        // Any name but "strictlyLower" is expected to give the default comparison, in which an
        // equal priority may also take the channel.
        manager->setPriorityComparisonOperator(strict ? "strictlyLower" : "anything else");
        for (const auto& each : cases) {
            SCOPED_TRACE(each.name);
            // Stopping the sounds of the previous case makes their watchers write, so the diary is
            // cleared after it and not before.
            manager->stopAll();
            diary.clear();
            const bool wins = strict ? each.winsWhenStrict : each.winsByDefault;
            const auto holder = watch(manager->playVoice("a", {.priority = 1}));
            // The watcher is attached after playVoice has returned. A refusal reported inside that
            // call would go unseen, which is why it has to come with a later frame.
            const auto newcomer = watch(manager->playVoice(each.id, each.options));
            EXPECT_EQ(diary.size(), wins ? 1 : 0) << "a displaced sound reports at once, a refused one later";
            harness.runFrames(2);
            EXPECT_THAT(diary, ElementsAre((wins ? "a" : each.id) + " forced"));
            // In the "itself" cases both sounds have the id "a", so the diary cannot tell who
            // lost. Comparing the objects does.
            EXPECT_EQ(manager->getVoiceChannelSound(), wins ? newcomer : holder);
            EXPECT_EQ(newcomer->getIsPlaying(), wins);
            EXPECT_EQ(holder->getIsPlaying(), !wins);
        }
    }
}

TEST_F(SoundManagerTest, AVetoedSoundCompletesThoughNobodyHoldsIt) {
    manager->playVoice("a");
    auto vetoed = watch(manager->createStoppedSoundOnVoiceChannel("b"));
    on(vetoed, SoundEvent::STARTING, [](auto& event) { event.preventDefault(); });
    vetoed->play();
    // The test gives up its own reference before the completion is due. Something else must keep
    // the sound until it has reported, and must let go of it then, or the last check fails.
    const WeakRef<Sound> weak = std::exchange(vetoed, nullptr);
    harness.runFrames(2);
    EXPECT_THAT(diary, ElementsAre("b forced"));
    EXPECT_EQ(idOn(CHANNEL_VOICE), "a");
    EXPECT_TRUE(weak.expired());
}

TEST_F(SoundManagerTest, ASoundWithoutAPlaybackChannelHoldsItsSlotUntilItCompletes) {
    // This source never had any bytes loaded, so there is nothing to play, yet its sound is given
    // the slot first and completes as forced within two frames.
    manager->registerSound("unloaded", create<platform::Sound>());
    watch(manager->playSFX("unloaded"));
    EXPECT_EQ(idOn(CHANNEL_SFX), "unloaded");
    harness.runFrames(2);
    EXPECT_THAT(diary, ElementsAre("unloaded forced"));
    EXPECT_EQ(idOn(CHANNEL_SFX), "");
}

TEST_F(SoundManagerTest, ASoundStartedByAListenerOfAForcedCompletionNeverPlaysOutsideASlot) {
    const struct {
        // Each case forces out "a" on channel 4 in another way, while a listener of "a" puts "b"
        // on that same channel. Only after a plain stop may "b" stay: otherwise "c" wants the
        // channel, or the channel or the manager goes.
        const char* name;
        std::function<void()> interrupt;
        bool survives;
    } cases[] = {
        {"displaced", [&] { manager->play(4, "c"); }, false},
        {"stopped", [&] { manager->stopChannelSound(4); }, true},
        {"channel removed", [&] { manager->setNumChannels(locker, 3); }, false},
        {"destroyed", [&] { manager->destroy(locker); }, false},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        // The case that removes channels leaves three, so channel 4 has to be brought back. The
        // destroying case stands last, so no other case starts from a destroyed manager.
        manager->setNumChannels(locker, 5);
        Ref<Sound> follower;
        once(manager->play(4, "a"), SoundEvent::COMPLETE, [&] { follower = manager->play(4, "b"); });
        each.interrupt();
        EXPECT_EQ(follower->getIsPlaying(), each.survives);
        manager->stopAll();
        // Asks the mixer and not the manager, since a sound that had lost its slot would go on
        // there out of reach of stopAll.
        EXPECT_THAT(harness.playingChannels(), IsEmpty());
    }
}

TEST_F(SoundManagerTest, ANewcomerGivesWayToAListenerThatAlwaysRestartsItsSound) {
    // Each forced end of "a" starts another "a" with a new listener, so "b" would never find the
    // channel free. The call has to give up and return a sound that does not play.
    std::function<void()> restart = [&] { once(manager->playVoice("a"), SoundEvent::COMPLETE, restart); };
    restart();
    EXPECT_FALSE(manager->playVoice("b")->getIsPlaying());
    EXPECT_EQ(idOn(CHANNEL_VOICE), "a");
}

TEST_F(SoundManagerTest, ACompletedSoundKeepsNobodyOut) {
    const auto first = manager->playVoice("a", {.priority = 9});
    // When the listener runs, "a" has finished, so its priority of 9 must not keep out "b", which
    // is played with default options. The two need about 2000 of the 2500 ms.
    once(first, SoundEvent::COMPLETE, [&] { watch(manager->playVoice("b")); });
    harness.runFor(2500ms);
    EXPECT_THAT(diary, ElementsAre("b ended"));
    EXPECT_EQ(first->getLength(), -1);
    EXPECT_EQ(idOn(CHANNEL_VOICE), "");
}

TEST_F(SoundManagerTest, SleepHoldsEverySoundWhereItIs) {
    const auto voice = watch(manager->playVoice("a"));
    harness.runFor(400ms);
    manager->sleep(locker);
    // A sound started during the sleep is not held: it plays to its end, while the earlier one
    // stays near 400 ms.
    watch(manager->playSFX("b"));
    harness.runFor(5s);
    EXPECT_THAT(diary, ElementsAre("b ended"));
    EXPECT_NEAR(voice->getPosition(), 400, 70);

    manager->wakeup(locker);
    // From about 400 ms, 450 more lead to 850, short of the end at 1000. The next 350 lead to
    // 1200, past it. The margins leave room for the 70 ms of tolerance above.
    harness.runFor(450ms);
    EXPECT_TRUE(voice->getIsPlaying());
    harness.runFor(350ms);
    EXPECT_THAT(diary, ElementsAre("b ended", "a ended"));
}

TEST_F(SoundManagerTest, StopsOnlyWhatItIsAskedTo) {
    for (int channel = 0; channel < 5; ++channel) {
        // Channels 0 to 4 get a, b, a, b, a. Unregistering "a" stops none of them, the cut to four
        // channels ends the "a" on channel 4, and stopping by name ends the "b" on channels 1 and
        // 3.
        watch(manager->play(channel, channel % 2 == 0 ? "a" : "b"));
    }
    manager->unregisterSound("a");
    manager->setNumChannels(locker, 4);
    manager->stopSoundByName("b");
    EXPECT_THAT(diary, ElementsAre("a forced", "b forced", "b forced"));
    EXPECT_TRUE(manager->getAmbienceChannelSound()->getIsPlaying());
    EXPECT_EQ(manager->playVoice("a"), nullptr);
    EXPECT_TRUE(harness.traced("[SoundManager] [WARNING] SoundId: [a] is not registred"));
}

TEST_F(SoundManagerTest, TheMasterVolumeReachesTheMixerAtOnce) {
    add("loud", test::loudMp3(2000ms));
    const auto sound = manager->playVoice("loud", {.volume = 1.5});
    harness.runFor(500ms);
    const double full = sound->getAmplitude();
    // Without this check a silent sound would pass the comparison below, as a quarter of nothing
    // is within 0.03 of nothing.
    ASSERT_GT(full, 0.2);
    manager->setMasterVolume(locker, 0.5);
    sound->setVolume(0.5);
    harness.runFrames(2);
    // The volume read back includes the master volume: 0.5 times 0.5 is 0.25. A quarter of the
    // first amplitude fits only if the 1.5 asked for at the start counted as 1.
    EXPECT_EQ(sound->getVolume(), 0.25);
    EXPECT_NEAR(sound->getAmplitude(), full / 4, 0.03);
}

TEST_F(SoundManagerTest, RefusesMisuseAndChangesNothing) {
    const auto sound = manager->playVoice("a");
    const std::string stranger = "Please provide a valid locker object.";
    const std::pair<std::function<void()>, std::string> cases[] = {
        {[&] { manager->sleep(makeLocker()); }, stranger},
        {[&] { manager->destroy(nullptr); }, stranger},
        {[&] { manager->setMasterVolume(makeLocker(), 0); }, stranger},
        {[&] { manager->setMasterVolume(locker, 1.1); }, "MasterVolume can be between [0 and 1]."},
        {[&] { manager->setNumChannels(locker, 7); }, "NumChannels can be between [3 and 6]."},
        {[&] { manager->play(5, "unknown"); }, "Invalid channel ID: [5]. It should be less than [5]."},
        {[&] { manager->stopChannelSound(-1); }, "Invalid channel ID: [4294967295]. It should be less than [5]."},
        {[&] { manager->registerSound("", create<platform::Sound>()); }, "soundId can't be empty"},
    };
    for (const auto& [call, message] : cases) {
        EXPECT_THAT(call, failsWith<ArgumentError>(message));
    }
    // Native looping cannot be switched on once a sound plays. The checks after it show that none
    // of the refused calls stopped the sound or changed its volume.
    EXPECT_THROW(sound->setNativeLooping(true), platform::IllegalOperationError);
    EXPECT_TRUE(sound->getIsPlaying());
    EXPECT_EQ(sound->getVolume(), 1);
}

TEST_F(SoundTest, ReportsEachPassUnlessThePlatformLoops) {
    const auto start = [&](int channel, const char* id, const PlayOptions& options) {
        // The sound is created stopped so that both listeners are in place before it plays. The
        // 3700 ms hold three full passes and part of a fourth.
        const auto sound = watch(manager->createStoppedSound(channel, id, options));
        on(sound, SoundEvent::LOOP_COMPLETE, [this, id](auto&) { diary.emplace_back(id); });
        sound->play();
        harness.runFor(3700ms);
        return std::exchange(diary, {});
    };
    EXPECT_THAT(start(0, "a", {.loops = 2}), ElementsAre("a", "a", "a ended"));
    // With native looping the three passes are reported as a single one. With 0 loops, as in the
    // next line, the sound goes round without end, so no completion is expected.
    EXPECT_THAT(start(1, "b", {.loops = 3, .nativeLooping = true}), ElementsAre("b", "b ended"));
    EXPECT_THAT(start(2, "c", {.loops = 0}), ElementsAre("c", "c", "c"));
}

TEST_F(SoundTest, StaysStoppedWhenAListenerStopsItBetweenPasses) {
    const auto sound = watch(manager->playAmbience("a", {.loops = 0}));
    once(sound, SoundEvent::LOOP_COMPLETE, [&] { sound->stop(); });
    harness.runFor(3s);
    // The second stop comes when the sound has long ended, and must not report another completion.
    sound->stop();
    EXPECT_THAT(diary, ElementsAre("a forced"));
    EXPECT_EQ(sound->getPosition(), -1);
    EXPECT_EQ(sound->getAmplitude(), -1);
}

TEST_F(SoundTest, APauseLeavesSomethingToResume) {
    const auto sound = watch(manager->playVoice("a"));
    ASSERT_TRUE(harness.runUntil([&] { return sound->getPosition() > sound->getLength() - 60; }));
    sound->pause();
    // A pause in the last 100 ms moves the position back to 100 ms before the end: with a length
    // of 1000, a pause at 950 resumes from 900.
    EXPECT_EQ(sound->getPosition(), sound->getLength() - 100);

    // This sound is shorter than those 100 ms, so the same step back would lead to before its
    // start. It must still pause and then play out.
    ASSERT_LT(add("blip", test::silentMp3(50ms))->length(), 100);
    const auto blip = watch(manager->playSFX("blip"));
    blip->pause();
    EXPECT_TRUE(blip->getIsPaused());
    // Waking the manager resumes paused sounds even though it was never put to sleep. Both end
    // within the 300 ms, in no fixed order.
    manager->wakeup(locker);
    harness.runFor(300ms);
    EXPECT_THAT(diary, testing::UnorderedElementsAre("a ended", "blip ended"));
}

} // namespace
} // namespace zorbel::sound
