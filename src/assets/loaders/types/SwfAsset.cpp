/*
 * Decodes movies and pictures for display and keeps the received bytes, from which further
 * instances can be built. Clone requests wait in a queue that deliverClones empties, either from
 * the loop or when the asset is released. Fonts are decoded apart and only the fonts are kept.
 */
#include "assets/loaders/types/SwfAsset.h"

#include "foundation/helpers/MovieClipHelpers.h"
#include "platform/display/MovieClip.h"
#include "platform/movie/Loader.h"

namespace zorbel::assets {

using namespace platform;

namespace {

/// Decodes a file whose symbols nobody will ask for.
LoadedContent decodeApart(ByteView file) {
    return decodeContent(file, *create<ApplicationDomain>(ApplicationDomain::currentDomain()));
}

} // namespace

void SwfAsset::getContentClone(CloneCallback callback) {
    if (!callback) {
        throw ArgumentError("Callback method can't be null");
    }
    if (status() != STATUS_COMPLETED) {
        throw IllegalOperationError("The asset has to be loaded first!");
    }
    if (associatedBytes().empty()) {
        throw Error("The asset could not obtain a content clone.Sorry!");
    }
    _pendingClones.push_back(std::move(callback));
    // Requests made before the loop turns share one queue, and the first delivery answers them
    // all.
    _cloning = post(weakCallback(this, &SwfAsset::deliverClones));
}

Content SwfAsset::decode(URLLoader& file) {
    const auto domain = ApplicationDomain::currentDomain();
    auto root = decodeContent(file.bytes(), *domain).root;
    if (const auto clip = refCast<MovieClip>(root); clip && _stopAtLoadComplete) {
        foundation::MovieClipHelpers::stopRecursive(clip);
    }
    // Both fields are set only after decoding has succeeded. The bytes are taken last, since
    // decodeContent still reads them from the loader.
    _appDom = domain;
    _associatedBytes = std::make_shared<const Bytes>(file.takeBytes());
    return root;
}

void SwfAsset::adopt(const Asset& source) {
    if (const auto* movie = dynamic_cast<const SwfAsset*>(&source)) {
        _appDom = movie->_appDom;
        _associatedBytes = movie->_associatedBytes;
    }
}

void SwfAsset::onReleased() {
    // The bytes go first, so the callbacks still waiting are called with null and not with a new
    // instance.
    _appDom.reset();
    _associatedBytes.reset();
    deliverClones();
}

void SwfAsset::deliverClones() {
    // The queue is emptied before the calls, so a callback may ask for another clone without
    // disturbing this loop.
    for (const auto& callback : std::exchange(_pendingClones, {})) {
        callback(_associatedBytes ? decodeApart(*_associatedBytes).root : nullptr);
    }
}

Content FontAsset::decode(URLLoader& file) {
    return decodeApart(file.bytes()).fonts;
}

} // namespace zorbel::assets
