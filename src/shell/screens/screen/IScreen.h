// One of the pages that the shell shows under its menu.
#pragma once

#include "foundation/interfaces/Lifecycle.h"
#include "platform/display/MovieClip.h"

namespace zorbel::shell {

/// A screen is started the first time that it becomes the current one, and woken every later time.
class IScreen : public virtual foundation::IRunnable {
public:
    /// The main clip's container for the screens.
    static constexpr std::string_view HOLDER = "screens_ph";

    void start() final;

    /// The root that is shown and hidden.
    [[nodiscard]] const Ref<platform::Sprite>& getGraphics() const { return _graphics; }
    [[nodiscard]] bool getIsStarted() const { return _isStarted; }

    /// A tap that a swipe manager has recognised.
    virtual void clicked(platform::Point /*stagePoint*/) {}
    /// The screen has faded out.
    virtual void deactivate() { sleep(); }
    virtual void setMessage(std::string_view /*text*/) {}
    virtual void update() {}

protected:
    /// A movie of the shell's package. It is the one loaded instance, so a screen must leave it as it found it.
    [[nodiscard]] static Ref<platform::MovieClip> loadedMovie(std::string_view assetId);

    /// Also makes the root reachable by paths through the holder, under that name, without showing it.
    void setGraphics(Ref<platform::Sprite> root, const Ref<platform::MovieClip>& mainClip, std::string_view name);
    virtual void onStart() = 0;

private:
    Ref<platform::Sprite> _graphics;
    bool _isStarted = false;
};

} // namespace zorbel::shell
