/*
 * Drives a video stream from the clips of an art symbol and keeps those clips in step with it.
 * startVideo opens the stream, hooks up the buttons and begins a per-frame update that moves the
 * thumb, detects the end and fades idle controls. endTrailer undoes this and offers play-again,
 * whether the video finished or failed. The thumb and the bar react between the stream's start and
 * stop events.
 */
#include "ui/player/MoviePlayer.h"

#include "foundation/logging/Logger.h"
#include "platform/display/MouseEvent.h"
#include "platform/display/Stage.h"
#include "platform/movie/Movie.h"
#include "platform/storage/File.h"
#include "platform/video/Video.h"

#include <algorithm>
#include <fmt/core.h>

namespace zorbel::ui {

using namespace platform;

namespace {

Ref<const Symbol> ownArt() {
    return Movie::parse(File::applicationDirectory().resolvePath("library/player.movie").readText(limits::MOVIE_FILE))
        .root;
}

} // namespace

MoviePlayer::MoviePlayer() : MoviePlayer(ownArt()) {}

void MoviePlayer::onCreate() {
    MovieClip::onCreate();
    _play = part("play_mc");
    _pause = part("pause_mc");
    _soundOff = part("soundOff_mc");
    _soundOn = part("soundOn_mc");
    _bar = part("bar_mc");
    _thumb = part("seekBar_mc");
    _playAgain = part("playAgain_mc");
    _background = part("background_mc");
    // The stream must exist before makeSurface, which attaches it to the video.
    _stream = create<VideoStream>();
    _stream->addEventListener(VideoStream::METADATA, this, &MoviePlayer::onMetaDataFnc);
    _stream->addEventListener(VideoStream::PLAY_START, this, &MoviePlayer::onPlaybackStarted);
    _stream->addEventListener(VideoStream::PLAY_STOP, this, &MoviePlayer::onPlaybackStopped);
    _stream->addEventListener(ErrorEvent::IO_ERROR, this, &MoviePlayer::onFailed);
    makeSurface();
}

Ref<Sprite> MoviePlayer::part(std::string_view name) const {
    auto clip = member<Sprite>(name);
    if (!clip) {
        throw ArgumentError(fmt::format("The movie player's art has no clip [{}]", name));
    }
    return clip;
}

void MoviePlayer::makeSurface() {
    _video = create<Video>(_background->width(), _background->height());
    // The video becomes a child of the background and would inherit its scale a second time. If
    // the background is drawn at double scale and 640 wide, the inverse halves the 640-wide video,
    // and the parent doubles it back to 640. The translation is dropped so that the origins
    // coincide, and a matrix without an inverse falls back to identity.
    Matrix shape = _background->matrix();
    shape.tx = shape.ty = 0;
    _video->setMatrix(shape.inverted().value_or(Matrix()));
    _video->attachStream(_stream);
}

void MoviePlayer::startVideo(std::string_view file, bool autoPlay, bool withSound) {
    std::string chosen(file.empty() ? _videoFile : file);
    _stream->play(chosen); // first, so that a refused address changes nothing
    _videoFile = std::move(chosen);
    // Until new metadata arrives, the duration of the previous video must not place the thumb or
    // end this one.
    _videoDuration = -1;
    onPointerMove();
    addEventListener(MouseEvent::MOUSE_MOVE, this, &MoviePlayer::onPointerMove);
    if (!_background->contains(_video)) {
        _background->addChild(_video);
    }
    setButtonsEnabled(true);
    Runtime::current().frames().addEventListener(Event::ENTER_FRAME, this, &MoviePlayer::onEnterFrame);
    setPlaying(autoPlay);
    setSound(withSound);
}

// The file name is kept, so that play-again can start the same video.
void MoviePlayer::endTrailer() {
    _stream->close();
    Runtime::current().frames().removeEventListeners(this);
    removeEventListener(MouseEvent::MOUSE_MOVE, this, &MoviePlayer::onPointerMove);
    setPlaying(false);
    setButtonsEnabled(false);
    _thumb->setButtonMode(false);
    setControlsAlpha(1);
}

void MoviePlayer::setButtonsEnabled(bool enabled) {
    setClickable(*_play, &MoviePlayer::onPlayClick, enabled);
    setClickable(*_pause, &MoviePlayer::onPauseClick, enabled);
    setClickable(*_soundOff, &MoviePlayer::onSoundOffClick, enabled);
    setClickable(*_soundOn, &MoviePlayer::onSoundOnClick, enabled);
    // Play-again is the inverse of the other buttons: it works and shows exactly when they are
    // disabled.
    setClickable(*_playAgain, &MoviePlayer::onReplayClick, !enabled);
    _playAgain->setVisible(!enabled);
}

void MoviePlayer::setClickable(Sprite& button, Handler handler, bool clickable) {
    button.setButtonMode(clickable);
    if (clickable) {
        button.addEventListener(MouseEvent::CLICK, this, handler);
    } else {
        button.removeEventListener(MouseEvent::CLICK, this, handler);
    }
}

void MoviePlayer::setPlaying(bool playing) {
    _isPlaying = playing;
    _play->setVisible(!playing);
    _pause->setVisible(playing);
    if (playing) {
        _stream->resume();
    } else {
        _stream->pause();
    }
}

void MoviePlayer::setSound(bool on) {
    _hasSound = on;
    // The visible button is the one for the opposite choice, so sound-off shows while the sound is
    // on.
    _soundOff->setVisible(_hasSound);
    _soundOn->setVisible(!_hasSound);
    _stream->setVolume(_hasSound ? 1 : 0);
}

void MoviePlayer::setControlsAlpha(double alpha) {
    // Play-again and the background are left out and so never fade.
    for (const auto& control : {_soundOff, _soundOn, _bar, _thumb, _play, _pause}) {
        control->setAlpha(alpha);
    }
}

void MoviePlayer::onMetaDataFnc() {
    _videoDuration = _stream->duration();
}

void MoviePlayer::onPlaybackStarted() {
    _thumb->addEventListener(MouseEvent::MOUSE_DOWN, this, &MoviePlayer::onThumbDown);
    _thumb->setButtonMode(true);
    _bar->addEventListener(MouseEvent::CLICK, this, &MoviePlayer::onBarClick);
}

void MoviePlayer::onPlaybackStopped() {
    _thumb->removeEventListeners(this);
    _thumb->setButtonMode(false);
    _bar->removeEventListeners(this);
}

void MoviePlayer::onFailed(ErrorEvent& event) {
    foundation::LogFactory::getLogger("MoviePlayer")->error("{}", event.text());
    // The player is reset before the error goes out, so a listener may start another video without
    // having it closed again here.
    endTrailer();
    dispatchEvent(event);
}

void MoviePlayer::onEnterFrame() {
    if (_isDragging) {
        // While the thumb is held, each frame seeks to the pointer, and neither the end check nor
        // the stream's time moves the thumb.
        onBarClick();
    } else {
        const bool isKnown = _videoDuration > 0;
        // With the bar at 50 and 200 wide, 30 of 120 seconds puts the thumb at 100. An unknown
        // duration keeps it at the left end.
        _thumb->setX(_bar->x() + _bar->width() * (isKnown ? _stream->time() / _videoDuration : 0));
        if (isKnown && _stream->time() >= _videoDuration) {
            endTrailer();
            return; // the fade would hide the controls again, and no movement could bring them back
        }
    }
    // This is the time since the fade began, in fractional seconds. A pointer at rest for 3500 ms
    // gives 0.5, hence an alpha of 0.5, and from 4000 ms on the alpha is 0.
    const std::chrono::duration<double> fading = now() - _inactivityCounter - INACTIVITY_TIME;
    if (fading.count() >= 0) {
        setControlsAlpha(std::max(0.0, 1 - fading / PHASE_OUT_TIME));
    }
}

void MoviePlayer::onPointerMove() {
    _inactivityCounter = now();
    setControlsAlpha(1);
}

void MoviePlayer::onReplayClick() {
    _thumb->setX(_bar->x());
    // The defaults replay the last file with sound, even if the user had muted it.
    startVideo();
}

void MoviePlayer::onBarClick() {
    const double offset = mouseX() - _bar->x();
    if (offset > 0 && offset < _bar->width()) {
        _thumb->setX(mouseX());
    }
    // On a 200-wide bar, a tap at offset 50 in a 120-second video seeks to 30 seconds.
    _stream->seek(_videoDuration * offset / _bar->width());
}

void MoviePlayer::onThumbDown(Event& event) {
    event.stopImmediatePropagation();
    if (_isPlaying) {
        // The release is awaited on the stage, because the pointer may have left the thumb by
        // then. A paused video does not begin a drag.
        Stage::getInstance().addEventListener(MouseEvent::MOUSE_UP, this, &MoviePlayer::onThumbUp);
        _stream->pause();
        _isDragging = true;
    }
}

void MoviePlayer::onThumbUp(Event& event) {
    event.stopImmediatePropagation();
    Stage::getInstance().removeEventListeners(this);
    _isDragging = false;
    // This resumes the stream and sets the buttons from the state that the drag left untouched.
    setPlaying(_isPlaying);
}

} // namespace zorbel::ui
