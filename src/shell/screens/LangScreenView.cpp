/*
 * Builds one button per available language when the screen starts, and only then finishes the page
 * and starts the swiping. Taps come in as stage points, and clicked passes them to the button that
 * was hit.
 */
#include "shell/screens/LangScreenView.h"

#include "assets/loaders/manager/AssetManager.h"
#include "engine/GameEngineFacade.h"
#include "foundation/helpers/IRunnableHelpers.h"
#include "shell/screens/elements/LangButtonView.h"

#include <algorithm>

namespace zorbel::shell {

using namespace platform;

void LangScreenView::onStart() {
    auto languages = engine::GameEngineFacade::getInstance().assetManager()->getExtensionsAvailableLanguages();
    std::erase(languages, ""); // a device without packs offers its own language, and may have none
    for (const auto& language : languages) {
        // Read before the new button is added, so it counts from 0. With 4 rows, index 5 goes to
        // column 1, row 1.
        const int index = static_cast<int>(_buttons.size());
        const auto& button = _buttons.emplace_back(create<LangButtonView>());
        button->init(language);
        place(button->getGraphics(), index / rows(), index % rows());
    }
    finishPage();
    swipeManager().start();
}

void LangScreenView::clicked(Point stagePoint) {
    const auto hit = std::ranges::find_if(
        _buttons, [&](const auto& button) { return button->getGraphics()->hitTestPoint(stagePoint); });
    // A tap beside the buttons does nothing.
    if (hit != _buttons.end()) {
        (*hit)->clicked();
    }
}

void LangScreenView::destroy() {
    BrickScreen::destroy();
    foundation::IRunnableHelpers::destroy(std::exchange(_buttons, {}));
}

} // namespace zorbel::shell
