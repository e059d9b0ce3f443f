// Turns a tap on a level's back-button clip into the notification that the device's back key sends too.
#pragma once

#include "foundation/interfaces/Lifecycle.h"

#include <string_view>

namespace zorbel::platform {
class MovieClip;
}

namespace zorbel::ui {

class AInteractive;
class AInteractiveEvent;

class BackButton final : public virtual foundation::IRunnable {
public:
    static constexpr std::string_view BACK = "backBtnClicked";

    BackButton();

    void init(const Ref<platform::MovieClip>& graphics);
    void start() override;
    void sleep() override;
    void wakeup() override;
    /// Also takes the clip out of its parent.
    void destroy() override;

private:
    void onInteraction(const AInteractiveEvent& event);

    Ref<AInteractive> _element;
    Ref<platform::MovieClip> _graphics;
};

} // namespace zorbel::ui
