// The base of every dialog that the popup manager opens.
#pragma once

#include "foundation/interfaces/Lifecycle.h"
#include "platform/core/Xml.h"
#include "platform/display/Sprite.h"
#include "platform/mvc/Notifier.h"

namespace zorbel::platform {
class ApplicationDomain;
class MovieClip;
} // namespace zorbel::platform

namespace zorbel::assets {
class SwfAsset;
}

namespace zorbel::actions {
class ActionEvent;
class ActionPlayer;
} // namespace zorbel::actions

namespace zorbel::ui {

class AInteractive;
class AInteractiveEvent;

namespace PopupConsts {

/// A popup has finished opening, or closing. The body is the popup.
inline constexpr std::string_view POPUP_OPENED = "__popup__opened";
inline constexpr std::string_view POPUP_CLOSED = "__popup__closed";
inline constexpr std::string_view POPUP_LOGIC_XML_ID = "PopUpLogic";

} // namespace PopupConsts

/// Holds the art, plays the actions "openAction" and "closeAction" of its `popUp` element where there are such, and
/// builds that element's interactive elements once it is open. A subclass places the art and gives taps a meaning.
class BasePopup : public platform::Sprite, public platform::Notifier, public virtual foundation::ISleepWakeupDestroy {
public:
    static constexpr std::string_view OPEN_ACTION = "openAction";
    static constexpr std::string_view CLOSE_ACTION = "closeAction";

    /// The arguments are those that the opener gave the manager.
    virtual void init(const platform::Xml& logic, const platform::Arguments& arguments);
    virtual void open();
    /// A popup that is closed while it opens never finishes opening.
    virtual void close();
    /// Enables, or disables, the elements of an open popup.
    void activate();
    void deactivate();
    void sleep() override;
    void wakeup() override;
    /// Closes at once, without the closing action.
    void destroy() override;
    virtual void resize(int width, int height) = 0;
    /// Lays the popup out anew: the stage has changed its size.
    virtual void fitToStage();

    [[nodiscard]] const std::string& getId() const { return _id; }
    /// From `open` until `close`.
    [[nodiscard]] bool getIsOpened() const { return _isOpened; }
    [[nodiscard]] bool getIsActive() const { return _isActive; }
    /// Null before `init` and after `destroy`.
    [[nodiscard]] const Ref<platform::MovieClip>& mainMC() const { return _mainMC; }

    /// Null when there is none, as before the popup has finished opening.
    [[nodiscard]] Ref<AInteractive> findAInteractiveByID(std::string_view id) const;
    [[nodiscard]] Ref<AInteractive> retrieveAIntById(std::string_view id) const { return findAInteractiveByID(id); }
    /// Gives the elements' clips the hand cursor.
    void setAIntstargetsButtonModeTrue();

protected:
    explicit BasePopup(std::string_view popupId = {}) : _id(popupId) {}

    /// Gets the art and adds it. By default that is the class named like the popup, from the first of the manager's
    /// clip sources that has it.
    virtual void retrieveMainMC();
    virtual void tryRetrieveGraphics(const Ref<assets::SwfAsset>& source);
    virtual void addMainMC();
    /// Where the art stands in the popup.
    [[nodiscard]] virtual platform::Point getCoordsForPopup() = 0;

    virtual void doOpened();
    virtual void doClosed();
    virtual void extractRolloverables();
    void startAInteractives();
    void removeRolloverAbles();
    void enableInteraction();
    void disableInteraction();

    virtual void onInteractiveClick(AInteractive& /*element*/) {}
    virtual void onInteractiveOver(AInteractive& /*element*/) {}
    virtual void onInteractiveOut(AInteractive& /*element*/) {}
    virtual void onInteractiveDown(AInteractive& /*element*/) {}
    virtual void onInteractiveUp(AInteractive& /*element*/) {}

    platform::Xml _logicXML;
    Ref<platform::MovieClip> _mainMC;
    Ref<platform::ApplicationDomain> _mainMCAppDom;
    Ref<actions::ActionPlayer> _actionPlayer;
    std::vector<Ref<AInteractive>> _rolloverAbles;

private:
    /// Starts the action and says whether there is one. Its end ends the opening or the closing.
    bool playAwaited(std::string_view actionId);
    /// Stops the action that is awaited, unheard, and says whether there was one.
    bool abandonAwaited();
    void onActionEnded(const actions::ActionEvent& event);
    void onInteractiveEvent(AInteractiveEvent& event);

    std::string _id;
    std::string_view _awaitedActionId;
    bool _waitsForCloseAction = true;
    bool _isOpened = false;
    bool _isActive = false;
    bool _isSleeping = false;
};

using IPopup = BasePopup;

} // namespace zorbel::ui
