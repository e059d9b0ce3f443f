/*
 * Holds a two-frame clip on its first frame until the root loader completes, then moves to the
 * second frame and adds an instance of the main class as a child. The constructor checks its
 * input, creation attaches the listeners, and completion detaches them.
 */
#include "engine/preloader/VQMainPreloader.h"

#include "platform/core/Errors.h"
#include "platform/movie/ApplicationDomain.h"

namespace zorbel::engine {

using namespace platform;

VQMainPreloader::VQMainPreloader(Ref<const Symbol> timeline, const Ref<EventDispatcher>& loader,
                                 std::string mainClassName)
    : MovieClip(std::move(timeline)), _loader(loader), _mainClassName(std::move(mainClassName)) {
    if (_mainClassName.empty()) {
        throw ArgumentError("Please provide a valid mainClassName or set the _mainClassName before calling super");
    }
    if (totalFrames() != 2) {
        throw Error("You forgot to add the additional compiler option: -frame two BlaBlaMainClass");
    }
}

void VQMainPreloader::onCreate() {
    MovieClip::onCreate();
    stop();
    // The loader is held weakly, so it may be gone by now; then no listener is attached and the
    // clip stays stopped.
    if (const auto loader = _loader.lock()) {
        loader->addEventListener(Event::INIT, this, &VQMainPreloader::onRootLoaderInit);
        loader->addEventListener(ProgressEvent::PROGRESS, this, &VQMainPreloader::onRootLoaderProgress);
        loader->addEventListener(Event::COMPLETE, this, &VQMainPreloader::onRootLoaderComplete);
    }
}

void VQMainPreloader::onRootLoaderComplete() {
    // Detaching first keeps a repeated completion from adding a second main instance.
    if (const auto loader = _loader.lock()) {
        loader->removeEventListeners(this);
    }
    nextFrame();
    addChild(ApplicationDomain::currentDomain()->instantiate(_mainClassName));
}

} // namespace zorbel::engine
