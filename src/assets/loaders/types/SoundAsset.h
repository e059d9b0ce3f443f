// An MP3 file, whose content is a `platform::Sound`.
#pragma once

#include "assets/loaders/Asset.h"

namespace zorbel::platform {
class Sound;
}

namespace zorbel::assets {

class SoundAsset final : public Asset {
public:
    /// A streamed sound completes at once and reads its file when it is first played; a missing file shows only then.
    SoundAsset(std::string_view id, std::string_view url, bool isStream = false)
        : Asset(TYPE_SOUND, id, url), _isStream(isStream) {}

    [[nodiscard]] bool isStream() const { return _isStream; }

private:
    void openLoader() override;
    void closeLoader() override;
    void onLoaded() override;
    void adopt(const Asset& source) override;

    bool _isStream;
    Ref<platform::Sound> _loader;
};

} // namespace zorbel::assets
