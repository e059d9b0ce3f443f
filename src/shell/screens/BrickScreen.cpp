/*
 * Lays out bricks in a grid whose number of rows depends on the physical height of the stage, and
 * hands the page to the swipe manager. A derived screen calls initGrid first, which finds the page
 * and the cell size, then place for its bricks, and finishPage last, because that measures what
 * has been placed. The Brick functions make and fill the small brick, whose natural size also sets
 * the shape of a cell.
 */
#include "shell/screens/BrickScreen.h"

#include "engine/Document.h"
#include "foundation/helpers/MovieClipHelpers.h"
#include "platform/device/Device.h"
#include "platform/display/Stage.h"
#include "platform/display/TextField.h"
#include "shell/PelloraIntroLevel.h"
#include "shell/proxy/PelloraIntroLevelProxy.h"

namespace zorbel::shell {

using namespace platform;
using namespace foundation::MovieClipHelpers;
using engine::Document;

namespace {

constexpr double VISIBLE_WIDTH = 960;
constexpr int FEWEST_ROWS = 3;

// Each limit that is reached adds a row to the fewest. A stage 1080 pixels high at 240 DPI
// measures 4.5 inches, which passes 3 and 4 but not 6, so it gets 5 rows. A height equal to a
// limit counts as reached.
int rowsForStage() {
    const double inches = Stage::getInstance().stageHeight() / Device::getInstance().capabilities().screenDPI;
    int rows = FEWEST_ROWS;
    for (const double limit :
         {BrickScreen::PHONE_MAX_HEIGHT, BrickScreen::TABLET_7_MAX_HEIGHT, BrickScreen::TABLET_10_MAX_HEIGHT}) {
        rows += inches >= limit ? 1 : 0;
    }
    return rows;
}

} // namespace

Ref<MovieClip> Brick::create() {
    auto brick = createFromAppDom(Document::appDom(), "credits_brick_mc");
    brick->gotoAndStop(1);
    return brick;
}

void Brick::setIcon(const Ref<MovieClip>& brick, std::string_view label, const Placing& placing) {
    const auto icon = createFromAppDom(Document::appDom(), "credits_icon");
    icon->gotoAndStop(label);
    icon->setPosition(Point{1.0 * placing.x, 1.0 * placing.y} - icon->bounds().topLeft());
    icon->setWidth(placing.width);
    icon->setHeight(placing.height);

    const auto holder = extract<Sprite>(brick, "game_thumb_icon");
    // Emptied first, so that a second call replaces the icon instead of stacking another on it.
    holder->removeChildren();
    holder->addChild(icon);
}

void Brick::setTexts(const Ref<MovieClip>& brick, std::string_view title, std::string_view description) {
    const auto titleField = extract<TextField>(brick, "title.title");
    auto format = titleField->defaultTextFormat();
    format.bold = true;
    // Set before the text, because a default format applies to text that is put in afterwards.
    titleField->setDefaultTextFormat(format);
    titleField->setText(title);
    extract<TextField>(brick, "description.description")->setText(description);
}

void BrickScreen::initGrid(std::string_view assetId, const Ref<MovieClip>& mainClip, std::string_view name) {
    setGraphics(loadedMovie(assetId), mainClip, name);
    _page = extract<Sprite>(getGraphics(), "swipe.page");
    _rows = rowsForStage();
    const Rectangle natural = Brick::create()->bounds();
    // Scales a natural brick so that the rows share the screen's height. With a height of 600, 4
    // rows and a brick of 300 by 100, the factor is 1.5 and a cell is 450 by 150.
    _cellSize = Point{natural.width, natural.height} * (PelloraIntroLevel::SCREEN_MAX_HEIGHT / _rows / natural.height);
}

// One scale serves both directions, so the brick keeps its proportions and only its width is
// fitted.
void BrickScreen::place(const Ref<MovieClip>& brick, int column, int row, int cellsWide) {
    brick->setScale(cellsWide * _cellSize.x / brick->bounds().width);
    brick->setPosition({column * (_cellSize.x + GAP), row * (_cellSize.y + GAP)});
    _page->addChild(brick);
}

void BrickScreen::finishPage() {
    const Rectangle content = getGraphics()->bounds();
    _hitArea = create<Sprite>();
    // Fully transparent, yet it gives swipes a surface in the gaps between the bricks as well. The
    // least height of 1 keeps the area from being flat when there is no content.
    _hitArea->graphics().beginFill(0, 0);
    _hitArea->graphics().drawRect(0, 0, PelloraIntroLevel::MOVIE_WIDTH, std::max(content.height, 1.0));
    _hitArea->setY(content.y);
    getGraphics()->addChild(_hitArea);

    // A page 700 wide starts at 130. One wider than the visible width would get a negative x, so
    // it starts at 0.
    _page->setX(std::max(0.0, (VISIBLE_WIDTH - _page->width()) / 2));
    _swipeManager->init(_hitArea, _page, {.visibleWidth = VISIBLE_WIDTH});
}

// Works at any stage of the set-up: the page is null before initGrid, and the hit area is null
// before finishPage.
void BrickScreen::destroy() {
    _swipeManager->destroy();
    if (_page) {
        _page->removeChildren();
    }
    if (const auto hitArea = std::exchange(_hitArea, nullptr)) {
        removeFromParent(hitArea);
    }
}

} // namespace zorbel::shell
