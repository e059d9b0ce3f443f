// The gate that keeps small children away from what is meant for adults.
#pragma once

#include "ui/popups/StagePopup.h"

namespace zorbel::ui {

/// Shows four numbers, and spells out in words the order in which to tap them. It serves one attempt: a wrong tap
/// closes it. Its arguments are a boxed `Callback`, the array of the callback's arguments, and a scale.
class ParentalPopup final : public StagePopup {
public:
    static constexpr std::string_view NAME = "popup_parental";
    /// The notification that the gate has closed without being passed.
    static constexpr std::string_view POPUP_PARENTAL_CLOSED = "popupParentalClosed";
    static constexpr std::string_view POPUP_GRAPHICS_LINKAGE = "parental_popup";
    static constexpr std::string_view LOCALIZABLE_TEXT_ASSET_PACKAGE = "parentalText";
    static constexpr std::string_view LOCALIZABLE_TEXT_ASSET_ID = "popupParental";
    static constexpr std::string_view PARENTAL_ICON_ID = "parent_icon";

    using Callback = std::function<void(const platform::Arguments&)>;

    /// Opens a gate through the popup manager. The callback runs when it is passed, just before it closes.
    static Ref<IPopup> show(std::function<void()> callback, double scale = 0);

    ParentalPopup() : StagePopup(NAME, POPUP_GRAPHICS_LINKAGE) {}

    void init(const platform::Xml& logic, const platform::Arguments& arguments) override;
    void close() override;
    void destroy() override;

private:
    void prepareArt() override;
    void arrangeArt() override;
    void doOpened() override;
    void onInteractiveClick(AInteractive& element) override;

    void showPrompt();
    [[nodiscard]] bool isPassed() const { return _rightTaps == _sequence.size(); }

    Callback _callBack;
    platform::Arguments _callBackArguments;
    /// The numbers in the order in which they must be tapped.
    std::vector<int> _sequence;
    std::size_t _rightTaps = 0;
    bool _isClosing = false;
};

} // namespace zorbel::ui
