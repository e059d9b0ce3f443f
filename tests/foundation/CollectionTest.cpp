/*
 * Checks the containers, the object pool, the helpers for runnable objects and the state machine,
 * mostly by folding what happens into a short string. Lists are walked to their end and joined,
 * while the test objects append a mark for each call, so one comparison covers order, repetition
 * and omission together.
 */
#include "foundation/collection/Collection.h"

#include "foundation/helpers/IRunnableHelpers.h"
#include "foundation/logging/Logger.h"
#include "foundation/logging/targets/LogTarget.h"
#include "foundation/patterns/StateMachine.h"
#include "foundation/utils/Allocator.h"
#include "platform/core/Value.h"
#include "support/Harness.h"
#include "support/Throws.h"

namespace zorbel::foundation {
namespace {

using test::failsWith;
using Texts = std::vector<std::string>;

// Walks an iterator to its end and then asks once more. The extra getNext() must return an empty
// string, so reading past the end neither fails nor repeats an item.
std::string rest(IIterator<std::string>&& iterator) {
    std::string walked;
    while (iterator.hasNext()) {
        walked += iterator.getNext();
    }
    return walked + iterator.getNext();
}

// The empty text is skipped, which leaves b, c, b. Positions -5 and 99 are clamped to the ends: a,
// b, c, b, e. removeItem() takes the first "b" only, and position 4 is then past the end of a, c,
// b, e, so it removes nothing. The older iterator still walks b, c, b.
TEST(Collection, ForgivesBadPositionsAndHandsOutSnapshots) {
    const auto list = create<Collection<std::string>>();
    list->addItems({"b", "", "c", "b"});
    auto before = list->getStackIterator();
    list->addItemAt("a", -5);
    list->addItemAt("e", 99);
    list->addItemAt("", 0);
    list->removeItem("b");
    list->removeItemAt(4);
    list->addAfterItem("f", "e");
    list->addBeforeItem("d", "e");
    list->addAfterItem("x", "absent");
    EXPECT_EQ(rest(list->getQueueIterator()), "acbdef");
    EXPECT_EQ(rest(std::move(before)), "bcb");
}

// The iterator sees items added after it was made, so it must read through the shared list; the
// insertion may move the elements in memory. Over a, b, "", c the walk from the front stops after
// "ab" and the one from the back after "c".
TEST(Iterators, FollowASharedListAndEndAtAGap) {
    const auto shared = std::make_shared<Texts>(Texts{"a"});
    QueueIterator<std::string> iterator(shared);
    shared->insert(shared->end(), {"b", "", "c"});
    EXPECT_EQ(rest(std::move(iterator)), "ab");
    EXPECT_EQ(rest(StackIterator<std::string>(shared)), "c");
}

// After two getNext() calls "c" is next, and a change in front of the cursor must not alter that.
// Inserting after "b" lands exactly at the cursor, so "x" comes first. reset() leaves nothing to
// walk rather than rewinding to "a".
TEST(CursorCollection, GoesOnWithTheSameNextItem) {
    using List = CursorCollection<std::string>;
    const std::pair<void (*)(List&), std::string> cases[] = {
        {[](List& list) { list.addItemAt("x", -1); }, "cd"},
        {[](List& list) { list.addBeforeItem("x", "b"); }, "cd"},
        {[](List& list) { list.addAfterItem("x", "b"); }, "xcd"},
        {[](List& list) { list.addItemAt("", 0); }, "cd"},
        {[](List& list) { list.removeItem("a"); }, "cd"},
        {[](List& list) { list.removeItem("b"); }, "cd"},
        {[](List& list) { list.removeItem("absent"); }, "cd"},
        {[](List& list) { list.reset(); }, ""},
    };
    for (const auto& [change, expected] : cases) {
        const auto list = create<List>();
        list->addItems({"a", "b", "c", "d"});
        list->getNext();
        list->getNext();
        change(*list);
        EXPECT_EQ(rest(std::move(*list)), expected);
    }
}

TEST(Allocator, ReusesTheLastFreedAndKeepsItsBound) {
    test::Harness harness;
    // Sends log messages to the trace, where the harness looks for the warning that destroy()
    // writes at the end.
    LogFactory::addTarget(create<TraceLogTarget>());
    const auto pool = create<Allocator<int>>(1U, 2U);
    // The request is refused as a whole: the number stays at 1, and the pool can still hand out
    // two instances afterwards.
    EXPECT_THAT([&] { pool->fill(2); }, failsWith("I can't create more than 2 instances."));
    EXPECT_EQ(pool->getMaxAllowedInstances(), 1);
    const auto a = pool->alloc();
    const auto b = pool->alloc();
    EXPECT_THAT([&] { return pool->alloc(); }, failsWith("I can't create more instances than :2"));
    pool->free(a);
    pool->free(b);
    // b is already back in the pool, so a second free() must fail; otherwise two callers could
    // later receive the same instance.
    EXPECT_THAT([&] { pool->free(b); }, failsWith("This instance was not created by this Allocator class"));
    EXPECT_EQ(pool->alloc(), b);
    pool->destroy();
    EXPECT_TRUE(harness.traced("There are still 1 instances in use!"));
}

// Virtual inheritance lets a class that reaches this interface by a second path share one base, so
// these overrides serve for both.
struct Sleeper : virtual ISleepWakeupDestroy {
    void sleep() override { calls += 's'; }
    void wakeup() override { calls += 'w'; }
    void destroy() override { calls += 'd'; }
    std::string calls;
};

struct Runner : Sleeper, IRunnable {
    void start() override { calls += '>'; }
};

// The walk enters nested lists and dictionaries and passes over null, numbers and text. It does
// not filter duplicates: runner is reached twice and gets each call twice. sleeper cannot be
// started, so it has no ">".
TEST(IRunnableHelpers, ReachEveryObjectThatFollowsTheContract) {
    const auto sleeper = create<Sleeper>();
    const auto runner = create<Runner>();
    const std::map<std::string, platform::Value> tree{
        {"list", platform::Array{sleeper, nullptr, 3, "text", platform::Dictionary{{"deep", runner}}}},
        {"twice", runner}};
    IRunnableHelpers::start(tree);
    IRunnableHelpers::sleep(tree);
    IRunnableHelpers::wakeup(std::vector<Ref<Sleeper>>{nullptr, sleeper});
    IRunnableHelpers::destroy(tree);
    EXPECT_EQ(sleeper->calls, "swd");
    EXPECT_EQ(runner->calls, ">>ssdd");
}

using Machine = StateMachine_Base<std::string>;

template <char Name>
struct State : IState<std::string> {
    void onEnter(std::string* story, Machine&) override { *story += {'<', Name}; }
    void onExit(std::string* story, Machine&) override { *story += {Name, '>'}; }
    // Changes the state first and then still uses its own total, so the machine must keep a state
    // alive after leaving it.
    void update(std::string* story, Machine& machine, int elapsed) override {
        machine.changeState<State<'b'>>();
        *story += std::to_string(total += elapsed);
    }
    // Survives leaving and entering again: "b" adds 2 and then 3, giving 5. A fresh object would
    // show 3.
    int total = 0;
};

// The first update runs in "a", which notes its own total 1 after "b" has been entered. The later
// updates replace "b" by itself and still call onExit() and onEnter(). Without a state, update(4)
// does nothing.
TEST(StateMachine, AStateMayReplaceItselfAndIsKeptWhenEnteredAgain) {
    std::string story;
    const auto machine = create<Machine>(&story);
    machine->changeState<State<'a'>>();
    machine->update(1);
    machine->update(2);
    machine->update(3);
    machine->changeState(nullptr);
    machine->update(4);
    machine->destroy();
    EXPECT_EQ(story, "<aa><b1b><b2b><b5b>");
    EXPECT_FALSE(machine->getCurrentStateClass());
}

} // namespace
} // namespace zorbel::foundation
