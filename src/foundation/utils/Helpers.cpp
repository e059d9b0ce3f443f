/*
 * Wraps the movie clip helpers so that callers needn't test for null first. Most functions here
 * check their argument and forward the call; `mcExtract` instead catches the `Error` and traces
 * it.
 */
#include "foundation/utils/Helpers.h"

#include "platform/core/Runtime.h"
#include "platform/device/Device.h"

namespace zorbel::foundation::Helpers {

using namespace platform;

bool isStandalone() {
    // The device is asked only when the first test says no.
    return GlobalHelpers::isStandalone() || Device::getInstance().capabilities().playerType == "External";
}

Ref<DisplayObject> mcExtract(const Ref<DisplayObject>& clip, std::string_view path) {
    // The clip isn't checked here, and only a platform `Error` is turned into null; any other
    // exception reaches the caller.
    try {
        return MovieClipHelpers::extract(clip, path);
    } catch (const Error& error) {
        trace(error.what());
        return nullptr;
    }
}

// Gives -1 for a null clip. A label is looked up only on a real clip, and what that lookup returns
// or throws is passed on unchanged.
int mcLabel2Frame(const Ref<MovieClip>& clip, std::string_view label) {
    return clip ? MovieClipHelpers::label2Frame(clip, label) : -1;
}

// A null container gives an empty list, so the result can be looped over without a test.
std::vector<Ref<MovieClip>> mcChildren(const Ref<DisplayObjectContainer>& container) {
    return container ? MovieClipHelpers::getChildrens(container) : std::vector<Ref<MovieClip>>();
}

void mcRemoveAllChildren(const Ref<DisplayObjectContainer>& container) {
    if (container) {
        MovieClipHelpers::removeAllChildren(container);
    }
}

void mcStopRecursive(const Ref<DisplayObjectContainer>& container) {
    if (container) {
        MovieClipHelpers::stopRecursive(container);
    }
}

void mcPlayRecursive(const Ref<DisplayObjectContainer>& container) {
    if (container) {
        MovieClipHelpers::playRecursive(container);
    }
}

void mcRemoveMouseInteraction(const Ref<InteractiveObject>& object) {
    if (object) {
        MovieClipHelpers::removeMouseInteraction(object);
    }
}

void mcEnableMouseInteraction(const Ref<InteractiveObject>& object, bool stopAtEnabled) {
    if (object) {
        MovieClipHelpers::enableMouseInteraction(object, stopAtEnabled);
    }
}

} // namespace zorbel::foundation::Helpers
