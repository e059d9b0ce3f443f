// What the layers below the app may know of the application object.
#pragma once

#include "platform/core/Object.h"

namespace zorbel::platform {
class ApplicationDomain;
} // namespace zorbel::platform

namespace zorbel::engine {

/// The application object inherits this, and is the only one to change it.
class Document {
public:
    /// The stage's height over the design's, as of the last fitting.
    [[nodiscard]] static double appScale() { return facts().appScale; }
    /// The domain of the clips that are built into the application.
    [[nodiscard]] static Ref<platform::ApplicationDomain> appDom();
    [[nodiscard]] static bool ios() { return facts().ios; }
    /// Whether the app runs on a device, whose screen it fits and whose keys it hears.
    [[nodiscard]] static bool mobile() { return facts().mobile; }

protected:
    struct Facts {
        double appScale = 1;
        bool ios = false;
        bool mobile = false;
    };

    [[nodiscard]] static Facts& facts();
};

} // namespace zorbel::engine
