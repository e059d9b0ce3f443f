// A record's picture, which is loaded when it is first asked for and shown in every holder that asked.
#pragma once

#include "platform/core/Event.h"
#include "records/RecordData.h"

#include <limits>

namespace zorbel::platform {
class Bitmap;
class DisplayObjectContainer;
class Loader;
} // namespace zorbel::platform

namespace zorbel::records {

/// Its loads end when it is dropped. One that fails goes to the debug output, and leaves the holders waiting for the
/// next.
class Avatar final : public virtual platform::Object {
public:
    static constexpr int ON_TOP = std::numeric_limits<int>::max();

    struct Request {
        /// Gets a bitmap of its own, unless by then it is gone or has no parent.
        WeakRef<platform::DisplayObjectContainer> holder;
        int width = 0;
        int height = 0;
        /// The bitmap's index among the holder's children.
        int priority = ON_TOP;
    };

    /// Serves the request at once when the picture is there. Otherwise, if there is a path, starts and returns a load.
    Ref<platform::Loader> show(Request request, const Text& path);

    [[nodiscard]] const Ref<platform::Bitmap>& picture() const { return _picture; }
    /// Null is ignored.
    void setPicture(Ref<platform::Bitmap> picture);

private:
    Ref<platform::Loader> startLoad(const std::string& path);
    void onPictureLoaded(platform::Event& event);
    void addPicsAllOver();

    Ref<platform::Bitmap> _picture;
    std::vector<Request> _waiting;
    std::vector<Ref<platform::Loader>> _loaders;
};

} // namespace zorbel::records
