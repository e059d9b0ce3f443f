// A busy indicator for a long wait.
#pragma once

#include "platform/core/Runtime.h"
#include "ui/popups/StagePopup.h"

namespace zorbel::ui {

/// Whoever opens it closes it. If nobody does, it gives up with an error text and then closes itself.
class LoadingPopup final : public StagePopup {
public:
    static constexpr std::string_view NAME = "loading_popup";
    static constexpr std::string_view POPUP_GRAPHICS_LINKAGE = "loading_popup";
    static constexpr platform::Milliseconds TIME_TO_STAY_OPENED{30'000};
    static constexpr platform::Milliseconds TIME_TO_SHOW_ERROR{5000};

    LoadingPopup() : StagePopup(NAME, POPUP_GRAPHICS_LINKAGE) {}

    void open() override;
    void close() override;
    /// Gives up at once.
    void displayError();

private:
    void scaleArt() override { resize(0, 0); }
    void arrangeArt() override;

    /// The wait, and then the time for which the error shows. Both go on while the popup sleeps.
    platform::Timeout _timeout;
    bool _showsError = false;
};

} // namespace zorbel::ui
