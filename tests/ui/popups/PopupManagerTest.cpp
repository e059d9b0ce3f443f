/*
 * Runs the popup manager on small made-up popups, whose art and logic are written out as XML so
 * that positions can be worked out by hand. The art goes through a file into an asset, the logic
 * is handed over parsed, and a factory builds the popup; matching ids tie the three together.
 * Tests then open, tap and close, and look at the manager's lists, at whether the game gets a tap,
 * and at exact coordinates. Actions and scrolling advance by frames, so the harness has to run
 * before their results can be checked.
 */
#include "PopupFixture.h"
#include "assets/loaders/types/SwfAsset.h"
#include "support/Movies.h"
#include "support/Singleton.h"
#include "support/Throws.h"
#include "ui/popups/ScrollManager.h"
#include "ui/popups/ScrollPopup.h"

namespace zorbel::test {
namespace {

using namespace platform;
using namespace ui;
using testing::ElementsAre;
using testing::IsEmpty;

constexpr auto ART = R"(
    <symbol name="box"><place drawing="box"/></symbol>
    <symbol name="plain" export="true"><place name="ok" symbol="box"/></symbol>
    <symbol name="animated" frames="20" export="true"><stop frame="1"/><place name="ok" symbol="box"/></symbol>
    <symbol name="arrow" frames="2">
        <label name="out" frame="1"/><label name="over" frame="2"/><stop frame="1"/><stop frame="2"/>
        <place drawing="box"/>
    </symbol>
    <symbol name="track"><place drawing="box" y="100" scaleY="4"/></symbol>
    <symbol name="controls">
        <place name="arrowUp" symbol="arrow"/><place name="arrowDown" symbol="arrow" y="500"/>
        <place name="slider" symbol="track"/><place name="bar" symbol="box" y="100"/>
    </symbol>
    <symbol name="scrolling" export="true">
        <place name="content" symbol="box"/><place name="controls" symbol="controls" x="200"/>
    </symbol>)";

// Frames 1 to 10 open "animated" and 11 to 20 close it. "artless" has logic but no symbol in the
// art, and "undescribed", registered below, has no entry here; both must fail to open.
constexpr auto LOGIC = R"(<popUpManager>
    <popUp id="plain"><aInteractives><aInteractive ID="ok" target="ok"/></aInteractives></popUp>
    <popUp id="animated">
        <actions>
            <play-mc id="openAction" target="__base" startFrame="1" endFrame="10"/>
            <play-mc id="closeAction" target="__base" startFrame="11" endFrame="20"/>
        </actions>
        <aInteractives><aInteractive ID="ok" target="ok"/></aInteractives>
    </popUp>
    <popUp id="artless"/>
    <popUp id="scrolling">
        <scrollBar>
            <upperMaskY value="50"/><maskHeight value="400"/><upperScrollBarY value="100"/><lowerScrollBarY value="400"/>
        </scrollBar>
        <aInteractives>
            <aInteractive ID="arrowUp" target="controls.arrowUp"/>
            <aInteractive ID="arrowDown" target="controls.arrowDown"/>
            <aInteractive ID="slider" target="controls.slider"/>
            <aInteractive ID="bar" target="controls.bar"/>
        </aInteractives>
    </popUp>
</popUpManager>)";

// Puts the popup at (300, 20) whatever the window's size, so points worked out in a test stay
// valid.
template <class Base>
class Placed : public Base {
public:
    explicit Placed(std::string_view id) : Base(id) {}
    void resize(int /*width*/, int /*height*/) override {}

private:
    Point getCoordsForPopup() override { return {300, 20}; }
};

/// A tap on any element closes it.
class Closable final : public Placed<BasePopup> {
public:
    using Placed::Placed;

private:
    void onInteractiveClick(AInteractive& /*element*/) override { close(); }
};

/// Its argument is the height of its content.
class Scrolling final : public Placed<ScrollPopup> {
public:
    Scrolling() : Placed("scrolling") {}

    void init(const Xml& logic, const Arguments& arguments) override {
        // Comes first, since the lines below need _mainMC. The content gets its height before it
        // is handed over for scrolling.
        ScrollPopup::init(logic, arguments);
        _mainMC->member("content")->setHeight(arguments.at(0).toNumber());
        setTfToBeScrolled(_mainMC->member("content"));
        setScrollBarMC(_mainMC->member<MovieClip>("controls"));
    }
};

