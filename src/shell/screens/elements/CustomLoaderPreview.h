// A glimpse of the loading screen with a character.
#pragma once

#include "foundation/interfaces/Lifecycle.h"
#include "platform/core/Runtime.h"

#include <deque>

namespace zorbel::platform {
class MovieClip;
} // namespace zorbel::platform

namespace zorbel::shell {

/// Each preview lies over the whole app and leaves on its own time, even during sleep.
class CustomLoaderPreview final : public virtual foundation::IRunnable {
public:
    static constexpr platform::Milliseconds PREVIEW_TIME{1000};

    void playPreview(std::string_view character);

    void start() override {}
    void sleep() override;
    void wakeup() override;
    void destroy() override;

private:
    struct Preview {
        Ref<platform::MovieClip> clip;
        Ref<platform::MovieClip> loader;
        platform::Timeout end;
    };

    void removeOldest();

    std::deque<Preview> _previews;
};

} // namespace zorbel::shell
