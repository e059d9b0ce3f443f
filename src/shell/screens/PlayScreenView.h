// The home screen: one big button that opens the game.
#pragma once

#include "shell/helper/Buttons.h"
#include "shell/screens/screen/IScreen.h"

namespace zorbel::shell {

/// The button takes taps once it has appeared.
class PlayScreenView final : public IScreen {
public:
    static constexpr std::string_view BTN_PLAY = "main_game_btn";

    void init(const Ref<platform::MovieClip>& mainClip, Ref<actions::ActionPlayer> actionPlayer);
    void sleep() override;
    void wakeup() override;
    void destroy() override;

private:
    void onStart() override;
    void onActionComplete(const actions::ActionEvent& event);

    Ref<actions::ActionPlayer> _actionPlayer;
    Buttons _buttons;
};

} // namespace zorbel::shell
