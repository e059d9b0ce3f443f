/*
 * Shows the loading screen's clip during a level switch, and starts and stops its moving parts.
 * The base transition makes a clip when it has none, and starting ends in `resumeTransition`, just
 * as stopping ends in `pauseTransition`. The timed transition overrides those two to add and
 * remove its frame callback, and stops itself when enough frames have passed.
 */
#include "game/transition/LoaderTransitions.h"

#include "actions/EnterFrameBeacon.h"
#include "engine/preloader/OxelPreloader.h"
#include "foundation/helpers/MovieClipHelpers.h"
#include "platform/display/MovieClip.h"

namespace zorbel::game {

using namespace platform;
using namespace foundation::MovieClipHelpers;
using actions::EnterFrameBeacon;

namespace {

/// The icon itself stays on its frame, which chooses the character.
std::vector<Ref<MovieClip>> movingParts(const Ref<MovieClip>& screen) {
    std::vector parts{extract<MovieClip>(screen, "loader")};
    if (screen && screen->member("icon")) {
        parts.push_back(extract<MovieClip>(screen, "icon.character"));
    }
    return parts;
}

} // namespace

void NVOLoaderTransition::init(const Ref<DisplayObject>& /*display*/) {
    BaseTransition::init(engine::LoadingScreen::createClip());
    stopRecursive(_transitionMC);
}

Ref<DisplayObject> NVOLoaderTransition::getTransitionDisplayObject() {
    // A clip without a parent is left from an earlier showing, so it is replaced.
    if (!_transitionMC || !_transitionMC->parent()) {
        init(nullptr);
    }
    return _transitionMC;
}

void NVOLoaderTransition::startTransition() {
    if (!_transitionMC) {
        init(nullptr);
    }
    engine::LoadingScreen::placeBranding(_transitionMC);
    // This call is virtual: in `NVOPlayTransition` it also registers the frame callback, so that
    // class's `startTransition` has no need to.
    resumeTransition();
}

void NVOLoaderTransition::pauseTransition() {
    for (const auto& part : movingParts(_transitionMC)) {
        stopRecursive(part);
    }
}

void NVOLoaderTransition::resumeTransition() {
    for (const auto& part : movingParts(_transitionMC)) {
        playRecursive(part);
    }
}

void NVOPlayTransition::startTransition() {
    // Without this a second start would go on from the old count and stop on its first frame.
    _frames = 0;
    NVOLoaderTransition::startTransition();
}

void NVOPlayTransition::pauseTransition() {
    NVOLoaderTransition::pauseTransition();
    EnterFrameBeacon::getInstance().removeCallback(this, &NVOPlayTransition::onFrame);
}

void NVOPlayTransition::resumeTransition() {
    NVOLoaderTransition::resumeTransition();
    EnterFrameBeacon::getInstance().addCallback(this, &NVOPlayTransition::onFrame);
}

void NVOPlayTransition::onFrame() {
    // The count survives a pause: paused after 6 frames, it ends 9 frames after it resumes.
    if (++_frames >= FRAMES) {
        stop();
    }
}

} // namespace zorbel::game
