#include "platform/codec/Jpeg.h"
#include "platform/display/Bitmap.h"
#include "platform/display/Sprite.h"
#include "platform/movie/Loader.h"
#include "records/models/ChildCreationModel.h"
#include "records/models/EventModels.h"
#include "records/models/PeopleModels.h"
#include "records/pictures/ImageHelpers.h"
#include "support/Harness.h"
#include "support/HttpServer.h"

#include <fstream>

namespace zorbel::records {
namespace {

using namespace platform;
using namespace std::chrono_literals;

Ref<Bitmap> opaque(int width, int height) {
    return create<Bitmap>(create<BitmapData>(width, height));
}

/// The box round the pixels that are not transparent.
Rectangle painted(const BitmapData& pixels) {
    Rectangle box;
    for (int y = 0; y < pixels.height(); ++y) {
        for (int x = 0; x < pixels.width(); ++x) {
            if (pixels.getPixel32(x, y) >= 0x80000000) {
                box = box.united({static_cast<double>(x), static_cast<double>(y), 1, 1});
            }
        }
    }
    return box;
}

TEST(ImageHelpers, FitsAndCentresWithoutEnlarging) {
    using namespace ImageHelpers;
    test::Harness harness;
    EXPECT_EQ(painted(*_getScaledImage(*opaque(50, 30), 100, 100)), (Rectangle{25, 35, 50, 30}));
    EXPECT_EQ(painted(*_getScaledImage(*opaque(200, 100), 100, 100)), (Rectangle{0, 25, 100, 50}));
    EXPECT_EQ(painted(*_getScaledImage(*opaque(300, 300), 100, 50)), (Rectangle{25, 0, 50, 50}));

    const auto scaleBy = [](auto& fit, const Ref<Bitmap>& picture, double width, double height) {
        fit(*picture, width, height);
        return picture->scaleY();
    };
    EXPECT_DOUBLE_EQ(scaleBy(scaleImageMax, opaque(1000, 900), 100, 50), 0.1);
    EXPECT_DOUBLE_EQ(scaleBy(scaleImageMax, opaque(200, 150), 150, 100), 2.0 / 3);
    EXPECT_DOUBLE_EQ(scaleBy(scaleImage, opaque(1000, 900), 100, 50), 1.0 / 18);
    EXPECT_DOUBLE_EQ(scaleBy(scaleStrictImage, create<Bitmap>(), 100, 50), 1);
}

class AvatarTest : public testing::Test {
protected:
    AvatarTest() {
        server.reply("/face.jpg", {jpeg});
        BaseModel::ROOT_URL() = server.url("/");
    }

    Ref<Sprite> newHolder() {
        auto holder = create<Sprite>();
        screen->addChild(holder);
        return holder;
    }

    std::string jpeg{asText(encodeJpeg(std::vector<std::uint32_t>(800, 0xFF336699), 40, 20, 90))};
    test::HttpServer server;
    test::Harness harness;
    Ref<Sprite> screen = create<Sprite>();
    Ref<PeopleModel> person = create<PeopleModel>(Dictionary{{"iconURL", "face.jpg"}});
};

TEST_F(AvatarTest, EveryHolderThatIsStillThereIsServedOnce) {
    const auto holder = newHolder();
    const auto detached = newHolder();
    holder->addChild(create<Sprite>());
    EXPECT_TRUE(person->loadAvatar(nullptr, holder, 20, 20, 0));
    EXPECT_TRUE(person->loadAvatar(nullptr, detached, 20, 20));
    screen->removeChild(detached);
    harness.runFor(1s);
    ASSERT_EQ(holder->numChildren(), 2);
    EXPECT_EQ(painted(*refCast<Bitmap>(holder->getChildAt(0))->bitmapData()), (Rectangle{0, 5, 20, 10}));
    EXPECT_EQ(detached->numChildren(), 0);

    EXPECT_FALSE(person->clone()->loadAvatar(nullptr, holder, 64, 64));
    EXPECT_EQ(holder->getChildAt(2)->width(), 64);
    EXPECT_EQ(server.requests().size(), 2);
}

TEST_F(AvatarTest, AfterAFailureTheHoldersWaitForTheNextLoad) {
    const auto holder = newHolder();
    const auto creation = create<ChildCreationModel>();
    EXPECT_FALSE(creation->loadAvatar(holder, 8, 8)) << "without a path the request is dropped";
    creation->setCreationURL("face.jpg");
    const test::HttpReply replies[] = {
        {"", 500}, {"no picture"}, {R"(<movie root="a"><symbol name="a"/></movie>)"}, {jpeg}};
    for (const auto& reply : replies) {
        EXPECT_EQ(holder->numChildren(), 0);
        server.reply("/face.jpg", reply);
        creation->loadAvatar(holder, 8, 8);
        harness.runFor(1s);
    }
    EXPECT_EQ(harness.traceLines().size(), 3);
    EXPECT_EQ(holder->numChildren(), 4);
}

TEST_F(AvatarTest, AnEventsCloneLoadsItsOwnPicture) {
    const auto event = create<EventModel>();
    event->setPictureURL("face.jpg");
    const auto holder = newHolder();
    event->loadAvatar(holder, 8, 8);
    harness.runFor(1s);
    event->clone()->loadAvatar(holder, 8, 8);
    harness.runFor(1s);
    EXPECT_EQ(holder->numChildren(), 1) << "the clone was dropped, and its load with it";
}

TEST_F(AvatarTest, WithoutARootALocalFileIsNotRead) {
    BaseModel::ROOT_URL().clear();
    std::ofstream(harness.appFolder() / "face.jpg") << jpeg;
    person->loadAvatar(nullptr, newHolder(), 8, 8);
    harness.runFor(1s);
    EXPECT_FALSE(person->getAvatar());
    EXPECT_TRUE(harness.traced("face.jpg"));
}

} // namespace
} // namespace zorbel::records
