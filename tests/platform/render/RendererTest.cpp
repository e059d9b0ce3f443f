/*
 * Draws small display trees into an off-screen picture and checks the resulting colors, the
 * repainted boxes and the size of the raster cache. A tree is flattened to a draw list, and a
 * renderer paints that list over white into pixels that are kept from one call to the next. As a
 * renderer remembers earlier frames, the order of the show calls is part of what a test says.
 * Several tests therefore draw the same tree with a fresh or invalidated renderer too and demand
 * equal pixels.
 */
#include "platform/render/Renderer.h"

#include "platform/core/Limits.h"
#include "platform/core/Numbers.h"
#include "platform/core/Text.h"
#include "platform/display/Bitmap.h"
#include "platform/display/TextField.h"
#include "platform/render/TextPicture.h"
#include "support/Harness.h"
#include "support/Movies.h"

namespace zorbel::platform {
namespace {

// Pixel colors are 0xAARRGGBB, with alpha on top, while tints, glows and beginFill further down
// take 0xRRGGBB.
constexpr std::uint32_t WHITE = 0xFFFFFFFF;
constexpr std::uint32_t RED = 0xFFFF0000;
constexpr std::uint32_t BLUE = 0xFF0000FF;

// The pixels and the renderer belong together: a call of show repaints what changed and leaves the
// rest as the last call drew it, so nothing else may write to the pixels in between.
struct Screen {
    Pixels pixels{241, 160};
    Renderer renderer;

    std::vector<PixelBox> show(const DisplayObject& root) {
        DrawList list;
        root.flatten(list, {});
        // The result is the damage, that is the boxes repainted by this call, and it is empty if
        // the picture stayed as it was.
        return renderer.draw(pixels.view(), std::move(list), WHITE);
    }

