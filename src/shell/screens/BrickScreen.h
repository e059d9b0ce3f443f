// What the credits and the language screen share: columns of bricks on a page that scrolls sideways.
#pragma once

#include "shell/managers/HorizontalSwipeManager.h"
#include "shell/screens/screen/IScreen.h"

namespace zorbel::shell {

struct Placing;

/// The small brick: an icon, a title and a line under it.
namespace Brick {

/// A new one, on its first frame.
[[nodiscard]] Ref<platform::MovieClip> create();
/// Puts the icon of that frame label in the brick.
void setIcon(const Ref<platform::MovieClip>& brick, std::string_view label, const Placing& placing);
void setTexts(const Ref<platform::MovieClip>& brick, std::string_view title, std::string_view description);

} // namespace Brick

class BrickScreen : public IScreen {
public:
    // The heights of the stage, in inches, from which a column has one more row.
    static constexpr double PHONE_MAX_HEIGHT = 3;
    static constexpr double TABLET_7_MAX_HEIGHT = 4;
    static constexpr double TABLET_10_MAX_HEIGHT = 6;

    void sleep() override { _swipeManager->sleep(); }
    void wakeup() override { _swipeManager->wakeup(); }
    void destroy() override;

protected:
    static constexpr double GAP = 4;

    /// Takes the screen's movie, and fits the grid to the physical height of the stage.
    void initGrid(std::string_view assetId, const Ref<platform::MovieClip>& mainClip, std::string_view name);
    /// Scales the brick to the width of so many cells, and adds it to the page.
    void place(const Ref<platform::MovieClip>& brick, int column, int row, int cellsWide = 1);
    /// Once the bricks are in place, lets them be swiped, or centres them when they all fit.
    void finishPage();

    [[nodiscard]] int rows() const { return _rows; }
    [[nodiscard]] platform::Sprite& page() const { return *_page; }
    [[nodiscard]] HorizontalSwipeManager& swipeManager() const { return *_swipeManager; }

private:
    const Ref<HorizontalSwipeManager> _swipeManager = create<HorizontalSwipeManager>();
    Ref<platform::Sprite> _page;
    Ref<platform::Sprite> _hitArea;
    int _rows = 0;
    platform::Point _cellSize;
};

} // namespace zorbel::shell
