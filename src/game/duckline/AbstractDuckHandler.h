// A duck of the duck lines. It holds no rule of the game: it animates when told, and reports taps and ends.
#pragma once

#include "game/core/NumberedDuck.h"

namespace zorbel::game {

/// The names of its notifications carry no level: only the controller on screen acts on them.
class AbstractDuckHandler final : public NumberedDuck {
public:
    // The body of these is the duck.
    static constexpr std::string_view DUCK_SELECTED = "_duckSelected";
    static constexpr std::string_view DUCK_ALREADY_SELECTED = "_duckAlreadySelected";
    /// The right duck is under water, and can be moved to its place.
    static constexpr std::string_view PLACE_DUCK = "_placeDuck";
    static constexpr std::string_view RIGHT_ANIM_FINISHED = "_rightAnimFinished";
    static constexpr std::string_view DUCK_HIDEN = "_duckHidden";
    static constexpr std::string_view DUCK_APPEARED = "_duckAppeared";
    // Sent by a run, and by the animation that follows it.
    static constexpr std::string_view RUN_OVER = "_runOver";
    static constexpr std::string_view CUCARACHA_OVER = "_cucarachaOver";

    AbstractDuckHandler() : NumberedDuck("number") {}

    /// True until the duck has been the right answer.
    [[nodiscard]] bool getActive() const { return _active; }
    [[nodiscard]] const Ref<actions::IAction>& getShowAction() const { return _showAction; }
    /// Brings the holder in front of the other ducks, and gives the duck's clip.
    const Ref<platform::MovieClip>& getNewGraphics();

    /// Cheers, dives, and comes up again.
    void right() override;
    void hide() { perform(_hideAction); }
    void show();
    /// Cheers now and then, without end.
    void startEndAction() { startAction(_endAction); }
    /// Starts any action of the level in place of the duck's own.
    void startAction(const actions::ActionKey& action);
    void startWithNoInteraction() {}

private:
    void parseLogicXML(const platform::Xml& element) override { _showAction = adopt(element, "showAction"); }
    void onClick() override { announce(_active ? DUCK_SELECTED : DUCK_ALREADY_SELECTED); }
    void onActionComplete(const actions::ActionEvent& event) override;
    void onStepComplete(const actions::IAction& step);

    Ref<actions::IAction> _showAction;
    bool _active = true;
};

} // namespace zorbel::game
