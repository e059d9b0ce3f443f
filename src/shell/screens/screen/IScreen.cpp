/*
 * Holds what the shell's screens share: the started flag, the lookup of loaded movies and the
 * registration of their root.
 */
#include "shell/screens/screen/IScreen.h"

#include "assets/loaders/manager/AssetManager.h"
#include "engine/GameEngineFacade.h"
#include "foundation/helpers/MovieClipHelpers.h"
#include "shell/PelloraIntroLevel.h"

namespace zorbel::shell {

using namespace platform;

void IScreen::start() {
    // Set before the hook, so the screen already counts as started while onStart runs.
    _isStarted = true;
    onStart();
}

Ref<MovieClip> IScreen::loadedMovie(std::string_view assetId) {
    auto movie = engine::GameEngineFacade::getInstance().assetManager()->getMC(assetId, PelloraIntroLevel::PACKAGE_ID);
    // Failing here names the movie, rather than leaving a null for the caller to trip over.
    if (!movie) {
        throw Error(fmt::format("The movie [{}] has not loaded", assetId));
    }
    return movie;
}

void IScreen::setGraphics(Ref<Sprite> root, const Ref<MovieClip>& mainClip, std::string_view name) {
    _graphics = std::move(root);
    foundation::MovieClipHelpers::extract<Sprite>(mainClip, HOLDER)->setMember(name, _graphics);
}

} // namespace zorbel::shell
