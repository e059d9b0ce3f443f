/*
 * Checks that a character's mouth moves with the loudness of a voice, and that every start of a
 * voice is answered by one completion. The character is a small movie with a four-frame mouth,
 * built from the markup below. The fixture notes the speech manager's completions in the diary,
 * while shapesFor() plays one voice and collects the frames that the mouth showed.
 */
#include "sound/speech_manager/SpeechManager.h"

#include "SoundFixture.h"
#include "platform/display/MovieClip.h"
#include "support/Movies.h"

#include <set>

namespace zorbel::sound {
namespace {

using namespace platform;

constexpr std::string_view CHARACTER = R"(
  <symbol name="duck"><place name="mouth" symbol="beak"/></symbol>
  <symbol name="beak" frames="4"/>)";

class SpeechManagerTest : public SoundFixture {
protected:
    SpeechManagerTest() {
        add("loud", test::loudMp3(2000ms));
        on(speech, SoundEvent::COMPLETE, [this](auto& event) { note("speech", event.isForced()); });
    }

    /// The frames that the mouth shows during the voice.
    std::set<int> shapesFor(std::string_view id) {
        speech->startSynch(id);
        // An even number of frames keeps the pairs below in step with the mouth, so that a move
        // falls on the first frame of a pair.
        harness.runFrames(4);
        std::set<int> shapes;
        for (int step = 0; step < 12; ++step) {
            harness.runFrames();
            const int shape = mouth->currentFrame();
            harness.runFrames();
            EXPECT_EQ(mouth->currentFrame(), shape) << "the mouth moves on every other frame only";
            shapes.insert(shape);
        }
        // The voice is played out before returning, so the next call does not displace it and add
        // a forced end.
        EXPECT_TRUE(harness.runUntil([&] { return !speech->isSynching(); }));
        return shapes;
    }

    Ref<MovieClip> character = test::movieFrom(CHARACTER);
    Ref<MovieClip> mouth = character->member<MovieClip>("mouth");
    Ref<SpeechManager> speech = create<SpeechManager>(manager, character);
};

TEST_F(SpeechManagerTest, TheMouthOpensOnlyWhileTheVoiceIsLoud) {
    EXPECT_THAT(shapesFor("a"), ElementsAre(1));
    // A loud voice shows frames 2 to 4 and never the closed frame 1, to which the mouth returns
    // after the voice.
    EXPECT_THAT(shapesFor("loud"), ElementsAre(2, 3, 4));
    EXPECT_EQ(mouth->currentFrame(), 1);
    EXPECT_THAT(diary, ElementsAre("speech ended", "speech ended"));
}

TEST_F(SpeechManagerTest, EveryStartEndsExactlyOnce) {
    speech->startSynch("unknown");
    // This sound refuses the next start by its higher priority, and is then stopped to free the
    // channel for the two after that.
    manager->playVoice("c", {.priority = 1});
    speech->startSynch("a");
    manager->stopVoice();
    speech->startSynch("a");
    speech->startSynch("b");
    harness.runFor(2s);
    speech->destroy();
    // In order: the unknown sound, the refused "a", the "a" displaced by "b", and "b" played out.
    // Destroying the idle speech manager adds nothing.
    EXPECT_THAT(diary, ElementsAre("speech forced", "speech forced", "speech forced", "speech ended"));
}

TEST_F(SpeechManagerTest, ACharacterWithoutAMouthSpeaksAllTheSame) {
    // The movie has no "head", so the search fails at the first part of the path. That is logged,
    // and the voice still plays.
    const auto mouthless = create<SpeechManager>(manager, character, "head.lips");
    mouthless->startSynch("loud");
    harness.runFrames(5);
    EXPECT_EQ(idOn(CHANNEL_VOICE), "loud");
    EXPECT_TRUE(harness.traced("'head' specified in 'head.lips' was not found within movieclip!"));
}

} // namespace
} // namespace zorbel::sound
