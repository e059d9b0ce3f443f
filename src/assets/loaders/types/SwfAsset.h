// The assets that are made from a movie or a picture.
#pragma once

#include "assets/loaders/types/TextAsset.h"

namespace zorbel::platform {
class ApplicationDomain;
class DisplayObject;
} // namespace zorbel::platform

namespace zorbel::assets {

/// The content is a movie's root clip, or a picture's bitmap. The movie's symbols join the app's own class domain.
class SwfAsset final : public FileAsset {
public:
    /// Takes a new instance of the content; null when the asset was released first.
    using CloneCallback = std::function<void(const Ref<platform::DisplayObject>&)>;

    SwfAsset(std::string_view id, std::string_view url, bool stopAtLoadComplete)
        : FileAsset(TYPE_SWF, id, url, limitOf(url)), _stopAtLoadComplete(stopAtLoadComplete) {}

    /// Where the movie's symbols are found by class name; null unless loaded.
    [[nodiscard]] const Ref<platform::ApplicationDomain>& applicationDomain() const { return _appDom; }
    /// The file as it was received; empty unless loaded.
    [[nodiscard]] platform::ByteView associatedBytes() const {
        return _associatedBytes ? platform::ByteView(*_associatedBytes) : platform::ByteView();
    }

    /// Builds another instance of the content, and calls back from the loop. Throws unless the asset is loaded.
    void getContentClone(CloneCallback callback);

private:
    Content decode(platform::URLLoader& file) override;
    void adopt(const Asset& source) override;
    void onReleased() override;
    void deliverClones();

    bool _stopAtLoadComplete;
    Ref<platform::ApplicationDomain> _appDom;
    Ref<const platform::Bytes> _associatedBytes;
    std::vector<CloneCallback> _pendingClones;
    platform::Timeout _cloning;
};

/// A movie that is loaded for its fonts, which are registered and become the content.
class FontAsset final : public FileAsset {
public:
    FontAsset(std::string_view id, std::string_view url)
        : FileAsset(TYPE_FONT, id, url, platform::limits::MOVIE_FILE) {}

private:
    Content decode(platform::URLLoader& file) override;
};

} // namespace zorbel::assets
