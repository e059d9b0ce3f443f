/*
 * Tests the parts that a level is put together from: the back button, the reward animation and the
 * spoken tutorial. The first two speak through notifications, which a listening mediator records
 * by name in the order they come. The tutorial is observed by the glow on three display objects,
 * by its completion event and by the sounds played. Time passes only as the harness runs frames,
 * so the counts of frames and milliseconds in the tests are exact steps.
 */
#include "actions/ActionFixture.h"
#include "engine/GameEngineFacade.h"
#include "ui/back/BackButton.h"
#include "ui/reward/Reward.h"
#include "ui/tutorial/Tutorial.h"

namespace zorbel::ui {
namespace {

using namespace actions;

class Listener : public platform::Mediator {
public:
    Listener() : Mediator("listener") {}

    [[nodiscard]] std::vector<std::string_view> listNotificationInterests() const override {
        return {BackButton::BACK, Reward::REWARD_IN_PLACE, Reward::ANIMATION_DONE};
    }

    void handleNotification(const platform::Notification& notification) override {
        // The name is copied into a string, so the list does not depend on the notification after
        // the call.
        heard.emplace_back(notification.name);
    }

    std::vector<std::string> heard;
};

class LevelPartsTest : public ActionFixture {
protected:
    LevelPartsTest() {
        harness.stage().addChild(base);
        auto& engine = engine::GameEngineFacade::getInstance();
        engine.construct(base);
        engine.setManagers({.soundManager = sounds, .soundLocker = locker});
        engine.init({});
        // The listener joins after init(), so its list starts with what the tests themselves set
        // off.
        engine.registerMediator(listener);
    }

    Ref<Listener> listener = create<Listener>();
};

TEST_F(LevelPartsTest, TheBackButtonSendsOneNotificationForEachClick) {
    test::builtMovie("library/buttons.movie");
    const auto clip = platform::ApplicationDomain::currentDomain()->instantiate<MovieClip>("back_btn");
    clip->setPosition({600, 300});
    base->addChild(clip);
    const auto button = create<BackButton>();
    button->init(clip);
    button->start();
    harness.press(harness.pointOn(clip));
    // Pressed on the button but released away from it, this is no click.
    harness.release({1200, 700});
    button->sleep();
    harness.tap(clip);
    EXPECT_THAT(listener->heard, IsEmpty());

    button->wakeup();
    harness.tap(clip);
    EXPECT_THAT(listener->heard, ElementsAre("backBtnClicked"));
    button->destroy();
    // The button takes its clip off the display when it is destroyed, although the test had added
    // it.
    EXPECT_EQ(clip->parent(), nullptr);
}

TEST_F(LevelPartsTest, TheRewardStepsOneFrameATickAndRidesInEveryPlaceholder) {
    // Two placements share the name "rewardPh": the box leaves after frame 30 and the disc comes
    // on 31. Frame 1 has neither, so the prize has to find its placeholder later and then change
    // over to the next.
    test::movieFrom(R"(<symbol name="prize" export="true"/>
        <symbol name="mc_reward_animation" export="true" frames="60">
          <place name="rewardPh" drawing="box" from="2" to="30"/><place name="rewardPh" drawing="disc" from="31"/>
        </symbol>)");
    const auto layer = create<platform::Sprite>();
    const auto reward = create<Reward>();
    // The failed init() must leave the reward fit for the good one that follows.
    EXPECT_THROW(reward->init(layer, platform::ApplicationDomain::currentDomain(), "ghost"), platform::Error);
    reward->init(layer, platform::ApplicationDomain::currentDomain(), "prize");
    reward->start();
    const auto animation = refCast<MovieClip>(layer->getChildAt(0));
    harness.runFrames(20);
    const auto prize = animation->member<MovieClip>("rewardPh")->getChildAt(0);
    reward->sleep();
    harness.runFrames(99);
    reward->wakeup();
    // The 99 frames of sleep do not count: 20 and 29 make 49 steps, past the change at frame 31
    // but short of the notification.
    harness.runFrames(29);
    EXPECT_THAT(listener->heard, IsEmpty());
    // It is the same prize object that was found in the first placeholder, now a child of the
    // second.
    EXPECT_EQ(prize->parent(), animation->member<MovieClip>("rewardPh"));

    harness.runFrames(10);
    EXPECT_THAT(listener->heard, ElementsAre("REWARD_IN_PLACE"));
    harness.runFrames(2);
    reward->sleep();
    // Waking after the end reports the end once more, so a listener has to bear hearing it twice.
    reward->wakeup();
    harness.runFrames(2);
    EXPECT_THAT(listener->heard, ElementsAre("REWARD_IN_PLACE", "REWARD_ANIMATION_DONE", "REWARD_ANIMATION_DONE"));
    reward->destroy();
    EXPECT_EQ(layer->numChildren(), 0);
}

class TutorialTest : public LevelPartsTest {
protected:
    TutorialTest() {
        const auto first = create<HLGlow>(a);
        // Cues are matched to the XML's sounds by order: "a" goes with "x", the base with "ghost"
        // and "b" with "y". The second list names what to undo at that cue, so the very command
        // that lit "a" is passed again.
        tutorial->addCue({first}).addCue({create<HLGlow>(base)}).addCue({create<HLGlow>(std::vector{b})}, {first});
        subscriptions.push_back(tutorial->subscribe(platform::Event::COMPLETE, [this](auto&) { ++ends; }));
    }

