// The engine's managers and a popup manager set up as the app sets it up, over a game that counts its taps.
#pragma once

#include "assets/locale/LocalizationManager.h"
#include "engine/GameEngineFacade.h"
#include "foundation/helpers/MovieClipHelpers.h"
#include "foundation/logging/Logger.h"
#include "foundation/logging/targets/LogTarget.h"
#include "platform/display/MovieClip.h"
#include "platform/display/TextField.h"
#include "support/Harness.h"
#include "ui/popups/PopupManager.h"

namespace zorbel::test {

class PopupFixture : public testing::Test {
protected:
    using Texts = std::vector<std::string>;

    PopupFixture() {
        foundation::LogFactory::addTarget(create<foundation::TraceLogTarget>());
        // The holder is added after the game and so lies above it: an open popup's layer catches
        // the taps that would otherwise reach the game.
        harness.stage().addChild(root);
        root->addChild(game);
        root->addChild(holder);
        game->graphics().beginFill(0x66BB88);
        // Larger than the windows the tests set, the widest being 2400, so a point that misses the
        // game is covered by something above it.
        game->graphics().drawRect(0, 0, 4000, 4000);

        // Has to be written before init(), which is given its name. Packs outside this table are
        // unknown to the download popup.
        writeFile(harness.appFolder() / "logic.xml", R"(<logic><availableExtensionPacks>
            <extensionPack id="de_core" lang="de" type="core" path="de_core.zip" version="1"/>
            <extensionPack id="de_intro" lang="de" type="other" path="de_intro.zip" version="1"/>
        </availableExtensionPacks></logic>)");
        facade.construct(root);
        facade.init({.settings = "", .assets = "", .logic = "logic.xml"});
        harness.runFrames(2);

        popups.init(holder);
        popups.modifyTranslucidLayerAlpha(0.85);
        facade.registerMediator(refTo(&popups));
    }

    /// Whether a tap in the top left corner gets through to the game.
    [[nodiscard]] bool gameTakesTaps() { return harness.stage().pointer().targetAt({2, 2}) == game; }

    template <class T = platform::DisplayObject>
    static Ref<T> part(const Ref<ui::IPopup>& popup, std::string_view path) {
        // Dots in the path step down through nested children, starting at the popup's main clip,
        // as in "confirm.container_up.title".
        return foundation::MovieClipHelpers::extract<T>(popup->mainMC(), path);
    }

    static std::string textAt(const Ref<ui::IPopup>& popup, std::string_view path) {
        return part<platform::TextField>(popup, path)->text();
    }

    // Declared first, so it is there before the sprites are made and outlasts them on destruction.
    Harness harness;
    Ref<platform::Sprite> root = create<platform::Sprite>();
    Ref<platform::Sprite> game = create<platform::Sprite>();
    Ref<platform::Sprite> holder = create<platform::Sprite>();
    engine::GameEngineFacade& facade = engine::GameEngineFacade::getInstance();
    ui::PopupManager& popups = ui::PopupManager::getInstance();
};

} // namespace zorbel::test
