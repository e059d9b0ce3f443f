/*
 * Puts an output panel on a stage and works it through its log target, its buttons and its number
 * keys. The checks read the text in its log area, the requests it sends out as events, and its
 * size when the stage changes.
 */
#include "console/output_panel/OutputPanel.h"

#include "console/ConsoleFixture.h"

namespace zorbel::console {
namespace {

using namespace platform;
using testing::ElementsAre;

class OutputPanelTest : public testing::Test {
protected:
    OutputPanelTest() { harness.stage().addChild(panel); }

    test::Harness harness;
    Ref<OutputPanel> panel = create<OutputPanel>();
    // Looked up inside the panel, so it has to be declared after it.
    Ref<TextArea> log = findNamed<TextArea>(*panel, "log");
};

TEST_F(OutputPanelTest, ShowsLogLinesAsTextNotAsMarkup) {
    const auto target = create<OutputPanelLogTarget>(panel);
    foundation::LogFactory::addTarget(target);
    foundation::LogFactory::getLogger("[Net]")->warning("</font><b>a.php?x=1&amp;y<2");
    target->destroy();
    foundation::LogFactory::getLogger("[Net]")->warning("dropped");
    EXPECT_EQ(log->textInView(), "0  [ Net ] [WARNING] </font><b>a.php?x=1&amp;y<2\n");
    EXPECT_EQ(log->lines().at(0).color, 0xFFF288U);
}

TEST_F(OutputPanelTest, StartsAfreshEveryFourHundredLinesAndWhenCleared) {
    // Writes 401 lines: the one numbered 400 empties the area first and is left alone in it, with
    // the numbering going on. After the button clears the area, numbering starts again at 0.
    for (int line = 0; line <= 400; ++line) {
        panel->appendText("x");
    }
    EXPECT_EQ(log->textInView(), "400  x\n");
    harness.type("4");
    harness.tap(findNamed(*panel, "Clear Text Area"));
    harness.type("5");
    EXPECT_EQ(log->textInView(), "0  Garbage Collector Called\n");
}

TEST_F(OutputPanelTest, ItsKeysSendRequestsUntilItIsDestroyed) {
    Lines requests;
    std::vector<Subscription> listening;
    for (const auto type : {OutputPanelEvent::SLEEP, OutputPanelEvent::WAKEUP, OutputPanelEvent::DESTROY}) {
        listening.push_back(panel->subscribe(type, [&](Event& event) { requests.push_back(event.type()); }));
    }
    // The first key hides the panel, and the other three must still work while it is hidden. The
    // button of the last request is the one left emphasised.
    harness.type("6123");
    EXPECT_FALSE(panel->visible());
    EXPECT_FALSE(findNamed<Button>(*panel, "2 - Wakeup")->emphasized());
    EXPECT_TRUE(findNamed<Button>(*panel, "3 - Destroy")->emphasized());
    panel->destroy();
    harness.type("1");
    EXPECT_THAT(requests, ElementsAre("callSleep", "callWakeup", "callDestroy"));
}

TEST_F(OutputPanelTest, FollowsTheStageWhereItsSizeIsNotFixed) {
    const auto narrow = create<OutputPanel>(1000);
    harness.stage().addChild(narrow);
    harness.resize(1920, 1080);
    // The log is 6 narrower than its panel: 1920 gives 1914, and the panel fixed at 1000 keeps 994
    // whatever the stage does.
    EXPECT_EQ(log->bounds(), (Rectangle{0, 0, 1914, 220}));
    EXPECT_EQ(findNamed(*narrow, "log")->bounds(), (Rectangle{0, 0, 994, 220}));
    EXPECT_THROW(std::ignore = create<OutputPanel>(600, 200), ArgumentError);
}

} // namespace
} // namespace zorbel::console
