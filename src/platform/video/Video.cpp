/*
 * Drives playback from `poll`, which moves the time on, decodes picture and sound for it and then
 * sends the events that are due. Reading beyond what has arrived throws the tracks away; they are
 * opened again at the same time once there are more bytes or the transfer is over. `play` and
 * `seek` only set state that a later `poll` acts on. `Video` shows the stream's latest picture
 * whenever a new one is announced.
 */
#include "platform/video/Video.h"

#include "platform/audio/Mixer.h"
#include "platform/net/URLLoader.h"
#include "platform/video/SoundFeed.h"

#include <algorithm>
#include <fmt/core.h>

namespace zorbel::platform {
namespace {

/// How far the sound is decoded ahead of the picture, to outlast a late turn.
constexpr double SOUND_LEAD = 0.4;
/// A longer gap between turns is a stall, which the video sits out.
constexpr Milliseconds LONGEST_STEP{250};

} // namespace

VideoStream::VideoStream() : _sound(create<SoundFeed>()) {}

VideoStream::~VideoStream() = default;

void VideoStream::onCreate() {
    Runtime::current().attach(refTo(this));
    instance<Mixer>().attach(_sound);
}

void VideoStream::play(const std::string& url) {
    const auto file = create<URLLoader>(limits::VIDEO_FILE);
    file->addEventListener(ProgressEvent::PROGRESS, this, &VideoStream::onProgress);
    file->addEventListener(ErrorEvent::IO_ERROR, this, &VideoStream::onLoadFailed);
    file->load(URLRequest(url));
    // Comes after `load`, so that a throw there leaves the current video playing, and before
    // `_file` is set, as it would close the new file.
    close();
    _file = file;
    _time = _bytesTried = 0;
    _paused = _stopped = false;
}

void VideoStream::pause() {
    _paused = true;
    _sound->setRunning(false);
}

void VideoStream::resume() {
    _paused = false;
}

void VideoStream::seek(double time) {
    time = time > 0 ? std::min(time, _duration) : 0;
    // A duration of 0 means there is no metadata yet, or the stream is closed.
    if (_duration > 0 && time != _time) {
        _time = time;
        _mustSeek = true;
        _stopped = false;
        // Lets `poll` try at once, as the new place may need no more bytes than there are.
        _bytesTried = 0;
        _sound->setRunning(false);
    }
}

void VideoStream::close() {
    _tracks.reset();
    // `_file` is already null while the loader closes.
    if (const auto file = std::exchange(_file, nullptr)) {
        file->close();
    }
    _duration = 0;
    _sound->setRunning(false);
}

void VideoStream::setVolume(double volume) {
    _sound->setVolume(volume);
}

void VideoStream::poll() {
    // After a gap of 2 seconds the video moves on by 0.25.
    const auto passed = std::min(now() - std::exchange(_lastTick, now()), LONGEST_STEP);
    if (!_file || (!_tracks && _file->connected() && _file->bytesLoaded() <= _bytesTried)) {
        return;
    }
    const bool isFirst = _duration == 0;
    // A turn that opens the tracks or seeks decodes for `_time` itself, so no time passes in it.
    const bool runs = _tracks && !_paused && !_mustSeek;
    const bool wasAtEnd = runs && _time >= _duration;
    bool hasNewPicture = false;
    try {
        hasNewPicture =
            decode(runs ? std::min(_time + std::chrono::duration<double>(passed).count(), _duration) : _time);
    } catch (const NotArrivedError&) {
        // `decode` sets `_time` only once all reading has succeeded, so the next attempt starts
        // from the same place.
        _tracks.reset();
        _bytesTried = _file->bytesLoaded();
        _sound->setRunning(false);
        return;
    } catch (const Error& error) {
        fail(fmt::format("Cannot play the video {}: {}", _file->url(), error.what()));
        return;
    }
    announce(isFirst, hasNewPicture, wasAtEnd);
}

void VideoStream::openTracks() {
    _tracks = std::make_unique<Tracks>(*_file);
    // New tracks stand at the beginning, so a seek is needed only for a later time.
    _mustSeek = _time > 0;
    _sound->restartAt(_time);
}

bool VideoStream::decode(double time) {
    if (!_tracks) {
        openTracks();
    }
    if (std::exchange(_mustSeek, false)) {
        _tracks->seek(time);
        _sound->restartAt(time);
    }
    // At 10 seconds this reads every piece that starts before 10.4.
    while (const auto piece = _tracks->soundBefore(time + SOUND_LEAD)) {
        _sound->add(*piece);
    }
    auto pixels = _tracks->pictureAt(time);
    if (pixels) {
        _picture = create<BitmapData>(std::move(*pixels));
    }
    _time = time;
    _duration = _tracks->duration();
    _sound->follow(time);
    _sound->setRunning(!_paused && time < _duration);
    return pixels.has_value();
}

void VideoStream::announce(bool isFirst, bool hasNewPicture, bool wasAtEnd) {
    // A listener may close the stream or play another file. The comparison below then holds back
    // the remaining events, which belong to the old one.
    const auto file = _file;
    // `_stopped` is set only at the end, so the stop is sent once until `seek` or `play` clears
    // it.
    const bool stops = wasAtEnd && !std::exchange(_stopped, true);
    for (const auto& [type, isDue] :
         {std::pair{METADATA, isFirst}, {PLAY_START, isFirst}, {PICTURE, hasNewPicture}, {PLAY_STOP, stops}}) {
        if (isDue && _file == file) {
            dispatchEvent(Event(type));
        }
    }
}

void VideoStream::onProgress(Event& event) {
    dispatchEvent(event);
}

void VideoStream::onLoadFailed(ErrorEvent& event) {
    fail(event.text());
}

void VideoStream::fail(const std::string& message) {
    // Closing first lets a listener call `play` without its new file being closed here.
    close();
    dispatchEvent(ErrorEvent(ErrorEvent::IO_ERROR, message));
}

void Video::onCreate() {
    Sprite::onCreate();
    addChild(_bitmap);
}

// The old listener is removed before the new one is added, so attaching the same stream again
// leaves just one.
void Video::attachStream(Ref<VideoStream> stream) {
    if (const auto previous = std::exchange(_stream, std::move(stream))) {
        previous->removeEventListeners(this);
    }
    if (_stream) {
        _stream->addEventListener(VideoStream::PICTURE, this, &Video::showPicture);
    }
    showPicture();
}

// The size is set after each change, as the new picture may have other dimensions than the last.
void Video::showPicture() {
    _bitmap->setBitmapData(_stream ? _stream->picture() : nullptr);
    _bitmap->setWidth(_area.width);
    _bitmap->setHeight(_area.height);
}

} // namespace zorbel::platform
