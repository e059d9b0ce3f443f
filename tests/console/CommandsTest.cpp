/*
 * Types command lines into an open console and compares the answers, along with the effects on the
 * log, the frame clock, the stores on disk and the display. The fixture's answer helpers empty the
 * output before each line, but other state set by one line stays for the next, so the order of the
 * cases matters. The inspector tests add a small scene and work it with the pointer as well as the
 * keys.
 */
#include "console/ConsoleFixture.h"
#include "console/commands/WatchCommand.h"
#include "platform/core/Json.h"
#include "platform/storage/LocalStore.h"

namespace zorbel::console {
namespace {

using namespace platform;
using foundation::LogFactory::getLogger;
using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;

using CommandsTest = ConsoleFixture;

TEST_F(CommandsTest, HelpListsPatternsAndBindings) {
    expectAnswers({{"help xyz", {}},
                   {"help clickthrough",
                    {"^clickthrough$ - Toggles the ability to click through the console",
                     "    Bindings:", "    [Ctrl+Alt+c] Executes the clickthrough command"}}});
    EXPECT_THAT(answerTo("help gc").front(), HasSubstr("^(sleep|wakeup|destroy|gc)$"));
}

TEST_F(CommandsTest, FiltersHideLinesAndTheLogLevelStopsThem) {
    // Leaves DEBUG and ERROR active: the unknown name is passed over, Error is read whatever its
    // case, and the second line, which names no known level, changes nothing.
    harness.type("filterx DEBUG bogus Error\nfilter bogus\n");
    EXPECT_THAT(answerTo("filter"), ElementsAre("Current active filters:  DEBUG ERROR"));
    console->reset();
    getLogger("[Sound]")->error("one\ntwo");
    getLogger("Asset")->warning("late");
    EXPECT_THAT(shown(), ElementsAre("[ Sound ] [ERROR] one", "two"));
    // The search takes over from the level filters and ignores case, so the warning they had
    // hidden comes to light, although it lacks the word other. The echoed command contains the
    // searched word and shows as well.
    harness.type("filter search ASSET other\n");
    EXPECT_THAT(shown(), ElementsAre("[Asset] [WARNING] late", "> filter search ASSET other"));

    harness.type("filter remove_search\n");
    expectAnswers({{"filter search", {"No custom filter set"}},
                   {"logLevel 6", {}},
                   {"logLevel Error", {"Setting all log targets to log level ERROR"}}});
    getLogger("Asset")->warning("dropped");
    EXPECT_THAT(shown(), Not(Contains(HasSubstr("dropped"))));
}

TEST_F(CommandsTest, OnlyAnAcceptedCountOfLinesIsReportedAsSet) {
    expectAnswers({{"linesOnScreen 12.9", {"Setting output lines on screen to :12"}},
                   {"linesOnScreen 6", {"Too few lines requested.Must be more than 7"}},
                   {"linesOnScreen 500", {"[VIEW CONTROLLER] [ERROR] Cannot show so many lines!"}}});
    // The count of 12 set by the user survives a new stage size. Once it is removed, the count
    // follows from the size again.
    harness.resize(1400, 900);
    expectAnswers({{"linesOnScreen", {"Current lines on screen : 12. Is user set : true"}},
                   {"linesOnScreen remove", {}},
                   {"linesOnScreen", {"Current lines on screen : 27. Is user set : false"}}});
}

TEST_F(CommandsTest, AlphaKeepsTheConsoleVisible) {
    harness.type("alpha .5\nalpha 0.09\nalpha 1.5\nalpha x\nalpha\n");
    EXPECT_EQ(part("console")->alpha(), 0.5);
}

TEST_F(CommandsTest, FpsLimitSpacesFramesOnTheClock) {
    const auto tenFramesAfter = [&](const std::string& line) {
        harness.type(line + "\n");
        const auto start = now();
        harness.runFrames(10);
        return now() - start;
    };
    // At 12.5 frames a second a frame takes 1000 / 12.5 = 80 ms, so ten take 800. At 3 a frame
    // would take 333.3 ms, and the expected 3340 has each one rounded up to 334.
    EXPECT_EQ(tenFramesAfter("fpsLimit 12.5fps"), 800ms);
    EXPECT_THAT(answerTo("fpsLimit"), ElementsAre("Current fps limit: 12.5"));
    EXPECT_EQ(tenFramesAfter("fpsLimit 3"), 3340ms);
    EXPECT_LT(tenFramesAfter("fpsLimit abc"), 340ms);
    EXPECT_THAT(answerTo("fpsLimit"), ElementsAre("Fps limit is disabled"));
}

TEST_F(CommandsTest, SetsoChangesOneValueAndKeepsItsType) {
    auto& store = LocalStore::getLocal("s");
    store.data() = parseJson(R"({"level":3,"name":"x","sound":true,"items":[5],"a":{"a":0.5},"rate":1.5})");
    const Lines noNumber{"The value you provided isn't an number! The property expects a number value"};
    const Lines noValue{"You provided no new value for the property!"};
    // The refused lines come first and must leave the store as it was. The second blank in the
    // line for rate makes the value an empty word. An integer may be neither negative nor as large
    // as 99999999999. Of 07 8 only the first word counts, giving 7, and items 6 answers nothing
    // but leaves the array in place for items[0].
    expectAnswers(
        {{"setso", {"You provided no store name!"}},
         {"setso s", {"You provided no path to the property!"}},
         {"setso ../s level 1", {"A local store cannot be named [../s]"}},
         {"setso s items[1] 1", {"Wrong path or wrong name! '1' was not found in 'items[1]'"}},
         {"setso s level", noValue},
         {"setso s name ", noValue},
         {"setso s rate  1", noValue},
         {"setso s level -2", noNumber},
         {"setso s level 99999999999", noNumber},
         {"setso s sound 0", {"The value you provided isn't a Boolean! The property expects a Boolean value"}},
         {"setso s items 6", {}},
         {"setso s level 07 8", {}},
         {"setso s sound false", {}},
         {"setso s items[0] 6", {}},
         {"setso s a.a true", {}}});
    EXPECT_EQ(store.data().get("name"), Value("x"));
    // The property stays a string, though 007 comes out as 7.
    answerTo("setso s name 007");
    EXPECT_EQ(store.file().readText(limits::STORE_FILE),
              R"({"level":7,"name":"7","sound":false,"items":[6],"a":{"a":true},"rate":1.5})");

    // Success is silent, so a failed write must be reported or it would look the same.
    harness.failWrite(1);
    EXPECT_THAT(answerTo("setso s level 9"), ElementsAre("The store [s] could not be written!"));
}

TEST_F(CommandsTest, SetsoLeavesAPrivateStorePrivate) {
    const File file(harness.storageFolder().parent_path() / "stores/secret.json");
    file.write(R"({"language":"ro"})", FileAccess::OwnerOnly);
    answerTo("setso secret language en");
    EXPECT_EQ(file.readText(limits::STORE_FILE), R"({"language":"en"})");
    using enum std::filesystem::perms;
    EXPECT_EQ(std::filesystem::status(file.nativePath()).permissions(), owner_read | owner_write);
}

// Has a member that leads back to itself, one that throws when read, and an array. The reference
// to itself is made on reading and not stored, so the duck does not keep itself alive.
struct Duck : IWatchable {
    [[nodiscard]] std::string typeName() const override { return "Duck"; }
    [[nodiscard]] Lines memberNames() const override { return {"self", "broken", "Toys"}; }
    [[nodiscard]] Value readMember(std::string_view name) const override {
        if (name == "broken") {
            throw Error("it quacks");
        }
        return name == "self" ? Value(std::const_pointer_cast<Duck>(refTo(this))) : Value(Array{1.5, "ball"});
    }
};

// Each read makes a new object, so none comes up twice and only the depth limit can end the dump.
struct Abyss : Duck {
    [[nodiscard]] Lines memberNames() const override { return {"deeper"}; }
    [[nodiscard]] Value readMember(std::string_view /*name*/) const override { return create<Abyss>(); }
};

TEST_F(CommandsTest, WatchDumpsTargetsAndEndsAtCyclesAndGreatDepths) {
    const auto duck = create<Duck>();
    const auto abyss = create<Abyss>();
    console->addToWatch("duck", duck);
    console->addToWatch("abyss", abyss);
    console->addToWatch("data", Dictionary{{"n", 42}});
    // Without a number the dump goes one level down. With a huge one it opens the array too, but
    // not self, since the duck is already being dumped. An unknown target gives no line and a
    // missing key gives null, but asking null for a member ends the whole line, so data is not
    // dumped after it.
    expectAnswers({{"watch duck", {"duck[Duck]", "    Toys[Array]", "    broken it quacks", "    self[Duck]"}},
                   {"watch duck 1e99",
                    {"duck[Duck]", "    Toys[Array]", "        0[Number]=1.5", "        1[String]=ball",
                     "    broken it quacks", "    self[Duck]"}},
                   {"watch nobody data.n data.other", {"data.n[int]=42", "data.other[null]"}},
                   {"watch nobody.n data", {"Error parsing [nobody.n]: null has no member [n]"}}});
    EXPECT_EQ(answerTo("watch abyss 99999").size(), 1U + WatchCommand::MAX_DEPTH);
}

TEST_F(CommandsTest, WatchSweepsOutTargetsThatAreGone) {
    expectAnswers({{"watch", {"No targets available!"}}});
    EXPECT_THROW(console->addToWatch("gc", 1), ArgumentError);
    // Nothing else holds this duck, so it is gone after this statement unless the watch list keeps
    // it alive, which it must not.
    console->addToWatch("gone", create<Duck>());
    console->addToWatch("zero", 0);
    console->addToWatch("n", 1);
    console->addToWatch("n", 2);
    EXPECT_EQ(shown().back(), "It was not added again!");
    // Targets that are gone or zero are passed over here and leave the list with the sweep, which
    // names them once. The second value for n was refused, so it is still 1.
    expectAnswers({{"watch gone zero n", {"n[int]=1"}},
                   {"watch gc", {"Null targets are:", "    gone", "    zero"}},
                   {"watch gc", {"None of the targets were garbage collected!"}},
                   {"watch", {"Currently observed targets are:", "    n"}}});
    console->removeFromWatch("n");
    console->removeFromWatch("n");
    EXPECT_EQ(shown().back(), "Target ID [n] unavailable!");
}

class InspectorTest : public ConsoleFixture {
protected:
    // The pond is at 600, 500 and the duck's rectangle starts 10 to the left of it, covering x 590
    // to 640 and y 500 to 540, so this point hits both.
    static constexpr Point ON_THE_DUCK{620, 520};

