/*
 * Plays queues of one-second sounds through an enqueuer on a real manager and compares the order
 * in which sounds and queues report their end. The fixture's constructor registers the queues and
 * subscribes two listeners that write into the inherited diary, a sound's entry by its id and a
 * queue's by the queue's id. A test starts, stops or displaces queues, then calls outcome(), which
 * runs the clock, checks that nothing is left playing and hands over the diary. Since the diary is
 * emptied on the way, one test can check several rounds in turn.
 */
#include "sound/enqueuer/SoundEnqueuer.h"

#include "SoundFixture.h"

namespace zorbel::sound {
namespace {

class SoundEnqueuerTest : public SoundFixture {
protected:
    SoundEnqueuerTest() {
        on<SoundQueueEvent>(enqueuer, SoundQueueEvent::QUEUE_COMPLETE,
                            [this](auto& event) { note(event.queueID(), event.isForced()); });
        // The passed-on event is named after the sound that the enqueuer reports on the voice
        // channel, so that sound must still be current while its completion is being passed on.
        on(enqueuer, SoundEvent::COMPLETE, [this](auto& event) {
            const auto current = enqueuer->getCurrentSoundPlayingOnVoiceChannel();
            note(current ? current->getID() : "elsewhere", event.isForced());
        });
        // An empty id and an unregistered one stand between two playable sounds: the tests expect
        // "a" to be followed by "b", with no entry for the two between.
        define("AB", {"a", "", "unknown", "b"});
        define("A", {"a"});
        define("C", {"c"});
    }

    Ref<SoundQueue> define(std::string_view id, std::vector<std::string> sounds) {
        auto queue = create<SoundQueue>(id);
        queue->addItems(std::move(sounds));
        enqueuer->registerSoundQueue(queue);
        return queue;
    }

    /// Lets everything play out.
    std::vector<std::string> outcome() {
        // Five seconds outlast the longest queue here, AB, which needs about two.
        harness.runFor(5s);
        EXPECT_FALSE(enqueuer->getIsPlaying());
        EXPECT_EQ(idOn(CHANNEL_VOICE), "");
        return std::exchange(diary, {});
    }

