/*
 * Adds a scroll bar to a popup by building a ScrollManager from the popup's XML and its
 * interactive elements. The manager exists only when the content is taller than the window, so
 * sleep, wakeup and destroy check for it before passing the call on.
 */
#include "ui/popups/ScrollPopup.h"

#include "foundation/helpers/MovieClipHelpers.h"
#include "platform/core/Numbers.h"
#include "platform/core/Runtime.h"
#include "ui/popups/ScrollManager.h"

#include <algorithm>

namespace zorbel::ui {

using namespace platform;
using foundation::MovieClipHelpers::removeFromParent;

void ScrollPopup::sleep() {
    BasePopup::sleep();
    if (_scrollManager) {
        _scrollManager->sleep();
    }
}

void ScrollPopup::wakeup() {
    BasePopup::wakeup();
    if (_scrollManager) {
        _scrollManager->wakeup();
    }
}

void ScrollPopup::destroy() {
    // The manager goes first, since its destroy still moves the content. Each member is emptied
    // before its object is torn down, so a repeated call finds null.
    if (const auto manager = std::exchange(_scrollManager, nullptr)) {
        manager->destroy();
    }
    if (const auto content = std::exchange(_tfToBeScrolled, nullptr)) {
        removeFromParent(content);
    }
    if (const auto scrollBar = std::exchange(_scrollBarMC, nullptr)) {
        removeFromParent(scrollBar);
    }
    BasePopup::destroy();
}

void ScrollPopup::extractRolloverables() {
    BasePopup::extractRolloverables();
    if (!_scrollBarMC || !_tfToBeScrolled) {
        throw IllegalOperationError("The scroll popup [" + getId() + "] has no scroll bar, or nothing to scroll");
    }
    for (const auto id : SCROLL_COMPONENTS_AINT_IDS) {
        // findAInteractiveByID looks a control up by id alone, so a repeated id would be
        // ambiguous; the popup then stays without a manager.
        if (std::ranges::count(_rolloverAbles, id, &AInteractive::getID) > 1) {
            trace("23 Duplicate aInteractive in XML! Error");
            return;
        }
    }
    const auto number = [&](std::string_view name) {
        return toNumber(_logicXML.child("scrollBar").child(name).attribute("value"));
    };
    if (_tfToBeScrolled->height() <= number("maskHeight")) {
        _scrollBarMC->setVisible(false);
        return;
    }
    const auto control = [&](std::size_t role) { return findAInteractiveByID(SCROLL_COMPONENTS_AINT_IDS.at(role)); };
    _scrollManager = create<ScrollManager>(_scrollBarMC, _tfToBeScrolled);
    // The roles 0 to 3 follow the order of both the id array and the fields of Controls, so the
    // three must change together.
    _scrollManager->init({control(0), control(1), control(2), control(3)}, _useWheel);
    _scrollManager->setScrollConsts(
        {number("upperMaskY"), number("maskHeight"), number("upperScrollBarY"), number("lowerScrollBarY")});
    _scrollManager->start();
}

} // namespace zorbel::ui
