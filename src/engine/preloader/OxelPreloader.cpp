/*
 * Shows a loading clip and keeps it laid out for the stage. The constructor chooses the clip by
 * the character saved in local storage and adds it to the parent; update then scales and centres
 * it, places the branding blocks and paints the stage colour behind it. After destroy, update does
 * nothing.
 */
#include "engine/preloader/OxelPreloader.h"

#include "engine/Document.h"
#include "foundation/helpers/MovieClipHelpers.h"
#include "platform/display/MovieClip.h"
#include "platform/display/Stage.h"
#include "platform/storage/LocalStore.h"

namespace zorbel::engine {

using namespace platform;
using namespace foundation::MovieClipHelpers;

Ref<MovieClip> LoadingScreen::createClip() {
    // getIf yields null for a value that is not a string, and the default character is used then.
    const auto* character = LocalStore::getLocal(STORE).data().get(CHARACTER_FIELD).getIf<std::string>();
    return createClip(character ? *character : DEFAULT_CHARACTER);
}

Ref<MovieClip> LoadingScreen::createClip(std::string_view character) {
    if (character != DEFAULT_CHARACTER) {
        auto clip = createFromAppDom(Document::appDom(), "oxelloader_custom");
        const auto icon = extract<MovieClip>(clip, "icon");
        // A character without a frame label in the icon falls through to the default clip.
        if (label2Frame(icon, character) > 0) {
            icon->gotoAndStop(character);
            return clip;
        }
    }
    return createFromAppDom(Document::appDom(), "oxelloader");
}

void LoadingScreen::fitToStage(const Ref<MovieClip>& clip) {
    const Stage& stage = Stage::getInstance();
    // The clip's own bounds change as the branding blocks move, so its background is the measure.
    const Rectangle page = extract(clip, "bg")->getBounds(*clip);
    // The picture fills the page's middle 4:3, which an upright stage must not cut.
    const double scale = std::min(1.0 * stage.stageHeight(), stage.stageWidth() * 3.0 / 4) / page.height;
    clip->setScale(scale);
    // With a page 600 high, an upright 600 x 800 stage gives min(800, 450) / 600 = 0.75, and the
    // page starts at y = (800 - 450) / 2 = 175.
    clip->setPosition({(stage.stageWidth() - page.width * scale) / 2, (stage.stageHeight() - page.height * scale) / 2});
    placeBranding(clip);
}

void LoadingScreen::coverStage(const Ref<MovieClip>& clip) {
    const Stage& stage = Stage::getInstance();
    // Drawing happens in the clip's own coordinates, so the stage size is divided by the scale: at
    // 0.75, a stage 600 wide needs 800 units. This must therefore follow fitToStage.
    const Point corner = clip->globalToLocal({});
    auto& backdrop = clip->graphics();
    backdrop.clear();
    backdrop.beginFill(stage.color());
    backdrop.drawRect(corner.x, corner.y, stage.stageWidth() / clip->scaleX(), stage.stageHeight() / clip->scaleY());
}

void LoadingScreen::placeBranding(const Ref<MovieClip>& clip) {
    constexpr double SIDE_MARGIN = 10;
    constexpr double CORNER_LIFT = 7;
    constexpr double CENTRE_LIFT = -2;

    const Stage& stage = Stage::getInstance();
    const Point topLeft = clip->globalToLocal({});
    const Point bottomRight = clip->globalToLocal({1.0 * stage.stageWidth(), 1.0 * stage.stageHeight()});
    const auto standOnEdge = [&](std::string_view name, double lift) {
        auto block = extract(clip, name);
        // Subtracting bounds().y allows for artwork that does not start at the block's origin. For
        // an edge at 600, height 50, bounds y -10 and lift 7, y is 553, and the artwork ends at
        // 593.
        block->setY(bottomRight.y - block->height() - block->bounds().y - lift);
        return block;
    };
    standOnEdge("branding_block_1", CENTRE_LIFT);
    standOnEdge("branding_block_2", CORNER_LIFT)->setX(topLeft.x + SIDE_MARGIN);
    const auto rightBlock = standOnEdge("branding_block_3", CORNER_LIFT);
    rightBlock->setX(bottomRight.x - rightBlock->width() - SIDE_MARGIN);
}

OxelPreloader::OxelPreloader(DisplayObjectContainer& parent) : _preloaderMC(LoadingScreen::createClip()) {
    _preloaderMC->gotoAndStop(1);
    parent.addChild(_preloaderMC);
}

void OxelPreloader::update() {
    if (_preloaderMC && _preloaderMC->stage()) {
        LoadingScreen::fitToStage(_preloaderMC);
        LoadingScreen::coverStage(_preloaderMC);
    }
}

void OxelPreloader::destroy() {
    if (const auto clip = std::exchange(_preloaderMC, nullptr)) {
        removeFromParent(clip);
    }
}

} // namespace zorbel::engine