    /// Where the middle of all that is blue lies.
    [[nodiscard]] Point middleOfBlue() const {
        Point sum;
        double weight = 0;
        for (int y = 0; y < pixels.height(); ++y) {
            for (int x = 0; x < pixels.width(); ++x) {
                // Ink is the red that a pixel lacks: white gives 0, blue gives 255 and a half
                // covered edge of 0xFF7F7FFF gives 128, so soft edges count in part and the middle
                // is finer than a pixel. RED counts as nothing, but any other color short of red
                // would shift the result.
                const double ink = 0xFF - (pixels.colorAt(x, y) >> 16 & 0xFF);
                sum = sum + Point{x + 0.5, y + 0.5} * ink;
                weight += ink;
            }
        }
        // Without any ink this divides by zero, and the NaN that comes out fails the EXPECT_LT of
        // the caller.
        return sum * (1 / weight);
    }
};

class Rendering : public testing::Test {
protected:
    test::Harness _harness;
    Screen _screen;
};

double between(double low, double high) {
    return low + (high - low) * random();
}

// Changes one thing about one object per call. The root must hold groups with children named
// "text" and "bitmap", as the next test builds them.
void changeAtRandom(DisplayObjectContainer& root) {
    const auto pick = [](const DisplayObjectContainer& from) {
        // Relies on random() staying below 1 and on toInt dropping the fraction: four children
        // give 0 to 3.99 and so an index from 0 to 3. An empty container has no valid index.
        return from.getChildAt(toInt(between(0, from.numChildren())));
    };
    const auto group = refCast<DisplayObjectContainer>(pick(root));
    const auto object = random() < 0.2 ? group : pick(*group);
    // In about seven of ten calls this is false and the rotation, alpha, tint, glow or clip goes
    // back to its plain state, so effects are taken off as well as put on.
    const bool on = random() < 0.3;
    // The closures hold references to the locals above, so the chosen one has to run before this
    // function returns.
    const std::function<void()> changes[] = {
        [&] {
            object->setPosition({between(-30, 150), between(-30, 100)});
        },
        [&] { object->setX(object->x() + between(-1, 1)); },
        [&] { object->setRotation(on ? between(-180, 180) : 0); },
        [&] { object->setScaleX(between(-1.2, 1.2)); },
        [&] { object->setAlpha(on ? random() : 1); },
        [&] { object->setVisible(random() < 0.8); },
        [&] { object->setTint(on ? std::optional(0x00AA00) : std::nullopt); },
        [&] { object->setGlow(on && object != group ? std::optional(GlowFilter()) : std::nullopt); },
        [&] {
            object->setClip(on ? std::optional(Rectangle{between(0, 40), between(0, 40), 90, 60}) : std::nullopt);
        },
        [&] { object->parent()->addChild(object); },
        [&] { group->member<TextField>("text")->setText(toText(toInt(between(0, 99)))); },
        [&] {
            // The square starts at 30 at most and is 9 wide, so it stays within the 40 pixels of
            // the bitmap. The data changes in place with no setter of the display object called,
            // and the renderer has to notice that as well.
            group->member<Bitmap>("bitmap")->bitmapData()->fillRect({between(0, 30), 0, 9, 9}, on ? RED : 0);
        },
    };
    changes[toInt(between(0, std::size(changes)))]();
}

TEST_F(Rendering, DrawingWhatChangedGivesTheSamePixelsAsDrawingAll) {
    const auto root =
        test::movieFrom(R"(<symbol name="root"><place symbol="group"/><place symbol="group" x="90"/></symbol>
        <symbol name="group" frames="60">
          <place drawing="box"/><text name="text" size="30">7</text>
          <place drawing="disc" scale="0.3" from="5" to="20"><key frame="5"/><key frame="15" x="70" scale="0.5"/></place>
        </symbol>)");
    for (const auto& group : root->children()) {
        const auto bitmap = create<Bitmap>(create<BitmapData>(40, 30, true, 0xFF996633));
        bitmap->setName("bitmap");
        refCast<Sprite>(group)->addChild(bitmap);
    }
    Screen whole;
    for (int frame = 0; frame < 400; ++frame) {
        // Frames 70 to 99 of each hundred bring no random change, so the comparison also covers a
        // picture that comes to rest and is then disturbed again.
        if (frame % 100 < 70) {
            changeAtRandom(*root);
        }
        _harness.runFrames();
        _screen.show(*root);
        // Makes the second renderer forget its last frame and paint everything, which is the
        // reference for the partial painting of _screen.
        whole.renderer.invalidate();
        whole.show(*root);
        if (_screen.pixels != whole.pixels) {
            // Both pictures are written before FAIL, which leaves the test, so they show the first
            // frame that differs.
            test::writeFile(test::buildFolder() / "expected.png", asText(whole.pixels.toPng()));
            test::writeFile(test::buildFolder() / "actual.png", asText(_screen.pixels.toPng()));
            FAIL() << "Frame " << frame << " differs: see expected.png and actual.png in " << test::buildFolder();
        }
    }
}

TEST_F(Rendering, SlowMotionIsSmoothAndRestIsSharpAndFree) {
    const auto root =
        test::movieFrom(R"(<symbol name="root"><place name="disc" drawing="disc" x="190" y="80"/></symbol>)");
    const auto disc = root->member("disc");
    disc->setX(100);
    _screen.show(*root);
    const auto bytes = _screen.renderer.cachedBytes();
    for (int step = 1; step <= 12; ++step) {
        // The steps are far smaller than a pixel: the last one puts the disc at 101.32, turned by
        // 36 degrees. A disc snapped to whole pixels would be off by more than the 0.04 allowed
        // below.
        disc->setX(100 + step * 0.11);
        disc->setRotation(step * 3);
        const auto damage = _screen.show(*root);
        ASSERT_EQ(damage.size(), 1);
        EXPECT_LT(damage.front().width(), 150);
        EXPECT_LT((_screen.middleOfBlue() - disc->position()).length(), 0.04) << step;
    }
    // Moving and turning must reuse the raster of the first frame rather than fill the cache with
    // one for each step.
    EXPECT_EQ(_screen.renderer.cachedBytes(), bytes);

    // Gives the renderer time to settle after the motion. Only then must a further frame repaint
    // nothing and the picture equal one that never saw the disc move.
    for (int frame = 0; frame < 30; ++frame) {
        _screen.show(*root);
    }
    EXPECT_THAT(_screen.show(*root), testing::IsEmpty());
    Screen fresh;
    fresh.show(*root);
    EXPECT_TRUE(_screen.pixels == fresh.pixels);
}

TEST_F(Rendering, ShowsAlphaTintGlowAndClips) {
    const auto root = test::movieFrom(R"(<symbol name="root">
          <place name="faded" drawing="box" alpha="0.5"/><place name="tinted" drawing="disc" x="200" y="50"/>
          <place name="glowing" drawing="box" x="300" y="20"/><place symbol="cut" x="500" rotation="45"/></symbol>
        <symbol name="cut"><place drawing="box" clip="0 0 50 100"/></symbol>)");
    root->member("tinted")->setTint(0x00FF00);
    root->member("glowing")->setGlow(GlowFilter{.color = 0x0000FF, .blurX = 16, .blurY = 16, .strength = 10});
    _harness.stage().addChild(root);
    const Pixels& picture = _harness.snapshot();
    // Half faded red over white gives 7F in green and blue. The point 153, 3 is some 66 pixels
    // from the middle of the disc, so a tint that filled its whole box would show there. A blur of
    // 16 reaches 8 pixels out from the edge at 300: 296 is blue and 288 is not, while 301 shows
    // the box above its glow. The clip turns with its symbol, so its corner at 50, 50 lies 50 × √2
    // = 70.7 below the origin, between the rows 65 and 76.
    for (const auto& [x, y, color] : {std::tuple{50, 50, 0xFFFF7F7F},
                                      {200, 50, 0xFF00FF00},
                                      {153, 3, WHITE},
                                      {296, 70, BLUE},
                                      {301, 70, RED},
                                      {288, 70, WHITE},
                                      {500, 65, RED},
                                      {500, 76, WHITE}}) {
        EXPECT_EQ(picture.colorAt(x, y), color) << x << ", " << y;
    }
}

TEST_F(Rendering, TextStandsInTheMiddleOfItsBox) {
    _screen.show(*test::movieFrom(R"(<symbol name="root">
        <text x="20" width="200" height="160" size="60" color="#0000ff" align="center" valign="middle">8</text></symbol>)"));
    // The box spans 20 to 220 across and 0 to 160 down, hence 120, 80. The tolerance leaves room
    // for the shape of the digit and the metrics of the font.
    EXPECT_LT((_screen.middleOfBlue() - Point{120, 80}).length(), 5);
}

std::string repeated(std::string_view text, std::size_t times) {
    std::string whole;
    for (std::size_t time = 0; time < times; ++time) {
        whole += text;
    }
    return whole;
}

/// Shaping a row of marks costs its square, and the outlines their number: a label of a pack must not freeze the game
/// nor fill its memory, nor run out of its box.
TEST_F(Rendering, ALabelIsCutToTheLimitsOfALayoutAndStaysInItsBox) {
    const std::string acute = "\u0301";
    const std::string joinedAcute = "\u0301\u034F";
    const std::string emoji = "👨‍👩‍👧‍👦🏳️‍🌈👩🏽‍🚀";
    const auto firstCharacters = [](const std::string& text) {
        // Counts code points, not bytes, so the cut may fall inside a joined emoji but not inside
        // a character's encoding.
        return fromCodePoints(toCodePoints(text).substr(0, limits::LAID_OUT_CHARACTERS));
    };
    // The last line keeps its text but loses its break: a limit of three lines would leave
    // "Home\nHome\nHome".
    const std::size_t lastLine = limits::LAID_OUT_LINES - 1;
    const struct {
        std::string text;
        std::string laidOut;
        bool wraps = false;
    } cases[] = {
        {"Acasă", "Acasă"},
        {"H" + repeated(acute, 100'000), "H" + repeated(acute, limits::MARKS_IN_A_ROW)},
        {"H" + repeated(joinedAcute, 50'000), "H" + repeated(joinedAcute, limits::MARKS_IN_A_ROW / 2)},
        {std::string(100'000, 'a'), std::string(limits::LAID_OUT_CHARACTERS, 'a'), true},
        {repeated(emoji, 2000), firstCharacters(repeated(emoji, 2000))},
        {repeated(emoji + " ", 2000), firstCharacters(repeated(emoji + " ", 2000)), true},
        {repeated("Home\n", 10'000), repeated("Home\n", lastLine) + "Home", true},
        {repeated("Home\u2028", 10'000), repeated("Home\u2028", lastLine) + "Home"},
    };
    const TextFormat label{.size = 18, .color = 0x0000FF, .bold = true, .align = TextAlign::Center};
    const Rectangle place{50, 60, 140, 31};
    for (const auto& [text, laidOut, wraps] : cases) {
        SCOPED_TRACE(text.substr(0, 20));
        const TextBox box{.width = place.width,
                          .height = place.height,
                          .wraps = wraps,
                          .centersVertically = true,
                          .shrinksToFit = true};
        // The cut is checked on the laid out runs here, and the pixels on a TextField with the
        // same settings below, as the field goes through the renderer.
        const auto picture = create<TextPicture>(std::vector<TextRun>{{text, label}}, box);
        ASSERT_EQ(picture->runs().size(), 1);
        EXPECT_EQ(picture->runs().front().text, laidOut);

        const auto field = create<TextField>();
        field->setDefaultTextFormat(label);
        field->setPosition(place.topLeft());
        field->setWidth(place.width);
        field->setHeight(place.height);
        field->setWordWrap(wraps);
        field->setCentersVertically(true);
        field->setShrinksToFit(true);
        field->setText(text);
        const auto root = create<Sprite>();
        root->addChild(field);
        _screen.show(*root);
        // The room that a line has for accents, and the pixels that it touches.
        const Rectangle room = place.inflated(0.4 * label.size + 1);
        int outside = 0;
        for (int y = 0; y < _screen.pixels.height(); ++y) {
            for (int x = 0; x < _screen.pixels.width(); ++x) {
                // The condition takes in the whole "or": a pixel counts as outside only if it is
                // beyond the room and not white.
                outside += room.contains({x + 0.5, y + 0.5}) || _screen.pixels.colorAt(x, y) == WHITE ? 0 : 1;
            }
        }
        EXPECT_EQ(outside, 0);
    }
}

TEST_F(Rendering, TranslucentShapesShowMirroredAndTurned) {
    const auto root = test::movieFrom(R"(<symbol name="root"><place name="mist" drawing="mist" x="120" y="80"/></symbol>
        <drawing id="mist"><![CDATA[<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 40 20">
          <g opacity=".5"><rect width="40" height="20" fill="#00f"/></g></svg>]]></drawing>)");
    const auto mist = root->member("mist");
    for (const auto& [scaleX, rotation] : {std::pair{-1, 0}, {1, 180}, {1, 90}, {-2, 40}}) {
        mist->setScaleX(scaleX);
        mist->setRotation(rotation);
        Screen fresh;
        fresh.show(*root);
        // The even half blue weighs the same all over, so the middle of the ink is the middle of
        // the 40 by 20 shape. Mirrored it lands on 100, 90, and turned by 180 degrees on 100, 70.
        EXPECT_LT((fresh.middleOfBlue() - mist->localToGlobal({20, 10})).length(), 0.2) << scaleX << ", " << rotation;
    }
}

TEST_F(Rendering, ABitmapOfAClipLooksLikeTheClip) {
    const auto root =
        test::movieFrom(R"(<symbol name="root"><place drawing="disc" x="30" y="30" scale="0.5"/></symbol>)");
    // The position of the root must not matter to draw, which applies just the matrix it is given:
    // the disc at 30, 30 lands on 60, 60, and its scale of 0.5 doubles to full size.
    root->setPosition({500, 500});
    const auto data = create<BitmapData>(120, 120, true, 0);
    data->draw(*root, Matrix::scaling(2, 2));
    const auto holder = create<Sprite>();
    holder->addChild(create<Bitmap>(data));
    _screen.show(*holder);
    EXPECT_LT((_screen.middleOfBlue() - Point{60, 60}).length(), 0.05);
    EXPECT_EQ(_screen.pixels.colorAt(12, 60), BLUE);

    // The Bitmap still holds the disposed data, and drawing it must then leave the background.
    data->dispose();
    _screen.show(*holder);
    EXPECT_EQ(_screen.pixels.colorAt(60, 60), WHITE);
    EXPECT_THROW(std::ignore = create<BitmapData>(0, 5), ArgumentError);
}

TEST_F(Rendering, APlainRectangleNeedsNoRasterOfItsSize) {
    const auto root = test::movieFrom(R"(<symbol name="root"><place drawing="box"/></symbol>)");
    const auto shade = create<Shape>();
    shade->graphics().beginFill(0x0000FF, 0.8);
    shade->graphics().drawRect(50, 0, 1000, 1000);
    root->addChild(shade);
    // The fill of 0.8 leaves a fifth of the red below, 0x33, and adds 0xCC of blue. At half alpha
    // the cover is 0.4, which gives 0x99 and 0x66.
    for (const auto& [alpha, color] : {std::pair{1.0, 0xFF3300CC}, {0.5, 0xFF990066}}) {
        shade->setAlpha(alpha);
        _screen.show(*root);
        EXPECT_EQ(_screen.pixels.colorAt(49, 0), RED);
        EXPECT_EQ(_screen.pixels.colorAt(50, 0), color);
    }
    // A raster of 1000 by 1000 pixels at four bytes each would take 4,000,000.
    EXPECT_LT(_screen.renderer.cachedBytes(), 50'000);

    // An empty second rectangle changes nothing in sight, but the graphics no longer hold one lone
    // rectangle. The alpha of 0.5 from the loop still applies.
    shade->graphics().drawRect(60, 10, 0, 0);
    _screen.show(*root);
    EXPECT_EQ(_screen.pixels.colorAt(50, 0), 0xFF990066) << "as a figure like any other";
}

TEST_F(Rendering, RastersThatCanWaitAreSpreadOverFramesAndTheEndIsTheSame) {
    const auto root = create<Sprite>();
    const auto crowd = create<Sprite>();
    for (int index = 0; index < 100; ++index) {
        crowd->addChild(test::movieFrom(R"(<symbol name="root"><place drawing="disc"/></symbol>)"));
        crowd->getChildAt(index)->setX(index * 2);
    }
    // Opaque and as large as the screen, so the crowd below is out of sight and its rasters can
    // wait.
    const auto cover = create<Bitmap>(create<BitmapData>(241, 160, false, RED));
    root->addChild(crowd);
    root->addChild(cover);
    _screen.show(*root);
    EXPECT_TRUE(_screen.renderer.isPreparing());
    for (int frame = 0; frame < 5; ++frame) {
        _screen.show(*root);
    }
    EXPECT_FALSE(_screen.renderer.isPreparing());
    const auto bytes = _screen.renderer.cachedBytes();
    cover->setVisible(false);
    _screen.show(*root);
    EXPECT_EQ(_screen.renderer.cachedBytes(), bytes) << "uncovering takes no new raster";

    crowd->setVisible(false);
    // This frame makes the renderer see the crowd gone. Without it, hiding and showing would
    // cancel out before anything was drawn.
    _screen.show(*root);
    crowd->setVisible(true);
    crowd->setAlpha(0.1);
    crowd->setScale(0.7);
    for (int frame = 0; frame < 10; ++frame) {
        _screen.show(*root);
    }
    Screen fresh;
    // The fresh screen gets a single frame, which has to match what the other one reached after
    // ten.
    fresh.show(*root);
    EXPECT_TRUE(_screen.pixels == fresh.pixels) << "all that is faint shows in the end";
}

TEST_F(Rendering, AbsurdSizesStayWithinTheBudget) {
    const auto root = test::movieFrom(R"(<symbol name="root"><place name="box" drawing="box"/></symbol>)");
    const auto box = root->member("box");
    // One renderer serves all the scales, so the bound holds for what piles up in its cache and
    // not just for one size. Zero leaves a matrix without an inverse, and 1e300 overflows once it
    // is squared.
    for (const double scale : {1e-9, 0.0, 0.005, 0.011, 1e300, 1e6, 15.0, 30.0, 5000.0}) {
        box->setScale(scale);
        box->setRotation(box->rotation() + 1);
        _screen.show(*root);
        EXPECT_LT(_screen.renderer.cachedBytes(), 20'000'000) << scale;
    }
    // The box is still 5000 times its size and turned by nine degrees, so the pixel 200, 100 falls
    // at about 2.1, 1.5 in its own coordinates, just inside its corner.
    box->setPosition({-9000, -9000});
    _screen.show(*root);
    EXPECT_EQ(_screen.pixels.colorAt(200, 100), RED);
}

} // namespace
} // namespace zorbel::platform