    [[nodiscard]] std::string glowing() const {
        return std::string(a->glow() ? "a" : "") + (b->glow() ? "b" : "") + (base->glow() ? "base" : "");
    }

    Ref<TutorialManager> manager = create<TutorialManager>(platform::Xml::parse(R"(<all><tutorial id="t">
        <sound id="x"><cue pos="100"/></sound><sound id="ghost"><cue pos="0"/></sound><sound id="y"><cue pos="150"/></sound>
        </tutorial></all>)"),
                                                           base);
    // The tutorial comes from the manager, which therefore has to be declared above it.
    Ref<Tutorial> tutorial = manager->getTutorial("t");
    int ends = 0;
};

TEST_F(TutorialTest, HighlightsAtEachCueOfEachVoice) {
    manager->start("t");
    std::vector<std::string> seen;
    for (const auto time : {50ms, 100ms, 200ms, 150ms, 300ms}) {
        // A start without the second argument is not ended by taps, so this one must change
        // nothing.
        harness.tap(b);
        harness.runFor(time);
        // The looks are at 50, 150, 350, 500 and 800 ms. "a" lights up at 100 ms of "x"; "b"
        // replaces it 150 ms into "y". The base never glows, as "ghost" has no sound to play and
        // is passed over.
        seen.push_back(glowing());
    }
    EXPECT_THAT(seen, ElementsAre("", "a", "a", "b", "b"));
    EXPECT_THAT(harness.soundsPlayed(), ElementsAre("x", "y"));
    EXPECT_EQ(std::pair(ends, manager->isPlaying()), std::pair(1, false));
    manager->destroy();
    // The last glow outlasts the tutorial's end; destroying the manager clears it.
    EXPECT_EQ(glowing(), "");
}

TEST_F(TutorialTest, EndsOnATapAnotherVoiceOrARestart) {
    const std::vector<std::function<void()>> endings{[&] { harness.tap(b); }, [&] { sounds->playVoice("y"); },
                                                     [&] { manager->start("t"); }};
    for (const auto& end : endings) {
        ends = 0;
        // With true as the second argument a tap ends the tutorial, which the first of the endings
        // relies on.
        manager->start("t", true);
        harness.runFrames(2);
        end();
        EXPECT_EQ(std::pair(ends, manager->isPlaying()), std::pair(1, false));
    }
    // The last ending was a restart: it completed the run it cut short and began another.
    EXPECT_TRUE(tutorial->isPlaying());
    EXPECT_THAT([&] { manager->start("ghost"); }, failsWith("Invalid tutorialId: ghost"));
}

TEST_F(TutorialTest, CommandsWaitTheirTurnAndAreUndoneWhenCutShort) {
    const auto button = test::movieFrom(
        R"(<symbol name="button" frames="9"><label name="over" frame="3"/><label name="out" frame="6"/></symbol>)");
    const auto voice = create<TutorialSound>("x");
    voice->addHighlight(500, create<HLOverOut>(button))
        .addHighlight(300, create<HLGlow>(a, b))
        .addHighlight(900, create<HLGlow>(base));
    // The highlight for 300 is due, but it was added after the one for 500 and has to wait behind
    // it.
    voice->execute(400);
    EXPECT_EQ(glowing() + button->currentLabel(), "");
    voice->execute(500);
    // At 500 both run in the order added, so "a" and "b" glow and the button shows "over". The one
    // for 900 stays untouched.
    EXPECT_EQ(glowing() + button->currentLabel(), "abover");
    // Going back to the start undoes what has run: the glows go out and the button moves to its
    // "out" label.
    voice->resetIndex();
    EXPECT_EQ(glowing() + button->currentLabel(), "out");
}

} // namespace
} // namespace zorbel::ui
