// The screen that says who and what made the game.
#pragma once

#include "shell/helper/BitmapHelper.h"
#include "shell/screens/BrickScreen.h"

#include <set>

namespace zorbel::shell {

class PelloraIntroLevelProxy;

/// The bricks fill column after column. An entry without a text in the current language is left out.
class CreditsScreenView final : public BrickScreen {
public:
    void init(const Ref<platform::MovieClip>& mainClip, const PelloraIntroLevelProxy& proxy);
    void destroy() override;

private:
    /// A column and a row.
    using Cell = std::pair<int, int>;

    void onStart() override { swipeManager().start(); }
    /// Puts a brick of so many cells each way on the next free cell.
    void append(const Ref<platform::MovieClip>& brick, int span);

    const Ref<StillArt> _stillArt = create<StillArt>();
    Cell _cursor;
    std::set<Cell> _takenCells;
};

} // namespace zorbel::shell
