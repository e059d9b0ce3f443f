/*
 * Drives text inputs, a text area and a combo box as a user would, by keys, presses and the wheel,
 * and checks the text, selection or list that results. The fixture puts each widget on the stage
 * of its own Harness, at the origin, so the coordinates in the tests are the widget's own.
 * Expected positions rest on the fixed character width of `mono`.
 */
#include "platform/widgets/TextWidgets.h"
#include "support/Harness.h"

namespace zorbel::platform {
namespace {

using testing::EndsWith;
using testing::StartsWith;

class WidgetsTest : public testing::Test {
protected:
    template <class T, class... Args>
    Ref<T> show(Args&&... args) {
        auto widget = create<T>(std::forward<Args>(args)...);
        harness.stage().addChild(widget);
        return widget;
    }

    bool ctrl(char32_t letter) { return harness.pressKey({.charCode = letter, .ctrl = true}); }

    test::Harness harness;
    const TextFormat mono{.font = "Liberation Mono", .size = 20}; // a character is 12 wide
};

TEST_F(WidgetsTest, AnInputIsEditedByCharacterOnceItHasTheFocus) {
    const auto input = show<TextInput>(mono, 300, 30);
    // Without the focus the keys go nowhere; the tap gives it to the input.
    harness.type("lost");
    harness.tap(input);
    harness.type("rață");
    // The caret goes between "ț" and "ă", so Backspace removes the "ț" and the "m" takes its
    // place. Both letters are two bytes long in UTF-8, so steps by byte would break the text.
    harness.pressKey(Keyboard::LEFT);
    harness.pressKey(Keyboard::BACKSPACE);
    harness.type("m");
    EXPECT_EQ(input->text(), "ramă");

    harness.pressKey({.keyCode = Keyboard::LINE_START, .shift = true});
    // Cuts "ram", from the caret back to the start, and leaves "ă" with the caret before it.
    // Backspace then has nothing to remove, the first Delete takes the "ă", and the second meets
    // an empty text.
    ctrl('x');
    EXPECT_EQ(harness.system().clipboard, "ram");
    harness.pressKey(Keyboard::BACKSPACE);
    harness.pressKey(Keyboard::DELETE);
    harness.pressKey(Keyboard::DELETE);
    EXPECT_EQ(input->text(), "");

    harness.system().clipboard = "two\nlines";
    ctrl('v');
    EXPECT_EQ(input->text(), "two lines");
    ctrl('a');
    harness.type("x");
    EXPECT_EQ(input->text(), "x");
}

TEST_F(WidgetsTest, AVetoedKeyTypesNothingButAStoppedOneDoes) {
    const auto input = show<TextInput>(mono, 300, 30);
    harness.stage().setFocus(input);
    const auto keys = input->subscribe<KeyboardEvent>(KeyboardEvent::KEY_DOWN, [](KeyboardEvent& key) {
        // Only preventDefault keeps a character out, here the "b". Stopping the propagation ends
        // the notice to other listeners, but the letter is still typed. The "d" passes here and is
        // vetoed as text below.
        key.charCode() == 'b' ? key.preventDefault() : key.stopImmediatePropagation();
    });
    const auto texts = input->subscribe<TextEvent>(TextEvent::TEXT_INPUT, [](TextEvent& typed) {
        if (typed.text() == "d") {
            typed.preventDefault();
        }
    });
    harness.type("abcde");
    EXPECT_EQ(input->text(), "ace");
}

TEST_F(WidgetsTest, DraggingSelectsAndALongLineSlidesToItsCaret) {
    const auto input = show<TextInput>(mono, 125, 30);
    input->setText("ăbcdefghijklmnopqrstuvwxyz");
    // Text begins 2 from the edge. The press at 14 is thus after one character and the release at
    // 50 after four, which selects characters 1 to 3.
    harness.press({2 + 12, 15});
    harness.move({2 + 48, 15});
    harness.release({2 + 48, 15});
    harness.move({100, 15}, Pointer::MOUSE);
    EXPECT_EQ(input->selectedText(), "bcd");

    harness.pressKey(Keyboard::LINE_END);
    harness.tap({3, 15});
    // The 26 characters are 312 wide, and ten of them fit. With the caret at the end the first in
    // view is number 26 - 10 = 16.
    EXPECT_EQ(input->caretIndex(), 16);
    EXPECT_EQ(input->width(), 125);
}

TEST_F(WidgetsTest, ATextAreaFollowsItsLastLineAndScrollsByArrowThumbAndWheel) {
    const auto area = show<TextArea>(mono);
    area->setSize(200, 120);
    for (int line = 0; line < 50; ++line) {
        area->append(std::to_string(line), 0);
    }
    EXPECT_EQ(area->textInView(), "45\n46\n47\n48\n49\n");
    harness.tap({190, 5});
    EXPECT_THAT(area->textInView(), EndsWith("48\n"));

    harness.press({190, 90});
    // The thumb follows the pointer far outside the area, and stops at the first line.
    harness.move({500, -300});
    harness.release({500, -300});
    EXPECT_THAT(area->textInView(), StartsWith("0\n"));

    harness.move({50, 100}, Pointer::MOUSE);
    harness.stage().pointer().turnWheel(-3);
    EXPECT_THAT(area->textInView(), StartsWith("3\n"));
}

TEST_F(WidgetsTest, AComboBoxClosesOnAChoiceOnAPressElsewhereAndWhenItLeaves) {
    const auto box = show<ComboBox>(100, 20);
    box->addItem("one");
    box->addItem("two");
    int changes = 0;
    const auto listening = box->subscribe(Event::CHANGE, [&](Event&) { ++changes; });
    // The first press picks "two", the second picks it again, and the third lands outside the
    // list. All close it, but only the first changes the choice, hence one event.
    for (const Point second : {Point{50, 50}, Point{50, 50}, Point{500, 500}}) {
        harness.tap(box);
        ASSERT_TRUE(box->dropDown());
        harness.tap(second);
        EXPECT_FALSE(box->dropDown());
    }
    EXPECT_EQ(box->label(), "two");
    EXPECT_EQ(changes, 1);

    harness.tap(box);
    // The box leaves while its list is open, and the list must not stay behind on the stage.
    harness.stage().removeChild(box);
    EXPECT_EQ(harness.stage().numChildren(), 0);
}

} // namespace
} // namespace zorbel::platform
