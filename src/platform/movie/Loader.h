// Loads a movie, or a PNG or JPEG picture.
#pragma once

#include "platform/movie/ApplicationDomain.h"
#include "platform/net/URLLoader.h"
#include "platform/render/Font.h"

namespace zorbel::platform {

struct LoadedContent {
    /// A new `MovieClip` of the movie's root (an empty one for a library without a root), or a `Bitmap`.
    Ref<DisplayObject> root;
    std::vector<Font> fonts;
};

/// Does a loader's work at once: a movie's exported symbols are defined in the domain, and its fonts are registered.
/// Throws an `Error` with the reason when the file is faulty.
LoadedContent decodeContent(ByteView file, ApplicationDomain& domain);

/// Passes on the transfer's `Event::OPEN`, progress and HTTP status, and ends with `Event::INIT` and `Event::COMPLETE`,
/// or with an `ErrorEvent::IO_ERROR` that gives the reason; all from the loop. Dropping it cancels the load.
class Loader : public EventDispatcher {
public:
    /// Without a domain, the movie's classes go into a new child of the app's own. Throws as `URLTransfer::load` does.
    /// A file of more than the limit fails, as it does for a `URLLoader`.
    void load(const URLRequest& request, std::size_t limit, Ref<ApplicationDomain> domain = nullptr);
    void loadBytes(Bytes bytes, Ref<ApplicationDomain> domain = nullptr);
    /// Ends the load, if there is one; no further event is sent.
    void close();
    /// Closes, and lets go of what was loaded.
    void unload();

    /// Null until the load is complete.
    [[nodiscard]] const Ref<DisplayObject>& content() const { return _content.root; }
    [[nodiscard]] const std::vector<Font>& fonts() const { return _content.fonts; }
    [[nodiscard]] const Ref<ApplicationDomain>& applicationDomain() const { return _domain; }
    /// The loaded file. Loading these bytes again gives a fresh copy.
    [[nodiscard]] const Bytes& bytes() const { return _bytes; }

private:
    void begin(Ref<ApplicationDomain> domain);
    void passOn(Event& event);
    void onTransferred();
    void decode();

    Ref<URLLoader> _transfer;
    Timeout _decoding;
    std::string _url;
    Ref<ApplicationDomain> _domain;
    Bytes _bytes;
    LoadedContent _content;
};

} // namespace zorbel::platform
