/*
 * Drives the display list through a harness that runs frames and makes taps, moves and key
 * presses, and checks geometry, timelines, hit testing, pointer events, keys and text. Movies are
 * written inline as symbols, in which the drawing `box` measures 100 by 100, and plain squares
 * come from a helper. The fixture gathers the events of chosen objects as short texts in one log.
 * Taking the log out also empties it, so a check sees just the events since the last one.
 */
#include "platform/device/Device.h"
#include "platform/display/TextField.h"
#include "support/Harness.h"
#include "support/Movies.h"

namespace zorbel::platform {
namespace {

using testing::ElementsAre;

class Display : public testing::Test {
protected:
    // The alpha belongs to the fill and not to the object, which lets a test make a square that is
    // drawn but cannot be seen.
    Ref<Sprite> addSquare(DisplayObjectContainer& parent, std::string name, Point position, double alpha = 1) {
        auto square = create<Sprite>();
        square->setName(std::move(name));
        square->setPosition(position);
        square->graphics().beginFill(0x00FF00, alpha);
        square->graphics().drawRect(0, 0, 100, 100);
        parent.addChild(square);
        return square;
    }

    /// Notes "type target" for each of these events that reaches the object.
    void record(EventDispatcher& object, std::initializer_list<std::string_view> types) {
        for (const auto type : types) {
            _subscriptions.push_back(object.subscribe(type, [this](Event& event) {
                _heard.push_back(event.type() + " " + event.target<DisplayObject>()->name());
            }));
        }
    }

    std::vector<std::string> heard() { return std::exchange(_heard, {}); }
    std::string targetAt(Point point) { return _stage.pointer().targetAt(point)->name(); }

