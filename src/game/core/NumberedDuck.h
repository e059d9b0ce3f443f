// What the ducklings of level 2 and those of the duck lines have in common.
#pragma once

#include "game/core/Scene.h"
#include "platform/mvc/Notifier.h"

#include <algorithm>

namespace zorbel::ui {
class AInteractive;
class AInteractiveEvent;
} // namespace zorbel::ui

namespace zorbel::game {

/// Drives one duck clip through the actions that its "duck" element of the logic file names. The clip and the actions
/// outlive it: the next run builds another on them.
class NumberedDuck : public platform::Notifier, public virtual foundation::IRunnable {
public:
    /// Throws an `Error` when the clip or one of the actions is missing.
    void init(const Scene& scene, const platform::Xml& element);
    /// It takes taps from now on, and idles.
    void start() override;
    void sleep() override { removeInteraction(); }
    void wakeup() override { addInteraction(); }
    void destroy() override;

    /// The number that it wears.
    [[nodiscard]] int getIndex() const { return _index; }
    [[nodiscard]] const Ref<platform::MovieClip>& getGraphics() const { return _duckMC; }
    /// The clip's parent, which is what a run moves and scales.
    [[nodiscard]] Ref<platform::DisplayObjectContainer> holder() const { return _duckMC->parent(); }
    /// Whether the pointer is inside the clip's bounding box.
    [[nodiscard]] bool checkClick() const { return _duckMC->bounds().contains(_duckMC->mousePosition()); }

    // A duck that has not been started takes no taps either way.
    void removeInteraction();
    void addInteraction();

    /// Drops whatever else it is doing. A duck that idles already carries on.
    void idle();
    void wrong() { perform(_wrongAction); }
    virtual void right() { perform(_rightAction); }
    /// Cheers another duck, then idles.
    void successAll();
    void highlight() { perform(_hintAction); }
    void unhighlight();
    void stopAllActions();

protected:
    /// The attribute of the element that holds the number.
    explicit NumberedDuck(std::string_view numberAttribute) : _numberAttribute(numberAttribute) {}

    /// Finds the actions that only this kind of duck has.
    virtual void parseLogicXML(const platform::Xml& /*element*/) {}
    virtual void onClick() = 0;
    /// An action begun by `perform` has completed, or one of its steps.
    virtual void onActionComplete(const actions::ActionEvent& event) = 0;

    /// The action that the attribute names. `stopAllActions` covers it from now on.
    [[nodiscard]] Ref<actions::IAction> adopt(const platform::Xml& element, std::string_view attribute);
    /// Starts the action in place of all the others.
    void perform(const Ref<actions::IAction>& action, actions::StartOptions options = {.callLater = false});
    void checkDuckNumber() { showDuckNumber(*_duckMC, _index); }
    /// Splashes when the action was a single hop.
    static void splashAfter(const actions::IAction& action);
    /// Sends a notification with the duck as its body.
    void announce(std::string_view name) { sendNotification(name, refTo(this)); }

    Scene _scene;
    Ref<platform::MovieClip> _duckMC;
    Ref<actions::IAction> _wrongAction;
    Ref<actions::IAction> _rightAction;
    Ref<actions::IAction> _hintAction;
    Ref<actions::IAction> _hideAction;
    Ref<actions::IAction> _endAction;

private:
    void onInteraction(const ui::AInteractiveEvent& event);

    std::string_view _numberAttribute;
    Ref<ui::AInteractive> _duckAInt;
    Ref<actions::IAction> _idleAction;
    Ref<actions::IAction> _successAllAction;
    std::vector<Ref<actions::IAction>> _actions;
    int _index = 0;
};

/// The "duck" elements of the scene's logic file. Throws an `Error` unless there are that many.
[[nodiscard]] std::vector<platform::Xml> duckElements(const Scene& scene, int count);

/// The ducks of the scene's logic file, in its order.
template <std::derived_from<NumberedDuck> Duck>
[[nodiscard]] std::vector<Ref<Duck>> buildDucks(const Scene& scene, int count) {
    std::vector<Ref<Duck>> ducks;
    for (const auto& element : duckElements(scene, count)) {
        ducks.emplace_back(create<Duck>())->init(scene, element);
    }
    return ducks;
}

/// The first duck whose bounding box holds the pointer, or null.
template <std::derived_from<NumberedDuck> Duck>
[[nodiscard]] Ref<Duck> duckUnderPointer(const std::vector<Ref<Duck>>& ducks) {
    const auto found = std::ranges::find_if(ducks, &Duck::checkClick);
    return found == ducks.end() ? nullptr : *found;
}

/// The chosen duck plays its right action, and all the others cheer it.
template <std::derived_from<NumberedDuck> Duck>
void cheer(const std::vector<Ref<Duck>>& ducks, const Duck& chosen) {
    for (const auto& duck : ducks) {
        if (duck.get() == &chosen) {
            duck->right();
        } else {
            duck->successAll();
        }
    }
}

} // namespace zorbel::game