class Popups : public PopupFixture {
protected:
    Popups() {
        writeFile(harness.appFolder() / "art.movie", movieText(ART));
        const auto art = create<assets::SwfAsset>("art", "art.movie", false);
        art->load();
        harness.runFrames();
        // A missing asset must not keep the art in the next one from being found.
        popups.addSwfAsset("no such asset", "anywhere");
        popups.addSwfAssetDirectly(art);
        popups.addPuLogic("test", Xml::parse(LOGIC));
        for (const auto* id : {"plain", "animated", "artless", "undescribed"}) {
            // The captured pointer is to a string literal, so it stays valid for as long as the
            // factory is kept.
            popups.addKnownPopup(id, [id] { return create<Closable>(id); });
        }
        popups.addKnownPopup("scrolling", popupClass<Scrolling>());
    }
};

static_assert(MadeOnlyByInstance<PopupManager>);

TEST_F(Popups, TheOneOnTopTakesTheTapsAndTheLayerStaysUntilTheLastHasClosed) {
    // Moves the game above the holder, so opening has to lift the holder again before the layer
    // can keep taps from the game.
    root->addChild(game);
    const auto first = popups.open("plain");
    const auto second = popups.open("plain");
    EXPECT_THAT(popups.getOpenedPopups(), ElementsAre(first, second));
    EXPECT_FALSE(first->visible() || gameTakesTaps());
    EXPECT_FALSE(popups.close("animated"));

    harness.tap(part(second, "ok"));
    EXPECT_THAT(popups.getOpenedPopups(), ElementsAre(first));
    EXPECT_FALSE(gameTakesTaps());
    harness.tap(part(first, "ok"));
    EXPECT_TRUE(gameTakesTaps());
    EXPECT_FALSE(popups.close());
}

TEST_F(Popups, ActionsComeBeforeTheNewsOfOpeningAndClosing) {
    popups.open("plain");
    const auto popup = popups.open("animated");
    // The animated popup is still opening and not yet in the list, so this closes the plain one.
    // The tap below has no effect either, as elements only respond after the opening action.
    popups.close();
    harness.tap(part(popup, "ok"));
    EXPECT_THAT(popups.getOpenedPopups(), IsEmpty());
    EXPECT_FALSE(gameTakesTaps());

    harness.runFor(500ms);
    EXPECT_EQ(popups.close("animated"), popup);
    // Still on display while frames 11 to 20 play; the layer goes only afterwards.
    EXPECT_TRUE(popup->parent());
    harness.runFor(500ms);
    EXPECT_TRUE(gameTakesTaps());
}

TEST_F(Popups, OneThatIsClosedWhileItOpensNeverOpens) {
    const auto popup = popups.open("animated");
    harness.runFrames(3);
    popup->close();
    harness.runFor(1s);
    EXPECT_THAT(popups.getOpenedPopups(), IsEmpty());
    EXPECT_FALSE(popup->findAInteractiveByID("ok"));
    EXPECT_TRUE(gameTakesTaps());
}

TEST_F(Popups, EveryClosedOneIsDestroyedWithinTwoSeconds) {
    const auto late = popups.open("plain");
    const auto early = popups.open("plain");
    for (const auto& popup : {early, late}) {
        popup->close();
        EXPECT_TRUE(popup->mainMC());
        harness.runFor(2050ms);
        EXPECT_FALSE(popup->mainMC());
    }
}

TEST_F(Popups, CloseAllLeavesOnlyTheNewestAndDestroyLeavesNone) {
    popups.setCloseAll(true);
    popups.open("plain");
    const auto newest = popups.open("plain");
    EXPECT_THAT(popups.getCreatedPopups(), ElementsAre(newest));
    EXPECT_FALSE(gameTakesTaps());

    // Still playing its opening action when destroy() comes, which has to clear popups in both
    // states.
    const auto opening = popups.open("animated");
    popups.destroy();
    EXPECT_FALSE(newest->mainMC() || opening->mainMC() || facade.hasMediator(PopupManager::NAME));
    EXPECT_TRUE(gameTakesTaps());
}

TEST_F(Popups, OneThatCannotOpenChangesNothing) {
    EXPECT_THAT([&] { popups.open("artless"); }, failsWith("NO MAIN MC FOUND"));
    // The first two have no factory; the third has one but no logic.
    for (const auto* id : {"", "unknown", "undescribed"}) {
        EXPECT_THROW(popups.open(id), ArgumentError) << id;
    }
    EXPECT_THAT(popups.getCreatedPopups(), IsEmpty());
    EXPECT_TRUE(gameTakesTaps());
}

