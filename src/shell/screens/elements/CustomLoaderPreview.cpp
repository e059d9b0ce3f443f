/*
 * Lays a loading screen over the stage for a while, with only its loader part animated. Previews
 * may overlap: each call appends an entry with its own timeout, and since all timeouts are equally
 * long, the front entry is the one whose time is up.
 */
#include "shell/screens/elements/CustomLoaderPreview.h"

#include "engine/preloader/OxelPreloader.h"
#include "foundation/helpers/MovieClipHelpers.h"
#include "platform/display/MovieClip.h"
#include "platform/display/Stage.h"
#include "shell/helper/BitmapHelper.h"

namespace zorbel::shell {

using namespace platform;
using namespace foundation::MovieClipHelpers;
namespace LoadingScreen = engine::LoadingScreen;

void CustomLoaderPreview::playPreview(std::string_view character) {
    Stage& stage = Stage::getInstance();
    const auto clip = LoadingScreen::createClip(character);
    stopRecursive(clip);
    stage.addChild(clip);
    LoadingScreen::fitToStage(clip);
    if (const auto icon = clip->member<Sprite>("icon")) {
        BitmapHelper::bitmaptiseMC(icon);
    }
    LoadingScreen::coverStage(clip);

    const auto loader = extract<MovieClip>(clip, "loader");
    playRecursive(loader);
    // The callback names no entry: it drops the front one, which holds only while entries are
    // added at the back with the same delay.
    _previews.push_back(
        {clip, loader, setTimeout(PREVIEW_TIME, weakCallback(this, &CustomLoaderPreview::removeOldest))});
}

void CustomLoaderPreview::sleep() {
    for (const auto& preview : _previews) {
        stopRecursive(preview.loader);
    }
}

void CustomLoaderPreview::wakeup() {
    for (const auto& preview : _previews) {
        playRecursive(preview.loader);
    }
}

void CustomLoaderPreview::destroy() {
    while (!_previews.empty()) {
        removeOldest();
    }
}

void CustomLoaderPreview::removeOldest() {
    // Moved out of the queue first, so that the clips stay held until they are stopped and
    // detached.
    const Preview oldest = std::move(_previews.front());
    _previews.pop_front();
    stopRecursive(oldest.loader);
    removeFromParent(oldest.clip);
}

} // namespace zorbel::shell
