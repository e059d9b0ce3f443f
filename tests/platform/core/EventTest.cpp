/*
 * Checks the order and the lifetime rules of event dispatch. Named listeners write to one shared
 * log when called, and may first run a reaction that alters the listeners, releases objects or
 * stops the event, so the log shows who was still called afterwards. Nodes supply the parent link
 * that capturing and bubbling follow.
 */
#include "platform/core/EventDispatcher.h"
#include "support/Harness.h"

namespace zorbel::platform {
namespace {

using testing::ElementsAre;
using Log = std::vector<std::string>;

struct Listener : virtual Object {
    Listener(Log& sharedLog, std::string ownName) : log(sharedLog), name(std::move(ownName)) {}

    // The name is logged after the reaction, so a listener that releases itself there still has to
    // be alive when the reaction returns.
    void hear(Event& event) {
        if (reaction) {
            reaction(event);
        }
        log.push_back(name);
    }

    // Refers to the fixture's log, which must outlive the listener.
    Log& log;
    std::string name;
    std::function<void(Event&)> reaction;
};

struct Node : EventDispatcher {
    // A null parent ends the path.
    [[nodiscard]] Ref<EventDispatcher> eventParent() const override { return parent; }
    Ref<EventDispatcher> parent;
};

struct EventTest : testing::Test {
    // The caller must keep the result: registration does not keep the listener alive, and a
    // released one is no longer called.
    Ref<Listener> listen(EventDispatcher& to, std::string name, ListenerOptions options = {}) {
        auto listener = create<Listener>(log, std::move(name));
        to.addEventListener("ping", listener.get(), &Listener::hear, options);
        return listener;
    }

    test::Harness harness;
    Log log;
    Ref<Node> source = create<Node>();
};

TEST_F(EventTest, CallsEachListenerOnceByPriorityThenByRegistration) {
    const auto listeners = {listen(*source, "late", {.priority = -1}), listen(*source, "first"),
                            listen(*source, "second"), listen(*source, "urgent", {.priority = 5})};
    // Registering the same method again changes nothing: "late" keeps its priority of -1 and is
    // called once, last.
    source->addEventListener("ping", listeners.begin()->get(), &Listener::hear, {.priority = 9});
    source->dispatchEvent(Event("ping"));
    source->dispatchEvent(Event("other"));
    EXPECT_THAT(log, ElementsAre("urgent", "first", "second", "late"));
}

TEST_F(EventTest, WalksASnapshotAndSkipsOwnersThatAreGone) {
    const auto first = listen(*source, "first");
    const auto removed = listen(*source, "removed");
    auto released = listen(*source, "released");
    Ref<Listener> added;
    // Within one dispatch, a listener removed midway is still called, a released one is skipped,
    // and an added one waits for the next dispatch. So the first ping logs "first" and "removed",
    // and the second "first" and "added".
    first->reaction = [&](Event&) {
        source->removeEventListener("ping", removed.get(), &Listener::hear);
        released.reset();
        // The reaction runs on both pings but must add a single listener.
        added = added ? added : listen(*source, "added");
    };
    source->dispatchEvent(Event("ping"));
    source->dispatchEvent(Event("ping"));
    EXPECT_THAT(log, ElementsAre("first", "removed", "first", "added"));
}

TEST_F(EventTest, SurvivesAListenerThatReleasesItselfAndTheDispatcher) {
    auto doomed = listen(*source, "doomed");
    const auto survivor = listen(*source, "survivor");
    // Drops the test's references to the running listener and to the dispatcher, so the dispatch
    // itself has to keep both alive until "survivor" has been called.
    doomed->reaction = [&](Event&) {
        doomed.reset();
        source.reset();
    };
    source->dispatchEvent(Event("ping"));
    EXPECT_THAT(log, ElementsAre("doomed", "survivor"));
}

TEST_F(EventTest, CapturesDownAndBubblesUpUntilStopped) {
    source->parent = create<Node>();
    const auto captor = listen(*source->parent, "capture", {.capture = true});
    const auto above = listen(*source->parent, "bubble");
    const auto target = listen(*source, "target");
    const auto beside = listen(*source, "beside");
    // Sends one ping with the given reaction on the target, then hands over the log and empties it
    // for the next call.
    const auto heard = [&](bool bubbles, std::function<void(Event&)> reaction) {
        target->reaction = std::move(reaction);
        source->dispatchEvent(Event("ping", {.bubbles = bubbles}));
        return std::exchange(log, {});
    };
    EXPECT_THAT(heard(true, {}), ElementsAre("capture", "target", "beside", "bubble"));
    // The capture phase reaches the parent even when the event does not bubble.
    EXPECT_THAT(heard(false, {}), ElementsAre("capture", "target", "beside"));
    // Stopping propagation still lets the other listeners on the same node hear the event; the
    // immediate form cuts them off too.
    EXPECT_THAT(heard(true, &Event::stopPropagation), ElementsAre("capture", "target", "beside"));
    EXPECT_THAT(heard(true, &Event::stopImmediatePropagation), ElementsAre("capture", "target"));
}

TEST_F(EventTest, OnlyACancelableEventIsVetoedAndNotThroughItsCopy) {
    const auto relay = create<Node>();
    const auto objector = listen(*relay, "objector");
    objector->reaction = &Event::preventDefault;
    // dispatchEvent returns false if the event was vetoed; a veto on an event that is not
    // cancelable has no effect.
    EXPECT_TRUE(relay->dispatchEvent(Event("ping")));
    EXPECT_FALSE(relay->dispatchEvent(Event("ping", {.cancelable = true})));

    // Dispatching a received event sends a copy, so the objector's veto on the relay does not
    // reach the event the source is waiting on.
    const auto passOn = source->subscribe("ping", [&](Event& event) { relay->dispatchEvent(event); });
    EXPECT_TRUE(source->dispatchEvent(Event("ping", {.cancelable = true})));
}

TEST_F(EventTest, APassedOnEventKeepsItsFieldsAndGetsANewTarget) {
    const auto relay = create<Node>();
    // The event is passed on as a plain Event&, yet the relay's listener must get an ErrorEvent,
    // so the copy has to keep the full type.
    const auto passOn = source->subscribe("ioError", [&](Event& event) { relay->dispatchEvent(event); });
    const auto check = relay->subscribe<ErrorEvent>("ioError", [&](ErrorEvent& event) {
        EXPECT_EQ(event.target<Node>(), relay);
        log.push_back(event.text());
    });
    source->dispatchEvent(ErrorEvent(ErrorEvent::IO_ERROR, "no disk"));
    EXPECT_THAT(log, ElementsAre("no disk"));
}

TEST_F(EventTest, ReportsAnEscapedExceptionAndGoesOn) {
    const auto faulty = source->subscribe("ping", [](Event&) { throw Error("broken"); });
    const auto next = listen(*source, "next");
    source->dispatchEvent(Event("ping"));
    EXPECT_THAT(log, ElementsAre("next"));
    // The exception does not leave dispatchEvent; it is collected by the harness, and taking it
    // here shows it was reported.
    EXPECT_THAT(harness.takeFaults(), ElementsAre("broken"));
}

} // namespace
} // namespace zorbel::platform
