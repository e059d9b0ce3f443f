/*
 * Turns a file into display content, either fetched through a URLLoader or handed over as bytes.
 * Both ways start in begin, which drops the previous load, and meet in decode, which fills the
 * content and the domain. A fetch is decoded as soon as its transfer completes, while given bytes
 * wait for a posted callback, so loadBytes returns before any of its events is sent.
 */
#include "platform/movie/Loader.h"

#include "platform/display/Bitmap.h"
#include "platform/movie/Movie.h"

#include <fmt/core.h>

namespace zorbel::platform {

LoadedContent decodeContent(ByteView file, ApplicationDomain& domain) {
    if (Pixels::isPngOrJpeg(file)) {
        return {create<Bitmap>(create<BitmapData>(Pixels::decode(file)))};
    }
    const Movie movie = Movie::parse(asText(file));
    LoadedContent content;
    // Comes before the symbols are defined, so that a faulty font leaves the domain unchanged.
    for (const auto& font : movie.fonts) {
        try {
            content.fonts.push_back(Font::registerFont(font.family, font.bytes));
        } catch (const Error& error) {
            throw Error(fmt::format("the font \"{}\" is faulty: {}", font.family, error.what()));
        }
    }
    for (const auto& symbol : movie.symbols) {
        if (symbol->exported) {
            // The closure holds its own reference to the symbol, which therefore outlives the
            // local movie.
            domain.define(symbol->name, [symbol] { return create<MovieClip>(symbol); });
        }
    }
    content.root = movie.root ? create<MovieClip>(movie.root) : create<MovieClip>();
    return content;
}

void Loader::load(const URLRequest& request, std::size_t limit, Ref<ApplicationDomain> domain) {
    begin(std::move(domain));
    _url = request.url;
    _transfer = create<URLLoader>(limit);
    for (const auto type : {Event::OPEN, ProgressEvent::PROGRESS, HTTPStatusEvent::HTTP_STATUS, ErrorEvent::IO_ERROR}) {
        _transfer->addEventListener(type, this, &Loader::passOn);
    }
    _transfer->addEventListener(Event::COMPLETE, this, &Loader::onTransferred);
    _transfer->load(request);
}

void Loader::loadBytes(Bytes bytes, Ref<ApplicationDomain> domain) {
    begin(std::move(domain));
    _url = "the given bytes";
    _bytes = std::move(bytes);
    _decoding = post(weakCallback(this, &Loader::decode));
}

void Loader::close() {
    _decoding.cancel();
    if (const auto transfer = std::exchange(_transfer, nullptr)) {
        transfer->close();
    }
}

void Loader::unload() {
    close();
    _content = {};
    _bytes = Bytes();
    _domain = nullptr;
}

void Loader::begin(Ref<ApplicationDomain> domain) {
    unload();
    // unload has just cleared the member, but the parameter holds its own reference, so a caller
    // may pass this loader's current domain again.
    _domain = domain ? std::move(domain) : create<ApplicationDomain>(ApplicationDomain::currentDomain());
}

void Loader::passOn(Event& event) {
    dispatchEvent(event);
}

void Loader::onTransferred() {
    // The transfer is let go of before decoding, so from here on close has only the posted
    // callback to cancel.
    _bytes = std::exchange(_transfer, nullptr)->takeBytes();
    decode();
}

void Loader::decode() {
    try {
        _content = decodeContent(_bytes, *_domain);
    } catch (const Error& error) {
        dispatchEvent(ErrorEvent(ErrorEvent::IO_ERROR, fmt::format("Cannot load {}: {}", _url, error.what())));
        return;
    }
    // Posted, so that a listener to the first event can still close the load.
    _decoding = post(weakCallback(this, [](Loader& self) { self.dispatchEvent(Event(Event::COMPLETE)); }));
    // Sent after the post, since close can only cancel a callback that is already stored.
    dispatchEvent(Event(Event::INIT));
}

} // namespace zorbel::platform
