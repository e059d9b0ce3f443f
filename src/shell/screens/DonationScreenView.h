// The screen on which the loading screen's character is chosen.
#pragma once

#include "shell/helper/BitmapHelper.h"
#include "shell/helper/Buttons.h"
#include "shell/screens/elements/CustomLoaderPreview.h"
#include "shell/screens/screen/IScreen.h"

namespace zorbel::shell {

class PelloraIntroLevelProxy;

class DonationScreenView final : public IScreen {
public:
    void init(const Ref<platform::MovieClip>& mainClip, const PelloraIntroLevelProxy& proxy);
    void sleep() override;
    void wakeup() override;
    void destroy() override;

private:
    // The first showing needs nothing beyond what a wake-up does, as init has already filled the
    // board.
    void onStart() override { wakeup(); }
    void choose(const std::string& character);
    void markChosen();

    // Null before init and again after destroy.
    Ref<platform::MovieClip> _board;
    // In the order of the logic file. Each name must match a clip on the board, because init and
    // markChosen look it up there.
    std::vector<std::string> _characters;
    Buttons _buttons;
    const Ref<CustomLoaderPreview> _preview = create<CustomLoaderPreview>();
    const Ref<StillArt> _stillArt = create<StillArt>();
};

} // namespace zorbel::shell
