#include "actions/EnterFrameBeacon.h"
#include "platform/display/Sprite.h"
#include "platform/mvc/Facade.h"
#include "shell/managers/HorizontalSwipeManager.h"
#include "support/Harness.h"
#include "support/Throws.h"

#include <gmock/gmock.h>

namespace zorbel::shell {
namespace {

using namespace platform;
using namespace testing;
using namespace test;

constexpr double Y = 50;

Ref<Sprite> boxOf(double width) {
    auto box = create<Sprite>();
    box->graphics().beginFill(0);
    box->graphics().drawRect(0, 0, width, 2 * Y);
    return box;
}

struct TapListener : Mediator {
    TapListener() : Mediator("taps") {}
    std::vector<std::string_view> listNotificationInterests() const override {
        return {HorizontalSwipeManager::NOTIF_CLICK};
    }
    void handleNotification(const Notification& tap) override { xs.push_back(tap.body.unbox<Point>()->x); }

    std::vector<double> xs;
};

/// The window is 1000 wide.
class Swipe : public Test {
protected:
    void start(double pageWidth, HorizontalSwipeManager::Options options = {}) {
        facade->registerMediator(taps);
        const auto hitZone = boxOf(1000);
        harness.stage().addChild(hitZone);
        page = boxOf(pageWidth);
        manager->init(hitZone, page, std::move(options));
        manager->start();
    }

    void press(double x) { harness.press({pointerX = x, Y}); }
    void release() { harness.release({pointerX, Y}); }

    /// How far the page follows in one frame.
    double drag(double distance) {
        const double before = page->x();
        harness.move({pointerX += distance, Y});
        harness.runFrames();
        return page->x() - before;
    }

    double restingX() {
        harness.runFor(2s);
        EXPECT_FALSE(actions::EnterFrameBeacon::getInstance().hasCallbacks());
        return page->x();
    }

    Harness harness;
    Ref<Facade> facade = create<Facade>();
    Ref<TapListener> taps = create<TapListener>();
    Ref<HorizontalSwipeManager> manager = create<HorizontalSwipeManager>();
    Ref<Sprite> page;
    double pointerX = 0;
};

TEST_F(Swipe, ThePageResistsBeyondAnEndAndSpringsBackToIt) {
    start(1500);
    press(500);
    EXPECT_DOUBLE_EQ(drag(-100), -100);
    EXPECT_DOUBLE_EQ(drag(600), 180);
    EXPECT_DOUBLE_EQ(drag(100), 10);
    EXPECT_DOUBLE_EQ(drag(-10), -3);
    release();
    harness.runFrames();
    EXPECT_DOUBLE_EQ(page->x(), 37);
    EXPECT_EQ(restingX(), 0);
    EXPECT_THAT(taps->xs, IsEmpty());
}

TEST_F(Swipe, ATapThatSlipsPastAnEndSpringsBackToThatEnd) {
    start(3000);
    for (const auto& [end, slip] : {std::pair(0.0, 8.0), {0, 4}, {-2000, -8}}) {
        page->setX(end);
        press(500);
        drag(slip);
        release();
        EXPECT_EQ(restingX(), end);
    }
    EXPECT_THAT(taps->xs, ElementsAre(508, 504, 492));
}

TEST_F(Swipe, AFlingGlidesOnUnlessTheFingerRestedAndNeverStaysPastAnEnd) {
    start(1800);
    press(900);
    drag(-200);
    drag(0);
    release();
    EXPECT_EQ(restingX(), -200);

    press(900);
    drag(-200);
    release();
    harness.runFrames();
    EXPECT_DOUBLE_EQ(page->x(), -430);
    EXPECT_NEAR(restingX(), -640, 2);

    press(900);
    drag(-100);
    release();
    EXPECT_EQ(restingX(), -800);
}

TEST_F(Swipe, ANarrowPageStaysPutAndOnlyShortStillTouchesOnItAreTaps) {
    start(400);
    struct Touch {
        double from;
        double travel;
        Milliseconds held;
    };
    for (const auto& [from, travel, held] : {Touch{100, 15, 0ms}, {200, 16, 0ms}, {300, 0, 200ms}, {995, 10, 0ms}}) {
        press(from);
        drag(travel);
        harness.runFor(held);
        release();
    }
    EXPECT_THAT(taps->xs, ElementsAre(115));
    EXPECT_EQ(restingX(), 0);
}

TEST_F(Swipe, SleepDropsADragAndTheThumbFollowsThePage) {
    const auto bar = create<Sprite>();
    const auto thumb = boxOf(20);
    bar->setMember("slider_ctrl", thumb);
    bar->setMember("slider_boundary", boxOf(220));
    start(2000, {.scrollBar = bar});
    press(900);
    drag(-250);
    EXPECT_DOUBLE_EQ(manager->getPercentage(), 0.25);
    EXPECT_DOUBLE_EQ(thumb->x(), 50);

    manager->sleep();
    EXPECT_EQ(drag(-100), 0);
    manager->wakeup();
    release();
    EXPECT_EQ(restingX(), -250);
    EXPECT_THAT([&] { manager->init(create<Sprite>(), page, {}); },
                failsWith("The hitzone is NULL or invalid (it has no width)"));
}

} // namespace
} // namespace zorbel::shell
