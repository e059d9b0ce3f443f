/*
 * Loads MP3 sounds and gives their channels to the mixer. `load` listens to a `URLLoader`, whose
 * bytes end up in `loadBytes`, where the `Mp3` is made. `play` begins a channel at once when there
 * is an `Mp3`; during a load the channel holds on to the sound instead, until `begin` gives it a
 * playback.
 */
#include "platform/audio/Sound.h"

#include "platform/audio/Mixer.h"
#include "platform/audio/Playback.h"
#include "platform/net/URLLoader.h"

#include <fmt/core.h>

namespace zorbel::platform {

SoundChannel::SoundChannel(std::string url, double startTime, int loops, const SoundTransform& transform)
    : _url(std::move(url)), _position(startTime), _loops(loops), _transform(transform) {}

void SoundChannel::stop() {
    if (std::exchange(_playing, false)) {
        // This has to come before the reset, since without a playback `position` only returns the
        // stored value.
        _position = position();
        _playback.reset();
        _awaited.reset();
        // Keeps the channel alive to the end of this block, even if publishing drops the last
        // other reference.
        const auto pinned = refTo(this);
        instance<Mixer>().publish();
    }
}

double SoundChannel::position() const {
    return _playback ? _playback->position() : _position;
}

double SoundChannel::leftPeak() const {
    return _playback ? _playback->peaks().left : 0;
}

double SoundChannel::rightPeak() const {
    return _playback ? _playback->peaks().right : 0;
}

void SoundChannel::setSoundTransform(const SoundTransform& transform) {
    _transform = transform;
    if (_playback) {
        _playback->setTransform(transform);
    }
}

void SoundChannel::begin(const Ref<const Mp3>& mp3) {
    _playback = create<Playback>(mp3, _position, _loops, _transform, now());
    _awaited.reset();
}

// A waiting channel has ended once its sound has no loader. That is also so after a successful
// load, so `begin` must come before this is asked. After `stop` it must not be asked, as both
// pointers are null.
bool SoundChannel::hasEnded() const {
    return _playback ? _playback->hasEnded() : !_awaited->_loader;
}

void Sound::load(const URLRequest& request) {
    close();
    const auto loader = create<URLLoader>(limits::SOUND_FILE);
    for (const auto type : {Event::OPEN, ProgressEvent::PROGRESS, HTTPStatusEvent::HTTP_STATUS}) {
        loader->addEventListener(type, this, &Sound::passOn);
    }
    loader->addEventListener(ErrorEvent::IO_ERROR, this, &Sound::onFailed);
    loader->addEventListener(Event::COMPLETE, this, &Sound::onLoaded);
    loader->load(request);
    // The fields change only after the loader has started, so if that throws, the former MP3 is
    // still there.
    _loader = loader;
    _url = request.url;
    _mp3.reset();
}

void Sound::loadBytes(Bytes bytes, std::string name) {
    close();
    try {
        _mp3 = create<Mp3>(std::move(bytes));
    } catch (const Error& error) {
        throw Error(fmt::format("Cannot load the sound {}: {}", name, error.what()));
    }
    _url = std::move(name);
}

void Sound::close() {
    // The field is cleared first, so whatever runs during the loader's `close` finds no load in
    // progress.
    if (const auto loader = std::exchange(_loader, nullptr)) {
        loader->close();
    }
}

Ref<SoundChannel> Sound::play(double startTime, int loops, const SoundTransform& transform) {
    auto channel = create<SoundChannel>(_url, startTime, loops, transform);
    if (_mp3) {
        channel->begin(_mp3);
    } else if (_loader) {
        channel->_awaited = refTo(this);
    } else {
        return nullptr;
    }
    return instance<Mixer>().add(channel) ? channel : nullptr;
}

double Sound::length() const {
    return _mp3 ? _mp3->sampleCount() * 1000 / _mp3->rate() : 0;
}

void Sound::onLoaded() {
    try {
        // The bytes are taken before `loadBytes` drops the loader. If they are no MP3, the loader
        // is gone all the same, and waiting channels count as ended.
        loadBytes(_loader->takeBytes(), _url);
    } catch (const Error& error) {
        dispatchEvent(ErrorEvent(ErrorEvent::IO_ERROR, error.what()));
        return;
    }
    dispatchEvent(Event(Event::COMPLETE));
}

void Sound::onFailed(Event& event) {
    // Closing comes before the event, so a listener can start a new load without having it closed
    // here.
    close();
    dispatchEvent(event);
}

void Sound::passOn(Event& event) {
    dispatchEvent(event);
}

} // namespace zorbel::platform
