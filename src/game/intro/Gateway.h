// One door of the map.
#pragma once

#include "game/core/Scene.h"
#include "platform/mvc/Notifier.h"

namespace zorbel::ui {
class AInteractive;
class AInteractiveEvent;
} // namespace zorbel::ui

namespace zorbel::game {

/// An open door loops its idle action, and answers a tap with `IntroLevelMediator::GATEWAY_CLICKED`.
class Gateway final : public platform::Notifier, public virtual foundation::IRunnable {
public:
    /// Throws an `Error` when the clip or one of the actions that the "gateway" element names is missing.
    void init(const Scene& scene, const platform::Xml& element);
    void start() override { open(); }
    void sleep() override;
    void wakeup() override;
    void destroy() override;

    /// With its entry animation, the door opens when that has ended.
    void enable(bool withEntry = false);
    void disable();

    /// The level behind the door.
    [[nodiscard]] const std::string& getID() const { return _id; }

private:
    void open();
    void onInteraction(const ui::AInteractiveEvent& event);

    Scene _scene;
    std::string _id;
    Ref<actions::IAction> _introAction;
    Ref<actions::IAction> _idleAction;
    Ref<ui::AInteractive> _element;
    Ref<platform::MovieClip> _door;
    bool _isOpen = false;
};

/// Plays or stops the ornament that moves on its own in some doors and page buttons.
void animateOrnament(const platform::MovieClip& owner, bool playing);

} // namespace zorbel::game
