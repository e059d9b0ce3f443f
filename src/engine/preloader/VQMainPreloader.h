// A root clip that waits on its first frame while the rest of the application loads.
#pragma once

#include "platform/display/MovieClip.h"

namespace zorbel::engine {

/// Once the loader is complete it goes to its second frame, and adds an instance of the main class to itself.
class VQMainPreloader : public platform::MovieClip {
public:
    /// The timeline must have two frames. The main class is looked up in the application's domain.
    VQMainPreloader(Ref<const platform::Symbol> timeline, const Ref<platform::EventDispatcher>& loader,
                    std::string mainClassName);

protected:
    void onCreate() override;

    virtual void onRootLoaderInit() {}
    virtual void onRootLoaderProgress(platform::ProgressEvent& /*event*/) {}
    virtual void onRootLoaderComplete();

private:
    WeakRef<platform::EventDispatcher> _loader;
    std::string _mainClassName;
};

} // namespace zorbel::engine