    InspectorTest() {
        const auto duck = create<Shape>();
        duck->setName("duck");
        duck->graphics().beginFill(0xFFFF00);
        duck->graphics().drawRect(-10, 0, 50, 40);
        const auto pond = create<Sprite>();
        pond->setName("pond");
        pond->setPosition({600, 500});
        pond->addChild(duck);
        game->addChild(pond);
        harness.type("dbg inspect\n");
        harness.runFrames();
    }

    void rest() {
        harness.move(ON_THE_DUCK, Pointer::MOUSE);
        harness.runFor(1100ms);
    }

    // The wheel is turned while the button is down, one step for each parent to climb: 0 picks the
    // duck, 1 the pond.
    void pick(int climbs = 0) {
        rest();
        harness.press(ON_THE_DUCK, Pointer::MOUSE);
        for (int climb = 0; climb < climbs; ++climb) {
            harness.stage().pointer().turnWheel(-1);
        }
        harness.release(ON_THE_DUCK, Pointer::MOUSE);
        harness.runFrames();
    }

    std::string status() { return refCast<TextField>(part("debugOverlay")->children().front())->text(); }

    Lines labels() {
        Lines texts;
        // The overlay's first child is the status line; the markers follow, each with its label as
        // first child.
        for (const auto& marker : part("debugOverlay")->children().subspan(1)) {
            texts.push_back(refCast<TextField>(marker->children().front())->text());
        }
        return texts;
    }
};

TEST_F(InspectorTest, PicksAnObjectOrItsParentAndPicksItOffAgain) {
    pick();
    EXPECT_THAT(labels(), ElementsAre("Bounds: (x=590.00, y=500.00, w=50.00, h=40.00)\nName: duck\n"
                                      "Scale: (X=1.00, Y=1.00)\nRotation: 0\nReg Pt: (x=-10.00, y=0.00)"));
    pick(1);
    // Picking a marked object again takes its marker off, which leaves the pond's.
    pick();
    EXPECT_THAT(labels(), ElementsAre(HasSubstr("Name: pond")));
    harness.type("dbg SHOW_STATS\n");
    harness.runFrames();
    EXPECT_THAT(labels(), ElementsAre(""));
}

TEST_F(InspectorTest, OffersNothingBeforeARestAndKeepsThePointerToItself) {
    int presses = 0;
    const auto listening = harness.stage().subscribe(MouseEvent::MOUSE_DOWN, [&](Event&) { ++presses; });
    harness.runFor(2s);
    EXPECT_THAT(status(), Not(HasSubstr("Cycle")));
    rest();
    harness.stage().pointer().turnWheel(1);
    harness.runFrames();
    EXPECT_THAT(status(), HasSubstr("Cycle targets: 2 of 2"));

    // While the inspector is on, presses do not reach the stage's listener, even far from the
    // duck. The bare dbg line turns it off, and the next press gets through.
    harness.tap(ON_THE_DUCK);
    harness.tap({2000, 2000});
    EXPECT_EQ(presses, 0);
    harness.type("dbg\n");
    harness.tap(ON_THE_DUCK);
    EXPECT_EQ(presses, 1);
}

TEST_F(InspectorTest, ForgetsMarkersThatAreClearedOrWhoseObjectIsGone) {
    pick();
    rest();
    harness.type("dbg clear_targets\n");
    // Clearing also drops the target that the rest had offered, so this tap marks nothing.
    harness.tap(ON_THE_DUCK);
    EXPECT_THAT(labels(), ElementsAre());

    pick();
    rest();
    game->removeChild(part("pond"));
    harness.runFrames();
    harness.tap(ON_THE_DUCK);
    EXPECT_THAT(labels(), ElementsAre());
}

} // namespace
} // namespace zorbel::console