    Ref<SoundEnqueuer> enqueuer = create<SoundEnqueuer>(manager);
};

TEST_F(SoundEnqueuerTest, PlaysARegisteredQueueInOrderAnyNumberOfTimes) {
    // The second AB is turned down, so the rounds below must still give "a" and "b" and no "c".
    define("AB", {"c"});
    EXPECT_TRUE(harness.traced("Sound queue[AB] alredy registered!"));
    for (int round = 0; round < 2; ++round) {
        enqueuer->startRegisteredQueueOnVoiceChannel("AB", 3, 0.5);
        // At 1500 ms the second sound is playing, which shows that priority and volume reach the
        // later sounds of a queue too.
        harness.runFor(1500ms);
        EXPECT_EQ(manager->getVoiceChannelSound()->getPriority(), 3);
        EXPECT_EQ(manager->getVoiceChannelSound()->getVolume(), 0.5);
        EXPECT_THAT(outcome(), ElementsAre("a ended", "b ended", "AB ended"));
    }
}

TEST_F(SoundEnqueuerTest, AQueueThatCannotPlayLeavesTheRunningOneAlone) {
    enqueuer->startRegisteredQueue("A", CHANNEL_VOICE, 1);
    // With nothing playable in it, this queue ends at once and unforced, whereas the next one has
    // a playable sound but is refused by the priority 1 of A, and so ends forced.
    enqueuer->startQueue({"unknown"});
    enqueuer->startQueue({"b"});
    enqueuer->startRegisteredQueue("missing");
    EXPECT_THROW(enqueuer->startQueue({"b"}, 9), platform::ArgumentError);
    // No frame has run yet, so both ends were reported within the calls. The unregistered id and
    // the bad second argument leave no entry.
    EXPECT_THAT(std::exchange(diary, {}),
                ElementsAre("__generatedSoundQueue__1 ended", "__generatedSoundQueue__2 forced"));
    EXPECT_THAT(outcome(), ElementsAre("a ended", "A ended"));
    EXPECT_TRUE(harness.traced("[ERROR] Sound queue[missing] isn't registered!"));
}

TEST_F(SoundEnqueuerTest, ADisplacedQueueEndsForcedAndDoesNotResume) {
    enqueuer->startRegisteredQueue("AB");
    enqueuer->startRegisteredQueue("C");
    EXPECT_THAT(outcome(), ElementsAre("a forced", "AB forced", "c ended", "C ended"));

    enqueuer->startRegisteredQueue("AB");
    // A sound played past the enqueuer displaces the queue just as another queue does. "c ended"
    // comes from watch(), not from the enqueuer.
    watch(manager->playVoice("c"));
    EXPECT_THAT(outcome(), ElementsAre("a forced", "AB forced", "c ended"));
}

TEST_F(SoundEnqueuerTest, StopsAnIdOnEveryChannelAndPassesNothingOn) {
    enqueuer->startRegisteredQueueOnVoiceChannel("AB");
    enqueuer->startRegisteredQueueOnAmbianceChannel("AB");
    enqueuer->startRegisteredQueueOnSfxChannel("C");
    enqueuer->stopQueue("AB");
    // The joined ids can equal "c" only if the ambience channel is empty and the sound effect goes
    // on.
    EXPECT_EQ(idOn(CHANNEL_AMBIENCE) + idOn(CHANNEL_SFX), "c");
    // This listener fires while destroy() ends queue C. The queue it asks for must leave no entry
    // in the diary.
    once(enqueuer, SoundQueueEvent::QUEUE_COMPLETE, [&] { enqueuer->startQueue({"a"}); });
    enqueuer->destroy();
    EXPECT_THAT(outcome(), ElementsAre("AB forced", "AB forced", "C forced"));
}

TEST_F(SoundEnqueuerTest, WaitsWhileTheManagerSleeps) {
    enqueuer->startRegisteredQueue("AB");
    harness.runFor(500ms);
    manager->sleep(locker);
    harness.runFor(10s);
    EXPECT_THAT(diary, IsEmpty());
    manager->wakeup(locker);
    EXPECT_THAT(outcome(), ElementsAre("a ended", "b ended", "AB ended"));
}

TEST_F(SoundEnqueuerTest, AListenerOfAPassedOnCompletionMayStopOrReplaceTheQueue) {
    const auto afterFirstSoundOf = [&](std::string_view queue, std::function<void()> reaction) {
        // The fixture's listener subscribed first, and the expected lists have "a ended" ahead of
        // whatever the reaction causes. Using once() keeps the completion of "c" from starting C
        // again.
        once(enqueuer, SoundEvent::COMPLETE, std::move(reaction));
        enqueuer->startRegisteredQueue(queue);
        return outcome();
    };
    const auto startC = [&] { enqueuer->startRegisteredQueue("C"); };
    EXPECT_THAT(afterFirstSoundOf("AB", [&] { enqueuer->stopQueue("AB"); }), ElementsAre("a ended", "AB forced"));
    EXPECT_THAT(afterFirstSoundOf("AB", startC), ElementsAre("a ended", "AB forced", "c ended", "C ended"));
    // A has no sound left when its listener starts C, so it ends unforced. AB still had "b" to
    // play, so in the same situation it ends forced.
    EXPECT_THAT(afterFirstSoundOf("A", startC), ElementsAre("a ended", "A ended", "c ended", "C ended"));
}

TEST_F(SoundEnqueuerTest, StartsInsideAnotherStartEachGetTheirOwnEnd) {
    // Starting C forces out AB, and the listener then starts A in the middle of that. The outer
    // start goes on afterwards and forces out A as well, so three starts give three queue ends,
    // whichever of the two events the listener waited for.
    for (const auto type : {SoundQueueEvent::QUEUE_COMPLETE, SoundEvent::COMPLETE}) {
        enqueuer->startRegisteredQueue("AB");
        once(enqueuer, type, [&] { enqueuer->startRegisteredQueue("A"); });
        enqueuer->startRegisteredQueue("C");
        EXPECT_THAT(outcome(), ElementsAre("a forced", "AB forced", "a forced", "A forced", "c ended", "C ended"));
    }
}

TEST_F(SoundEnqueuerTest, ADestroyedQueueCannotBeStarted) {
    // The queue is destroyed after it was registered, so its id is still known and the start
    // throws instead of logging that it is missing.
    define("gone", {"a"})->destroy();
    EXPECT_THROW(enqueuer->startRegisteredQueue("gone"), platform::ArgumentError);
    EXPECT_THAT(outcome(), IsEmpty());
}

} // namespace
} // namespace zorbel::sound
