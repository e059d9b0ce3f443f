// The loading screen.
#pragma once

#include "foundation/interfaces/Lifecycle.h"

namespace zorbel::platform {
class DisplayObjectContainer;
class MovieClip;
} // namespace zorbel::platform

namespace zorbel::engine {

/// The clip that shows at start-up and between levels.
namespace LoadingScreen {

// The local store, and its field, that name the character which the child has picked.
inline constexpr std::string_view STORE = "pellora_member";
inline constexpr std::string_view CHARACTER_FIELD = "icon";
inline constexpr std::string_view DEFAULT_CHARACTER = "pellora";

/// A new clip with the child's character; the plain one when there is none, or it is unknown.
[[nodiscard]] Ref<platform::MovieClip> createClip();
[[nodiscard]] Ref<platform::MovieClip> createClip(std::string_view character);
/// Makes a clip that is on the stage as high as that, unless the stage is upright; centres it, and places its branding.
void fitToStage(const Ref<platform::MovieClip>& clip);
/// Hides what would show round a fitted screen, with the colour of the stage.
void coverStage(const Ref<platform::MovieClip>& clip);
/// Moves the clip's three branding blocks to the bottom edge and the corners of the stage.
void placeBranding(const Ref<platform::MovieClip>& clip);

} // namespace LoadingScreen

/// Shows the loading screen from the app's arrival on the stage until the game is ready.
class OxelPreloader final : public virtual foundation::IDestroy {
public:
    explicit OxelPreloader(platform::DisplayObjectContainer& parent);

    /// Fits the clip to the stage.
    void update();
    void destroy() override;

private:
    Ref<platform::MovieClip> _preloaderMC;
};

} // namespace zorbel::engine
