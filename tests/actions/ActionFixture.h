// An action player over real clips and sounds, with a diary of what it reports.
#pragma once

#include "actions/ActionPlayer.h"
#include "foundation/logging/Logger.h"
#include "foundation/logging/targets/LogTarget.h"
#include "platform/audio/Sound.h"
#include "platform/display/MovieClip.h"
#include "platform/movie/ApplicationDomain.h"
#include "sound/enqueuer/SoundEnqueuer.h"
#include "support/Harness.h"
#include "support/Movies.h"
#include "support/Samples.h"
#include "support/Throws.h"

namespace zorbel::actions {

using namespace std::chrono_literals;
using platform::MovieClip;
using test::failsWith;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

// The members lean on their order of declaration. The harness comes first, so it exists before the
// clips, sounds and player and outlives them. The subscriptions come last, so they are released
// first, while the diary that their callbacks write to is still there.
class ActionFixture : public testing::Test {
protected:
    /// The clips "a" and "b" have 30 frames, labelled "one", "two" and "three" on 1, 11 and 21. The sounds "x" and "y"
    /// last 300 ms.
    ActionFixture() {
        foundation::LogFactory::addTarget(create<foundation::TraceLogTarget>());
        a->stop();
        b->stop();
        for (const auto* id : {"x", "y"}) {
            const auto source = create<platform::Sound>();
            source->loadBytes(platform::toBytes(test::silentMp3(300ms)), id);
            sounds->registerSound(id, source);
        }
        bindTo(base);
        for (const auto type :
             {ActionEvent::STARTED, ActionEvent::STOPPED, ActionEvent::COMPLETE, ActionEvent::LOOP_ENDED}) {
            // An entry is the action's id, a space and the event type, such as "short started".
            // The player reports the items of a group as well as the group itself, so the diary
            // shows the order of events between them.
            subscriptions.push_back(player->subscribe<ActionEvent>(
                type, [this](auto& event) { diary.push_back(event.action()->getID() + " " + event.type()); }));
        }
    }

    void bindTo(const Ref<MovieClip>& clip) {
        player->setDefaults({.baseClip = clip,
                             .soundManager = sounds,
                             .applicationDomain = platform::ApplicationDomain::currentDomain(),
                             .soundEnqueuer = create<sound::SoundEnqueuer>(sounds)});
    }

    void parse(const std::string& elements) {
        player->parseXML(platform::Xml::parse("<actions>" + elements + "</actions>"));
    }

    // Starting without callLater lets a test read the diary and the running state on the very next
    // line, with no frame in between.
    Ref<IAction> start(const ActionKey& key) { return player->startAction(key, {.callLater = false}); }
    [[nodiscard]] bool runs(const ActionKey& key) const { return player->isActionStarted(key); }
    [[nodiscard]] auto count(std::string_view entry) const { return std::count(diary.begin(), diary.end(), entry); }
    std::vector<std::string> takeDiary() { return std::exchange(diary, {}); }

    /// Calls the function at the action's first own event of that type.
    void once(const std::string& id, std::string_view type, std::function<void()> function) {
        // The function is taken out and replaced by null before it is called. An event of the same
        // type that the call itself sets off therefore finds nothing to run, and the function
        // stays alive for the whole call even if that call destroys the action.
        subscriptions.push_back(
            player->getAction(id)->subscribe<ActionEvent>(type, [function = std::move(function)](auto& event) mutable {
                if (function && !event.source()) {
                    std::exchange(function, nullptr)();
                }
            }));
    }

    /// Runs until the action has ended, and gives the time that took.
    platform::Milliseconds runOut(const ActionKey& key) {
        // The limit of 20 seconds turns a hang into a failed expectation; the elapsed time is
        // returned even then.
        const auto begin = platform::now();
        EXPECT_TRUE(harness.runUntil([&] { return !runs(key); }, 20s)) << key.id() << " hangs";
        return platform::now() - begin;
    }

    // Harness time goes on while the player sleeps, so a test can tell time served from time slept
    // through.
    void sleepFor(platform::Milliseconds time) {
        player->sleep();
        harness.runFor(time);
        player->wakeup();
    }

    test::Harness harness;
    // Both clips come from one symbol. "late" exists from frame 11 on, which lets a test wait for
    // a child, and the event on frame 15 can serve as the end of a playback.
    Ref<MovieClip> base = test::movieFrom(R"(
        <symbol name="base"><place name="a" symbol="strip"/><place name="b" symbol="strip"/></symbol>
        <symbol name="strip" frames="30">
          <label name="one" frame="1"/><label name="two" frame="11"/><label name="three" frame="21"/>
          <event frame="15" type="midway"/>
          <place drawing="box"/><place name="late" drawing="box" from="11"/>
        </symbol>)");
    Ref<MovieClip> a = base->member<MovieClip>("a");
    Ref<MovieClip> b = base->member<MovieClip>("b");
    sound::Locker locker = sound::makeLocker();
    Ref<sound::SoundManager> sounds = create<sound::SoundManager>(locker);
    Ref<ActionPlayer> player = create<ActionPlayer>();
    std::vector<std::string> diary;
    std::vector<platform::Subscription> subscriptions;
};

/// A time that is the given one, but for the frames on which timers fall due.
inline auto about(platform::Milliseconds time, int frames = 1) {
    // For example, about(400ms, 2) accepts 399 to 468 ms. Raise the number of frames for a run
    // made of several timers in a row, since each may fall due a little late.
    return testing::AllOf(testing::Ge(time - 1ms), testing::Le(time + frames * 34ms));
}

} // namespace zorbel::actions
