/*
 * Runs queues of sounds whose followers are called frame by frame, and checks what the followers
 * saw and how each queue ended. A follower gathers its calls in a string, and the fixture's
 * listener writes a queue's end into the diary as its id and channel, such as "talk@1 ended". The
 * queue "talk" plays a, b and c, with one follower for the whole queue and one for its second
 * sound. Tests compare both records after running the harness.
 */
#include "SoundFixture.h"
#include "sound/soundsync/SoundSyncManager.h"

namespace zorbel::sound {
namespace {

/// Writes down "-" for a reset, and a sound's id when it begins to follow it.
struct Follower : ISyncable {
    void sync(Sound& sound) override {
        ++frames;
        // Frames with the same sound add its id once, so three sounds between two resets read
        // "-abc-" however many frames they last.
        story += story.ends_with(sound.getID()) ? "" : sound.getID();
    }
    void reset() override { story += '-'; }
    void destroy() override {}

    std::string story;
    int frames = 0;
};

class SoundSyncTest : public SoundFixture {
protected:
    SoundSyncTest() {
        on<SoundSyncManagerEvent>(sync, SoundSyncManagerEvent::SOUND_SYNC_QUEUE_COMPLETE, [this](auto& event) {
            note(fmt::format("{}@{}", event.getSoundQueueID(), event.getSoundChannelID()), event.getIsForced());
        });
    }

    // Both followers are declared ahead of the queue, whose initializer takes them, and the queue
    // ahead of the manager that takes it.
    Ref<Follower> ofAll = create<Follower>();
    Ref<Follower> ofSecond = create<Follower>();
    Ref<SyncSoundQueue> queue = create<SyncSoundQueue>(
        "talk",
        std::vector{create<SyncObject>("a"), create<SyncObject>("b", Syncables{ofSecond}), create<SyncObject>("c")},
        Syncables{ofAll});
    Ref<SoundSyncManager> sync = create<SoundSyncManager>(manager, std::vector{queue});
};

TEST_F(SoundSyncTest, SyncablesFollowTheirSoundsAndAreResetAtBothEnds) {
    sync->startQueueOnSFXChannel(*queue);
    harness.runFor(4s);
    EXPECT_EQ(ofAll->story, "-abc-");
    EXPECT_EQ(ofSecond->story, "-b-");
    EXPECT_THAT(diary, ElementsAre("talk@1 ended"));
}

TEST_F(SoundSyncTest, AStopOrADisplacementEndsTheQueueForced) {
    sync->startQueueByIDOnVoiceChannel("talk");
    harness.runFor(1500ms);
    sync->startSyncOnAmbienceChannel("a", {});
    // The list holds the numbers of the busy channels, 0 for voice and 2 for ambience.
    EXPECT_THAT(sync->getIsPlaying(), ElementsAre(0, 2));
    sync->stopQueueByID("talk");
    EXPECT_EQ(idOn(CHANNEL_VOICE), "");
    // A sound played past the sync manager takes the ambience channel, and the generated queue
    // there ends forced.
    manager->playAmbience("b");
    harness.runFor(3s);
    EXPECT_THAT(diary, ElementsAre("talk@0 forced", "generated_2@2 forced"));
    // Stopped during its second sound, the queue gives "-ab-" for the first follower and "-b-" for
    // the second.
    EXPECT_EQ(ofAll->story + ofSecond->story, "-ab--b-");
}

TEST_F(SoundSyncTest, StoppingARefusedQueueSparesTheSoundThatKeptItOut) {
    manager->playVoice("c", {.priority = 1});
    sync->startQueueByIDOnVoiceChannel("talk");
    // The refused queue is stopped before any frame has run. It must end once, not twice, and "c",
    // which it never displaced, must go on.
    sync->stopQueueOnAllChannels();
    harness.runFrames(2);
    EXPECT_EQ(idOn(CHANNEL_VOICE), "c");
    EXPECT_THAT(diary, ElementsAre("talk@0 forced"));
}

TEST_F(SoundSyncTest, SleepStopsTheUpdates) {
    sync->startSyncOnVoiceChannel("a", {ofAll});
    sync->sleep();
    harness.runFrames(3);
    sync->wakeup();
    harness.runFrames(2);
    // The three frames asleep do not count, nor does the start itself, which leaves the two frames
    // after waking.
    EXPECT_EQ(ofAll->frames, 2);
}

TEST_F(SoundSyncTest, AStartThatFailsBlocksNoChannel) {
    EXPECT_THAT([&] { sync->addSyncQueues({queue}); }, failsWith("SyncSoundQueueIDs cannot be duplicated!"));
    EXPECT_THAT([&] { sync->startQueueByIDOnVoiceChannel("other"); }, failsWith("The ID supplied was not found!"));
    EXPECT_THROW(sync->startQueueByIDOnChannel("talk", 9), platform::ArgumentError);
    // An unknown sound does not throw here: the queue ends forced at once, before any frame runs.
    sync->startSyncOnVoiceChannel("unknown", {});
    EXPECT_THAT(diary, ElementsAre("generated_0@0 forced"));
    EXPECT_THAT(sync->getIsPlaying(), IsEmpty());

    // This start succeeds only if the failures above left neither the voice channel nor the queue
    // itself marked as playing.
    sync->startQueueByIDOnVoiceChannel("talk");
    EXPECT_THAT([&] { sync->startSyncOnVoiceChannel("a", {}); },
                failsWith("Another sync queue is already playing on channel[0]. Use stop first!"));
    EXPECT_THAT(
        [&] { sync->startQueueByIDOnSFXChannel("talk"); },
        failsWith("This sync sound queue with the ID [talk] is already playing on channel[1]. Use stop first!"));
}

} // namespace
} // namespace zorbel::sound