    test::Harness _harness;
    Stage& _stage = _harness.stage();
    std::vector<Subscription> _subscriptions;
    std::vector<std::string> _heard;
};

TEST_F(Display, MeasuresThroughScaleRotationPivotAndClip) {
    const auto root = test::movieFrom(R"(<symbol name="root">
        <place name="turned" drawing="box" x="200" pivot="50 50" rotation="90" scaleX="2"/>
        <place name="sunk" drawing="box" y="70" clip="0 0 500 100"/></symbol>)");
    // The box covers y from 70 to 170 and the clip, given in the parent's coordinates, ends at
    // 100, so 30 are left to measure.
    EXPECT_EQ(root->member("sunk")->getBounds(*root), (Rectangle{0, 70, 100, 30}));
    const auto turned = root->member("turned");
    // The pivot (50, 50) lies at (250, 50) in the root. Twice as wide and then turned by 90
    // degrees, the box reaches 50 to either side and 100 up and down: its left edge is 250 - 50 =
    // 200 and its height 200.
    EXPECT_NEAR(turned->getBounds(*root).x, 200, 1e-9);
    EXPECT_NEAR(turned->height(), 200, 1e-9);

    // The root spans x from 0 to 300, so a width of 150 means a scale of 0.5. A position that is
    // not a number must leave x at 0, which brings the pivot to 250 * 0.5 = 125.
    root->setWidth(150);
    root->setX(std::nan(""));
    EXPECT_NEAR(root->scaleX(), 0.5, 1e-9);
    EXPECT_NEAR(turned->localToGlobal({50, 50}).x, 125, 1e-9);
    EXPECT_NEAR(turned->globalToLocal({125, 50}).y, 50, 1e-9);

    // Nothing is drawn in it, so no scale could make it 10 wide; the scale stays 1 instead of
    // becoming infinite.
    const auto empty = create<Sprite>();
    empty->setWidth(10);
    EXPECT_EQ(empty->scaleX(), 1);
}

TEST_F(Display, ChildrenMoveBetweenParentsAndHearOfTheStage) {
    const auto group = create<Sprite>();
    const auto first = addSquare(*group, "first", {});
    addSquare(*group, "second", {});
    record(*first, {Event::ADDED_TO_STAGE, Event::REMOVED_FROM_STAGE});
    _stage.addChild(group);
    // Adding a child that is already there moves it to the end, from index 0 to 1, and does not
    // count as leaving the stage.
    group->addChild(group->children().front());
    EXPECT_EQ(group->getChildIndex(first), 1);
    EXPECT_THAT(heard(), ElementsAre("addedToStage first"));
    EXPECT_THROW(first->addChild(group), ArgumentError);
    EXPECT_THROW(group->addChildAt(create<Shape>(), 3), ArgumentError);

    // The listener removes the child from its old parent while the move to the stage is doing the
    // same. One removal and one arrival must be heard, and `second` must still be in the group.
    const auto removeAgain = first->subscribe(Event::REMOVED_FROM_STAGE, [&](Event&) { group->removeChild(first); });
    _stage.addChild(first);
    EXPECT_THAT(heard(), ElementsAre("removedFromStage first", "addedToStage first"));
    EXPECT_EQ(group->numChildren(), 1);
}

TEST_F(Display, TimelineKeepsChildrenAndWhatCodeDidToThem) {
    const auto clip = test::movieFrom(R"(<symbol name="root" frames="11">
        <place name="early" drawing="box" to="2"/>
        <place name="mover" drawing="box"><key frame="1"/><key frame="11" x="100" alpha="0" ease="in"/></place>
        <text name="label">7</text></symbol>)");
    const auto mover = clip->member("mover");
    const auto added = addSquare(*clip, "added", {});
    clip->member<TextField>("label")->setText("8");
    // Five frames lead from frame 1 to 6, halfway between the keys at 1 and 11. With the ease,
    // half the time gives 0.5 * 0.5 = 0.25 of the way, so x is 25. `early` ended with frame 2.
    _harness.runFrames(5);
    EXPECT_EQ(mover->x(), 25);
    EXPECT_FALSE(clip->member("early"));

    // Setting y takes the whole position away from the timeline, x included, but not the alpha.
    // Frame 99 is held to the last one, 11, where the keys say x 100 and alpha 0: only the alpha
    // arrives.
    mover->setY(5);
    clip->gotoAndStop(99);
    EXPECT_EQ(mover->position(), (Point{25, 5}));
    EXPECT_EQ(mover->alpha(), 0);

    // A text of digits counts as a frame number. Going back brings `early` in again below the
    // mover, while the child added by code stays on top.
    clip->gotoAndStop("1");
    std::vector<std::string> names;
    for (const auto& child : clip->children()) {
        names.push_back(child->name());
    }
    EXPECT_THAT(names, ElementsAre("early", "mover", "label", "added"));
    EXPECT_EQ(clip->member<TextField>("label")->text(), "8");

    // The next frame must neither take the mover back from its new parent nor make a second one.
    added->addChild(mover);
    clip->nextFrame();
    EXPECT_EQ(clip->member("mover"), mover);
    EXPECT_EQ(mover->parent(), added);
}

TEST_F(Display, TimelineStopsLoopsHoldsPosesAndSendsEvents) {
    const auto clip = test::movieFrom(R"(<symbol name="root" frames="5">
          <label name="rest" frame="3"/><stop frame="3"/><event frame="2" type="quack"/>
          <place name="eyes" symbol="part" pose="shut"><key frame="4" pose="1"/></place>
          <place name="limb" symbol="part" follow="true"/><place name="free" symbol="part"/></symbol>
        <symbol name="part" frames="4"><label name="shut" frame="2"/></symbol>)");
    const auto frames = [&] {
        const auto of = [&](std::string_view name) { return clip->member<MovieClip>(name)->currentFrame(); };
        return std::vector{clip->currentFrame(), of("eyes"), of("limb"), of("free")};
    };
    record(*clip, {"quack"});
    // A pose holds the part still, so this has no effect: `eyes` stays at 2, the frame labelled
    // `shut`. The movie stops at 3 with `limb` beside it, and `free` runs on alone through 2, 3
    // and 4 back to 1.
    clip->member<MovieClip>("eyes")->play();
    _harness.runFrames(4);
    EXPECT_THAT(frames(), ElementsAre(3, 2, 3, 1));
    EXPECT_EQ(heard().size(), 1);

    // One frame after the label at 3 comes 4, where the key changes the pose to 1. The current
    // label is the last one passed; frame 4 has none of its own.
    clip->gotoAndPlay("rest");
    _harness.runFrames(1);
    EXPECT_THAT(frames(), ElementsAre(4, 1, 4, 2));
    EXPECT_EQ(clip->currentLabel(), "rest");
    EXPECT_EQ(clip->currentFrameLabel(), "");
    _harness.runFrames(2);
    EXPECT_THAT(frames(), ElementsAre(1, 2, 1, 4));
    EXPECT_THROW(clip->gotoAndStop("nowhere"), ArgumentError);
}

TEST_F(Display, ObjectsMayGoInsideTheirOwnEvents) {
    auto clip = test::movieFrom(R"(<symbol name="root" frames="3"><event frame="2" type="end"/></symbol>)");
    // Drops the test's own reference while the movie is sending the event, so the sender has to
    // last until its listeners are done.
    const auto onEnd = clip->subscribe("end", [&](Event&) { clip = nullptr; });
    const auto onDown =
        addSquare(_stage, "button", {})->subscribe(MouseEvent::MOUSE_DOWN, [&](Event&) { _stage.removeChildren(); });
    _harness.tap({50, 50});
    _harness.runFrames(3);
    EXPECT_FALSE(clip);
    EXPECT_EQ(_stage.numChildren(), 0);
}

TEST_F(Display, TapsGoByDrawnShapeAndTheTwoSwitches) {
    addSquare(_stage, "floor", {0, 0}, 0);
    const auto root = test::movieFrom(R"(<symbol name="root">
        <place name="disc" drawing="disc" x="50" y="50"/>
        <place name="zone" drawing="disc" x="250" y="50" hit="box" alpha="0"/>
        <place name="sunk" drawing="box" x="400" clip="400 0 100 50"/>
        <place name="hidden" drawing="box" x="600" visible="false"/></symbol>)");
    root->setName("root");
    _stage.addChild(root);
    _stage.setName("stage");
    // At (3, 3) the disc is not drawn and the floor below answers, although its fill has alpha 0.
    // At (203, 3) the same corner belongs to the zone, whose hit area is a box. The clip of `sunk`
    // ends at y 50, so 40 hits it and 60 falls through to the stage.
    for (const auto& [point, name] : {std::pair<Point, const char*>{{50, 50}, "disc"},
                                      {{3, 3}, "floor"},
                                      {{203, 3}, "zone"},
                                      {{450, 40}, "sunk"},
                                      {{450, 60}, "stage"},
                                      {{650, 50}, "stage"}}) {
        EXPECT_EQ(targetAt(point), name);
    }
    EXPECT_EQ(_stage.getObjectsUnderPoint({50, 50}).back()->name(), "floor");

    // The shape of a disabled child still counts, for its parent, so the tap does not reach the
    // floor. That happens only once the root refuses it for itself and for its children.
    root->member<Sprite>("disc")->setMouseEnabled(false);
    EXPECT_EQ(targetAt({50, 50}), "root");
    root->setMouseChildren(false);
    EXPECT_EQ(targetAt({203, 3}), "root");
    root->setMouseEnabled(false);
    EXPECT_EQ(targetAt({50, 50}), "floor");
}

TEST_F(Display, ATapIsOverDownUpClickAndARestingWristNeverBlocksIt) {
    using M = MouseEvent;
    for (const auto& square : {addSquare(_stage, "a", {0, 0}), addSquare(_stage, "b", {200, 0})}) {
        record(*square, {M::ROLL_OVER, M::MOUSE_DOWN, M::MOUSE_UP, M::CLICK, M::ROLL_OUT});
    }
    // The second finger takes the lead while the first still rests on `a`, which is rolled out of
    // and gets neither an up nor a click. The first finger's move and release then change nothing.
    _harness.press({50, 50}, 1);
    _harness.press({250, 50}, 2);
    _harness.move({60, 60}, 1);
    EXPECT_EQ(_stage.mouseX(), 250);
    _harness.release({60, 60}, 1);
    _harness.release({250, 50}, 2);
    EXPECT_THAT(heard(), ElementsAre("rollOver a", "mouseDown a", "rollOut a", "rollOver b", "mouseDown b", "mouseUp b",
                                     "click b", "rollOut b"));

    _harness.press({50, 50});
    _harness.release({250, 50});
    EXPECT_THAT(heard(), testing::Not(testing::Contains(testing::StartsWith("click"))));
}

TEST_F(Display, WhateverAGestureLeavesBehindTheNextTapClicks) {
    using M = MouseEvent;
    auto& pointer = _stage.pointer();
    constexpr auto MOUSE = Pointer::MOUSE;
    // The button touches the window's left edge, where a mouse that leaves is last seen.
    record(*addSquare(_stage, "b", {0, 0}), {M::ROLL_OVER, M::MOUSE_DOWN, M::MOUSE_UP, M::CLICK, M::ROLL_OUT});
    const Point on{50, 50};
    // Still on the button, which starts at x 0, so moving here does not roll out; only leaving
    // does.
    const Point edge{0, 50};
    const Point beyond{-20, 50};
    const std::vector<std::string> pressedAndLeft{"rollOver b", "mouseDown b", "rollOut b"};
    struct Gesture {
        std::string_view name;
        std::function<void()> steps;
        std::vector<std::string> heard;
    };
    // Leaving does not forget the press: back over the button, the release still clicks. A cancel
    // does forget it, so the same release gives nothing. A finger is a pointer of its own, which
    // the leaving mouse does not disturb.
    const Gesture gestures[] = {
        {"let go outside, seen last at the edge",
         [&] {
             pointer.press(on, MOUSE);
             pointer.move(edge, MOUSE);
             pointer.leave();
             pointer.release(edge, MOUSE);
         },
         pressedAndLeft},
        {"let go outside, seen there",
         [&] {
             pointer.press(on, MOUSE);
             pointer.move(beyond, MOUSE);
             pointer.release(beyond, MOUSE);
             pointer.leave();
         },
         pressedAndLeft},
        {"left and came back",
         [&] {
             pointer.press(on, MOUSE);
             pointer.leave();
             pointer.move(on, MOUSE);
             pointer.release(on, MOUSE);
         },
         {"rollOver b", "mouseDown b", "rollOut b", "rollOver b", "mouseUp b", "click b"}},
        {"hidden while held",
         [&] {
             pointer.press(on, MOUSE);
             pointer.cancel();
             pointer.release(on, MOUSE);
         },
         pressedAndLeft},
        {"never let go", [&] { pointer.press(on, MOUSE); }, {"rollOver b", "mouseDown b"}},
        {"a finger, while the mouse leaves",
         [&] {
             pointer.press(on, 1);
             pointer.leave();
             pointer.release(on, 1);
         },
         {"rollOver b", "mouseDown b", "mouseUp b", "click b", "rollOut b"}},
        {"a finger that slides off",
         [&] {
             pointer.press(on, 1);
             pointer.move(beyond, 1);
             pointer.release(beyond, 1);
         },
         pressedAndLeft},
    };
    for (const auto& gesture : gestures) {
        SCOPED_TRACE(gesture.name);
        gesture.steps();
        _harness.runFrames(); // a resting mouse outside rolls over nothing
        EXPECT_THAT(heard(), testing::ElementsAreArray(gesture.heard));
        // The same plain tap after each gesture shows that no held press is left over. After
        // `never let go` it presses twice without a release between.
        pointer.move(on, MOUSE);
        pointer.press(on, MOUSE);
        pointer.release(on, MOUSE);
        EXPECT_THAT(heard(), testing::Contains("click b"));
        pointer.leave();
        heard();
    }
}

TEST_F(Display, TheHandCursorFollowsWhatComesUnderARestingMouse) {
    // The mouse does not move again, so each frame has to look anew at what lies under its last
    // known point.
    _harness.move({50, 50}, Pointer::MOUSE);
    const auto button = addSquare(_stage, "button", {});
    button->setButtonMode(true);
    _harness.runFrames();
    EXPECT_TRUE(_harness.window().hasHandCursor());
    button->setX(300);
    _harness.runFrames();
    EXPECT_FALSE(_harness.window().hasHandCursor());
}

TEST_F(Display, StageReportsItsSizeAndRoutesKeys) {
    _stage.setName("stage");
    record(_stage, {Event::RESIZE, KeyboardEvent::KEY_DOWN});
    _harness.runFrames(2);
    _harness.resize(800, 600);
    EXPECT_THAT(heard(), ElementsAre("resize stage", "resize stage"));
    EXPECT_EQ(_stage.stageWidth(), 800);

    // The veto makes the back key return false, yet the focused field hears it all the same. Once
    // the field has left the stage, the next key goes to the stage itself.
    const auto veto = Device::getInstance().subscribe(KeyboardEvent::KEY_DOWN, &Event::preventDefault);
    const auto field = addSquare(_stage, "field", {});
    _stage.setFocus(field);
    EXPECT_FALSE(_harness.pressKey(Keyboard::BACK));
    _stage.removeChild(field);
    _harness.pressKey('A');
    EXPECT_THAT(heard(), ElementsAre("keyDown field", "keyDown stage"));
}

TEST_F(Display, TextWrapsFitsAndSizesItsBox) {
    const auto field = create<TextField>();
    field->setDefaultTextFormat({.size = 20});
    field->setText("Număr rățuște, Играй с мен");
    // Measured on a single line, as the unit for the wrapped height. More than 200 of text in a
    // box 100 wide must give at least three lines.
    const double lineHeight = field->textHeight();
    EXPECT_GT(field->textWidth(), 200);

    field->setWordWrap(true);
    EXPECT_GE(field->numLines(), 3);
    EXPECT_NEAR(field->textHeight(), field->numLines() * lineHeight, 0.1);

    field->setHeight(40);
    field->setShrinksToFit(true);
    EXPECT_LT(field->textHeight(), 50);
    EXPECT_EQ(field->bounds(), (Rectangle{0, 0, 100, 40}));

    field->setWordWrap(false);
    // The box takes the text's width and keeps its right edge at 100, so a change of width happens
    // on the left.
    field->setAutoSize(TextFieldAutoSize::Right);
    EXPECT_EQ(field->width(), field->textWidth());
    EXPECT_NEAR(field->bounds().right(), 100, 1e-9);
}

TEST_F(Display, TextTakesFormatsAndAnyHtml) {
    const auto field = create<TextField>();
    // Faulty markup still gives text. A lone `<` or `&` stays, an unknown tag vanishes but not its
    // content, and closing tags too many are ignored. D800 is half a surrogate pair and no
    // character, so it is left as written, like the unknown name and the tag that never ends.
    for (const auto& [html, text] : {std::pair{"a<br/>b", "a\nb"},
                                     {"<p>a</p><p>b</p>", "a\nb"},
                                     {"1 < 2 & <x>3</b></b>", "1 < 2 & 3"},
                                     {"&lt;&#259;&#x42F;&#xD800;&no;", "<ăЯ&#xD800;&no;"},
                                     {"<font color='", "<font color='"}}) {
        field->setHtmlText(html);
        EXPECT_EQ(field->text(), text);
    }
    field->setHtmlText(R"(ă<b><font color="#ff0000" size="30">b</font>c</b>)");
    // Positions count characters, not bytes: `ă` takes two bytes in UTF-8, and yet index 1 is `b`.
    EXPECT_EQ(field->getTextFormat(1), (TextFormat{.size = 30, .color = 0xFF0000, .bold = true}));
    field->setTextFormat({.italic = true}, 0, 2);
    EXPECT_TRUE(field->getTextFormat(1).italic);
    EXPECT_EQ(field->getTextFormat(2), TextFormat{.bold = true});
}

} // namespace
} // namespace zorbel::platform
