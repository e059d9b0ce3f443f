/*
 * Exercises the clip helpers on a small tree parsed from `MOVIE`, in which `pond` holds `duck` and
 * `duck` holds `head`. The tests look children up by path, play and stop the tree, and switch its
 * mouse input. Separate objects serve the tests of geometry, snapshots and text overflow.
 */
#include "foundation/helpers/MovieClipHelpers.h"

#include "foundation/helpers/GlobalHelpers.h"
#include "platform/display/Bitmap.h"
#include "platform/display/MovieClip.h"
#include "platform/display/TextField.h"
#include "platform/movie/ApplicationDomain.h"
#include "support/Harness.h"
#include "support/Movies.h"
#include "support/Throws.h"

namespace zorbel::foundation::MovieClipHelpers {
namespace {

using namespace platform;
using test::failsWith;
using testing::ElementsAre;

// The label "nod" is on frame 6 of `duck` and frame 4 of `head`, and `pond` has none, so one jump
// by label sends each clip elsewhere. `duck` is exported so that it can be made from the domain by
// name.
constexpr std::string_view MOVIE = R"(
  <symbol name="pond" frames="9"><place name="duck" symbol="duck"/></symbol>
  <symbol name="duck" frames="9" export="true"><label name="nod" frame="6"/><place name="head" symbol="head"/></symbol>
  <symbol name="head" frames="9"><label name="nod" frame="4"/></symbol>)";

class MovieClipHelpersTest : public testing::Test {
protected:
    [[nodiscard]] std::vector<int> frames() const {
        return {pond->currentFrame(), duck->currentFrame(), head->currentFrame()};
    }

    test::Harness harness;
    Ref<ApplicationDomain> domain = ApplicationDomain::currentDomain();
    Ref<MovieClip> pond = test::movieFrom(MOVIE);
    Ref<MovieClip> duck = extract<MovieClip>(pond, "duck");
    Ref<MovieClip> head = extract<MovieClip>(pond, "duck.head");
};

TEST_F(MovieClipHelpersTest, LookUpsNameWhatIsMissing) {
    EXPECT_EQ(extract(pond, "duck/head", "/"), head);
    // The error names the first part that fails, 'tail', and not the 'tip' after it.
    EXPECT_THAT([&] { return extract(pond, "duck.tail.tip"); },
                failsWith("'tail' specified in 'duck.tail.tip' was not found within movieclip!"));
    pond->addChild(create<Sprite>());
    EXPECT_THROW((void)extract(pond, "."), Error) << "an empty name does not find an unnamed child";
    EXPECT_THROW((void)extract<TextField>(pond, "duck"), Error);
    EXPECT_THAT([] { removeFromParent(nullptr); }, failsWith("Argument [dObj] can't be NULL or empty."));
    EXPECT_EQ(label2Frame(createFromAppDom(domain, "duck"), "nod"), 6);
    // Digits are looked up as a label too, not read as a frame number.
    EXPECT_EQ(label2Frame(duck, "3"), -1);
}

TEST_F(MovieClipHelpersTest, ControlsWholeTrees) {
    // With `false` the root itself is left alone: `pond` runs on to frame 3 while its descendants
    // stay on 1.
    stopRecursive(pond, false);
    harness.runFrames(2);
    EXPECT_THAT(frames(), ElementsAre(3, 1, 1));
    // `pond` lacks the label, so it keeps frame 3, but it is stopped all the same. `playRecursive`
    // then leaves it out, and one frame takes the others from 6 and 4 to 7 and 5.
    gotoAndStopRecursive(pond, "nod");
    playRecursive(pond, false);
    harness.runFrames();
    EXPECT_THAT(frames(), ElementsAre(3, 7, 5));

    std::string order;
    EXPECT_FALSE(addFrameScript(pond, 10, [] {}));
    addFrameScript(pond, 1, [&] { order += "pond "; });
    addFrameScript(duck, 1, [&] { order += "duck "; });
    addFrameScript(head, 1, [&] { order += "head "; });
    removeFrameScript(duck, 1);
    // Without a target the clips go to frame 1, and the script of the inner clip runs before that
    // of the outer one.
    gotoAndStopRecursive(pond);
    EXPECT_EQ(order, "head pond ");
}

TEST_F(MovieClipHelpersTest, LetsInputThroughAsFarUpAsAsked) {
    removeMouseInteraction(pond);
    duck->setMouseChildren(true);
    enableMouseInteraction(head);
    EXPECT_TRUE(head->mouseEnabled());
    EXPECT_FALSE(pond->mouseChildren());
    // By default the way is not opened up to `pond`. With `false` it is, although `duck` in
    // between already let input through to its children.
    enableMouseInteraction(head, false);
    EXPECT_TRUE(pond->mouseChildren());
    EXPECT_FALSE(duck->mouseEnabled() || head->mouseChildren());
}

TEST_F(MovieClipHelpersTest, MeasuresAndSnapshotsAScaledObject) {
    const auto box = create<Sprite>();
    box->graphics().beginFill(0x0000FF);
    // The two rectangles leave the upper right quarter of the 20 by 20 bounds empty, which the
    // pixel checks below rely on.
    box->graphics().drawRect(-10, -10, 10, 20);
    box->graphics().drawRect(0, 0, 10, 10);
    box->setPosition({100, 50});
    box->setScale(2);
    // The position is taken off before the scale is divided out: (0 - 100) / 2 = -50 and (0 - 50)
    // / 2 = -25.
    EXPECT_EQ(localToLocal(pond, {0, 0}, box), (Point{-50, -25}));
    EXPECT_EQ(getRegistrationPoint(box), (Point{-10, -10}));

    const auto pixels = createBitmap(box)->bitmapData();
    EXPECT_EQ(pixels->rect(), (Rectangle{0, 0, 40, 40}));
    EXPECT_EQ(pixels->getPixel32(1, 1), 0xFF0000FF);
    // At scale 2 this pixel falls in the empty quarter, which the snapshot fills with opaque
    // white.
    EXPECT_EQ(pixels->getPixel32(38, 1), 0xFFFFFFFF);

    alignCenterMiddle(box, {10, 0, 45, 35});
    // The corner of a centred 40 by 40 square is at 10 + (45 - 40) / 2 = 12.5 and (35 - 40) / 2 =
    // -2.5; halves are rounded up, to 13 and -2.
    EXPECT_EQ(box->position(), (Point{13, -2}));
}

TEST(GlobalHelpers, TellsWhenATextOutgrowsItsBox) {
    test::Harness harness;
    const auto field = create<TextField>();
    field->setText("one\ntwo\nthree");
    EXPECT_FALSE(GlobalHelpers::textFieldHasOverFlow(*field));
    field->setHeight(20);
    EXPECT_TRUE(GlobalHelpers::textFieldHasOverFlow(*field));
}

} // namespace
} // namespace zorbel::foundation::MovieClipHelpers
