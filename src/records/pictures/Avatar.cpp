/*
 * Shows a record's picture in display containers, and fetches it when none is held yet. Requests
 * wait in a list during the load; once a picture is there, the whole list is served with scaled
 * copies. Each loader is kept in `_loaders` until its event arrives. A failed load is only traced,
 * and its requests go on waiting for a later success.
 */
#include "records/pictures/Avatar.h"

#include "platform/display/Bitmap.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/movie/Loader.h"
#include "records/BaseModel.h"
#include "records/pictures/ImageHelpers.h"

#include <fmt/core.h>

namespace zorbel::records {

using namespace platform;

namespace {

void serve(const Avatar::Request& request, const Bitmap& picture) {
    // The holder is not kept alive by its request: one that is gone, or has no parent, gets
    // nothing.
    if (const auto holder = request.holder.lock(); holder && holder->parent()) {
        const auto bitmap = create<Bitmap>(ImageHelpers::_getScaledImage(picture, request.width, request.height));
        // The priority serves as a child index, cut to the valid range: with 3 children, 10
        // becomes 3 and -1 becomes 0.
        holder->addChildAt(bitmap, std::clamp(request.priority, 0, holder->numChildren()));
    }
}

} // namespace

Ref<Loader> Avatar::show(Request request, const Text& path) {
    if (_picture) {
        _waiting.push_back(std::move(request));
        addPicsAllOver();
    } else if (path && !path->empty()) {
        _waiting.push_back(std::move(request));
        return startLoad(*path);
    }
    return nullptr;
}

void Avatar::setPicture(Ref<Bitmap> picture) {
    if (picture) {
        _picture = std::move(picture);
    }
}

Ref<Loader> Avatar::startLoad(const std::string& path) {
    auto loader = create<Loader>();
    try {
        loader->load(URLRequest(BaseModel::addressOf(path)), limits::PICTURE_FILE);
    } catch (const ArgumentError& error) {
        trace(fmt::format("The picture [{}] cannot be loaded: {}", path, error.what()));
        return nullptr;
    }
    for (const auto type : {Event::COMPLETE, ErrorEvent::IO_ERROR, ErrorEvent::SECURITY_ERROR}) {
        loader->addEventListener(type, this, &Avatar::onPictureLoaded);
    }
    return _loaders.emplace_back(std::move(loader));
}

void Avatar::onPictureLoaded(Event& event) {
    const auto loader = event.currentTarget<Loader>();
    loader->removeEventListeners(this);
    // The local reference keeps the loader alive after this, as its content is still needed below.
    std::erase(_loaders, loader);
    if (const auto* failure = dynamic_cast<const ErrorEvent*>(&event)) {
        trace(failure->text());
    } else if (auto picture = refCast<Bitmap>(loader->content())) {
        _picture = std::move(picture);
        addPicsAllOver();
    } else {
        trace("What was loaded for a record is not a picture");
    }
}

void Avatar::addPicsAllOver() {
    const auto picture = _picture; // a holder's listeners may let go of the record
    // The list is emptied before serving, so a request that arrives meanwhile goes into a fresh
    // list and does not disturb the loop.
    for (const auto& request : std::exchange(_waiting, {})) {
        guarded([&] { serve(request, *picture); });
    }
}

} // namespace zorbel::records
