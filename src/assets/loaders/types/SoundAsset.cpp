/*
 * Loads an MP3 as a sound object, either at once or on its first play. openLoader picks the
 * object, listens to it and starts the load; completion hands that same object over as the
 * content, while closing drops it.
 */
#include "assets/loaders/types/SoundAsset.h"

#include "foundation/logging/Logger.h"
#include "platform/audio/Sound.h"

#include <optional>

namespace zorbel::assets {

using namespace platform;

namespace {

/// Reports its load as complete without reading anything, and makes up for it at the first play.
class StreamingSnd final : public Sound {
public:
    void load(const URLRequest& request) override {
        // Only the first call counts; later ones neither change the request nor announce
        // completion again.
        if (!std::exchange(_wasAskedToLoad, true)) {
            _request = request;
            // The timer lets load return before the completion is dispatched.
            _completion =
                setTimeout(Milliseconds(1),
                           weakCallback(this, [](StreamingSnd& self) { self.dispatchEvent(Event(Event::COMPLETE)); }));
        }
    }

    Ref<SoundChannel> play(double startTime, int loops, const SoundTransform& transform) override {
        // Taking the request out makes the real load happen once, and it has to start before
        // Sound::play below.
        if (const auto request = std::exchange(_request, std::nullopt)) {
            foundation::LogFactory::getLogger("StreamableAsset")->info("Playing for the first time {}", request->url);
            Sound::load(*request);
        }
        return Sound::play(startTime, loops, transform);
    }

private:
    bool _wasAskedToLoad = false;
    std::optional<URLRequest> _request;
    Timeout _completion;
};

} // namespace

void SoundAsset::openLoader() {
    _loader = _isStream ? create<StreamingSnd>() : create<Sound>();
    addListeners(_loader);
    _loader->load(URLRequest(url()));
}

void SoundAsset::closeLoader() {
    if (const auto loader = std::exchange(_loader, nullptr)) {
        loader->close();
    }
}

void SoundAsset::onLoaded() {
    // Emptying the member keeps a later closeLoader from closing the sound that is now the
    // content.
    complete(std::exchange(_loader, nullptr));
}

void SoundAsset::adopt(const Asset& source) {
    if (const auto* sound = dynamic_cast<const SoundAsset*>(&source)) {
        _isStream = sound->_isStream;
    }
}

} // namespace zorbel::assets