TEST_F(Popups, TheLayerCoversAWindowThatHasGrownSinceTheLastOne) {
    popups.open("plain")->close();
    harness.resize(2000, 1000);
    popups.open("plain");
    EXPECT_EQ(harness.stage().pointer().targetAt({1990, 990}), holder);
}

TEST_F(Popups, ContentThatFitsHasNoScrollBar) {
    // Exactly the mask's height of 400, which still counts as fitting.
    EXPECT_FALSE(part(popups.open("scrolling", {400}), "controls")->visible());
}

TEST_F(Popups, TallContentScrollsByArrowsBarTrackAndWheel) {
    // Content of 1000 in a mask of 400 scrolls by 600 while the bar travels 400 - 100 = 300, so a
    // pixel of the bar is worth two of content. An arrow moves 20 a frame: 3 frames give 60, and
    // the bar goes from 100 to 130.
    const auto popup = popups.open("scrolling", {1000});
    const auto scrolled = [&] { return 50 - part(popup, "content")->y(); };
    const auto onControls = [&](double y) { return part(popup, "controls")->localToGlobal({50, y}); };

    harness.press(onControls(550));
    harness.runFrames(3);
    harness.release(onControls(550));
    harness.runFrames(3);
    EXPECT_DOUBLE_EQ(scrolled(), 60);
    EXPECT_DOUBLE_EQ(part(popup, "controls.bar")->y(), 130);

    // The bar's top goes to the tapped height: (250 - 100) * 2 = 300.
    harness.tap(onControls(250));
    EXPECT_DOUBLE_EQ(scrolled(), 300);

    // Grabbed 10 below its top at 250, the bar keeps that distance: pointer 160 puts it at 150, so
    // (150 - 100) * 2 = 100. 690 and 0 lie beyond the ends and stop at 600 and 0.
    harness.press(onControls(260));
    for (const auto& [pointer, expected] : {std::pair(690, 600), {0, 0}, {160, 100}}) {
        harness.move(onControls(pointer));
        harness.runFrames();
        EXPECT_DOUBLE_EQ(scrolled(), expected);
    }
    harness.release({5, 5});
    harness.move({350, 300}, Pointer::MOUSE);
    harness.runFrames();
    harness.stage().pointer().turnWheel(1);
    EXPECT_DOUBLE_EQ(scrolled(), 80);

    harness.press(onControls(550));
    popups.sleep();
    harness.runFrames(3);
    popups.wakeup();
    EXPECT_DOUBLE_EQ(scrolled(), 80);
    harness.press(onControls(50));
    // Nine frames of 20 would be 180, more than the 80 left, so it stops at 0.
    harness.runFrames(9);
    EXPECT_DOUBLE_EQ(scrolled(), 0);
}

TEST_F(Popups, PlainArrowsShowTheirLooksAndHideAtTheirEnds) {
    const auto popup = popups.open("scrolling", {400});
    const auto content = part(popup, "content");
    const auto up = part<MovieClip>(popup, "controls.arrowUp");
    const auto down = part<MovieClip>(popup, "controls.arrowDown");
    // Content of 400 fits the popup's own mask, so its controls were hidden; the second scroller,
    // with a mask of 300, needs them shown.
    up->parent()->setVisible(true);
    const auto scroller = create<ScrollManager>(part<MovieClip>(popup, "controls"), content);
    EXPECT_THAT([&] { scroller->init({.arrowUp = up}); }, failsWith("You cannot have just ONE arrow. Think about it!"));
    scroller->init({up, down}, true, true);
    // A maskY of 0 counts as not set, so start() refuses.
    scroller->setScrollConsts({.maskY = 0, .maskHeight = 300});
    EXPECT_THAT([&] { scroller->start(); }, failsWith("Please, first set the scroll consts!"));

    scroller->setScrollConsts({.maskY = 10, .maskHeight = 300, .arrowLooks = {{"over", "out"}}});
    scroller->start();
    EXPECT_TRUE(down->visible() && !up->visible());
    harness.press(harness.pointOn(down));
    EXPECT_EQ(down->currentLabel(), "over");
    // Only 400 - 300 = 100 can be scrolled, which nine frames exceed, so the content ends at 10 -
    // 100 = -90.
    harness.runFrames(9);
    EXPECT_TRUE(up->visible() && !down->visible());
    EXPECT_DOUBLE_EQ(content->y(), -90);

    scroller->destroy();
    harness.runFrames();
    EXPECT_DOUBLE_EQ(content->y(), 10);
}

} // namespace
} // namespace zorbel::test
