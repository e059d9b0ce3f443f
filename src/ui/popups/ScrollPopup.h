// The base of a popup whose content may be taller than its window.
#pragma once

#include "ui/popups/BasePopup.h"

#include <array>

namespace zorbel::ui {

class ScrollManager;

/// The geometry comes from the `scrollBar` child of its `popUp` element, and the controls are its interactive elements
/// of the ids below. A subclass names the scroll bar and the content before it has finished opening. The scroll bar
/// is hidden when the content fits.
class ScrollPopup : public BasePopup {
public:
    static constexpr std::array<std::string_view, 4> SCROLL_COMPONENTS_AINT_IDS{"arrowUp", "arrowDown", "slider",
                                                                                "bar"};

    void setScrollBarMC(Ref<platform::MovieClip> clip) { _scrollBarMC = std::move(clip); }
    void setTfToBeScrolled(Ref<platform::DisplayObject> content) { _tfToBeScrolled = std::move(content); }

    void sleep() override;
    void wakeup() override;
    void destroy() override;

protected:
    using BasePopup::BasePopup;

    void extractRolloverables() override;

    bool _useWheel = true;

private:
    Ref<ScrollManager> _scrollManager;
    Ref<platform::MovieClip> _scrollBarMC;
    Ref<platform::DisplayObject> _tfToBeScrolled;
};

} // namespace zorbel::ui
