/*
 * Writes numbered lines into the output model, without a console around it, and reads back the
 * window of lines that a view would show. Scroll position, number of lines on screen and filters
 * decide which lines that window holds. The texts are counted up through a whole test, so the
 * expected strings show exactly which lines are in view.
 */
#include "console/output/model/ConsoleOutputModel.h"
#include "platform/core/Text.h"
#include "support/Harness.h"

namespace zorbel::console {
namespace {

using Level = ConsoleLevelObject;

class OutputModelTest : public testing::Test {
protected:
    void write(int count, int level = Level::LEVEL_INFO) {
        for (int line = 0; line < count; ++line) {
            model->appendLines(Level(level), {std::to_string(written++)});
        }
    }

    std::string window() {
        std::vector<std::string> texts;
        for (const auto& line : model->getOutputLines().lines) {
            texts.push_back(line.text());
        }
        return platform::join(texts, " ");
    }

    test::Harness harness;
    Ref<ConsoleOutputModel> model = create<ConsoleOutputModel>();
    int written = 0;
};

TEST_F(OutputModelTest, TheWindowMovesWithTheScrollPosition) {
    write(8);
    EXPECT_EQ(window(), "1 2 3 4 5 6 7");
    EXPECT_EQ(model->getOutputLines().position, 100);
    EXPECT_FALSE(model->getOutputLines().pageSize);

    write(12);
    // With 20 lines and 7 in view, the first line shown runs from 0 to 13 and is rounded down: 50
    // percent gives 6.5 and so 6, 92 percent gives 11.96 and so 11.
    for (const auto& [percent, lines] : {std::pair{0, "0 1 2 3 4 5 6"},
                                         {50, "6 7 8 9 10 11 12"},
                                         {92, "11 12 13 14 15 16 17"},
                                         {100, "13 14 15 16 17 18 19"}}) {
        model->scroll(percent);
        EXPECT_EQ(window(), lines);
        EXPECT_NEAR(model->getOutputLines().position, percent, 0.5);
        EXPECT_EQ(model->getOutputLines().pageSize, 100.0 / 12);
    }
}

TEST_F(OutputModelTest, OnlyAReaderAtTheBottomIsCarriedAlong) {
    model->setLinesOnScreen(15);
    write(30);
    model->setLinesOnScreen(7);
    write(1);
    EXPECT_EQ(window(), "24 25 26 27 28 29 30");

    model->scroll(0);
    const auto listening = model->subscribe(ConsoleOutputModel::OUTPUT_CHANGED, [](auto&) { ADD_FAILURE(); });
    // Away from the bottom, new lines neither move the window nor announce a change.
    write(5);
    EXPECT_EQ(window(), "0 1 2 3 4 5 6");
}

TEST_F(OutputModelTest, LineBreaksCutPartsIntoLines) {
    // The parts join into the lines <a, b and cd, and the empty line between b and c is dropped.
    // The piece after a break keeps its part's format. An empty text appended alone still makes a
    // line, the fourth.
    model->appendLines(Level(), {"<", {"a\nb\n\nc", {.color = RED}}, "", "d"});
    model->appendLines(Level(), {""});
    const auto lines = model->getOutputLines().lines;
    ASSERT_EQ(lines.size(), 4U);
    EXPECT_EQ(lines[2].parts[0].textFormat.color, RED);
    EXPECT_EQ(model->getEntireOutput(), "<a\nb\ncd\n");
    // Asking for the entire output also puts it on the clipboard.
    EXPECT_EQ(harness.system().clipboard, "<a\nb\ncd\n");
    EXPECT_THROW(Level{Level::LEVEL_NONE}, platform::ArgumentError);
}

TEST_F(OutputModelTest, OneFilterActsAtATime) {
    write(1, Level::LEVEL_DEBUG);
    write(1, Level::LEVEL_ERROR);
    model->appendLines(Level(), {"Echo", "1"});
    model->setFilter(Level::LEVEL_NONE);
    EXPECT_EQ(window(), "Echo1");
    model->setCustomFilter("1"); // only first parts are searched
    // Allowing all levels does not lift the custom filter, while naming a single level below does.
    model->setFilter(Level::LEVEL_ALL);
    EXPECT_EQ(window(), "1");
    model->setFilter(Level::LEVEL_DEBUG);
    EXPECT_EQ(window(), "0 Echo1");

    model->setCustomFilter("echo");
    // The reset clears the lines but keeps the custom filter, which ignores case.
    model->reset();
    write(1);
    model->appendLines(Level(), {"ECHO"});
    EXPECT_EQ(window(), "ECHO");
}

} // namespace
} // namespace zorbel::console
