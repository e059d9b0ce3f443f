// The shell's row of menu buttons, and the branding blocks that lead home too.
#pragma once

#include "platform/mvc/Notifier.h"
#include "shell/helper/Buttons.h"

namespace zorbel::shell {

struct LocalizableData;

/// The buttons take taps once their opening animation has ended.
class MenuButtonsView final : public platform::Notifier, public virtual foundation::IRunnable {
public:
    static constexpr std::string_view BTN_BRANDING1 = "branding_block_1";
    static constexpr std::string_view BTN_BRANDING2 = "branding_block_2";
    static constexpr std::string_view BTN_BRANDING3 = "branding_block_3";

    /// The menu's entries are those of the localizables that label a slot.
    void init(Ref<platform::MovieClip> mainClip, Ref<actions::ActionPlayer> actionPlayer,
              const std::vector<LocalizableData>& localizables);
    void start() override;
    void sleep() override { _buttons.sleep(); }
    void wakeup() override { _buttons.wakeup(); }
    void destroy() override;

    /// Centres the row on the stage.
    void arrange();
    void goToHomePage() { activate("home"); }

private:
    void buildRow(const std::vector<LocalizableData>& localizables);
    void addButton(std::string_view id, std::string_view path);
    void onActionComplete(const actions::ActionEvent& event);
    void onClick(const std::string& id);
    void activate(std::string_view id);
    void select(int index);

    Ref<platform::MovieClip> _mainClip;
    Ref<actions::ActionPlayer> _actionPlayer;
    Buttons _buttons;
    std::optional<int> _selectedIndex;
};

} // namespace zorbel::shell
