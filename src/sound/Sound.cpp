/*
 * Plays a source pass by pass and makes sure that its listeners hear how it ended. A play call
 * first sends STARTING, which a listener may veto, and then opens a platform channel; when that
 * channel reports its end, onPassEnded starts the next pass or completes. Playing means that there
 * is a channel, paused means that there is a stored position, and a sound with neither is stopped.
 * Listeners may call back into the sound during an event, so state is settled before each dispatch
 * and checked again after it.
 */
#include "sound/Sound.h"

#include "foundation/helpers/MathHelpers.h"
#include "platform/audio/Sound.h"
#include "platform/core/Runtime.h"
#include "sound/SoundManager.h"

#include <cmath>

namespace zorbel::sound {

using foundation::MathHelpers::clamp;

namespace {

constexpr int ENDLESS = -1;
/// A resumed sound has at least this much left to play.
constexpr double SHORTEST_REMAINDER = 100;
constexpr platform::Milliseconds REFUSAL_DELAY{1};

/// Keeps alive the sounds that owe their listeners a completion: a refused sound has no other owner.
struct OwedCompletions {
    std::map<const Sound*, platform::Timeout> timeouts;
};

auto& owedCompletions() {
    return platform::instance<OwedCompletions>().timeouts;
}

} // namespace

Sound::Sound(Ref<platform::Sound> source, std::string_view id, int channelId, const PlayOptions& options,
             const Ref<SoundManager>& manager)
    : _manager(manager), _id(id), _channelId(channelId), _options(options), _source(std::move(source)) {
    if (!_source) {
        throw platform::ArgumentError("Please provide a valid sound object");
    }
    _options.loops = options.loops < 1 ? ENDLESS : options.loops;
    setVolume(options.volume);
}

void Sound::play() {
    // A completion listener may let go of the last reference, so the sound holds itself until the
    // call is over.
    const auto pinned = refTo(this);
    stop();
    if (getIsPlaying() || getIsPaused()) {
        return; // a listener of the stop has started it again already
    }
    // A completion still owed for an earlier refusal is dropped, or it would end the playback that
    // begins here.
    owedCompletions().erase(this);
    // A finished sound has counted its passes down to 0; played again, it gets one pass.
    _options.loops = _options.loops == 0 ? 1 : _options.loops;
    _underWay = true;
    if (_source && dispatchEvent(SoundEvent(SoundEvent::STARTING))) {
        startChannel(0, false);
    } else {
        forceCompletionSoon();
    }
}

void Sound::stop() {
    if (getIsPlaying() || getIsPaused()) {
        stopChannel();
        // Cleared before the completion goes out, so listeners find the sound stopped and may play
        // it again.
        _pausePosition.reset();
        forceCompletion();
    }
}

void Sound::pause() {
    if (getIsPlaying()) {
        // In a sound of 5000 ms, a pause at 4950 is stored as 4900. One shorter than 100 ms
        // resumes from 0.
        _pausePosition = clamp(getPosition(), 0, std::max(0.0, getLength() - SHORTEST_REMAINDER));
        stopChannel();
    }
}

void Sound::resume() {
    if (const auto position = std::exchange(_pausePosition, std::nullopt)) {
        startChannel(*position, true);
    }
}

void Sound::destroy() {
    const auto pinned = refTo(this);
    stop();
    // Without a source, any later play is refused and completes forced.
    _source.reset();
    _manager.reset();
    stop(); // in case a listener of the first has started it again
}

double Sound::getVolume() const {
    const auto manager = getManager();
    return _options.volume * (manager ? manager->getMasterVolume() : 1);
}

void Sound::setVolume(double volume) {
    // NaN becomes 0, and 1.5 becomes 1.
    _options.volume = std::isnan(volume) ? 0 : clamp(volume, 0, 1);
    applyVolume();
}

void Sound::applyVolume() {
    if (_soundChannel) {
        _soundChannel->setSoundTransform({getVolume(), _soundChannel->soundTransform().pan});
    }
}

double Sound::getLength() const {
    return _source ? _source->length() : -1;
}

double Sound::getPosition() const {
    return _soundChannel ? _soundChannel->position() : _pausePosition.value_or(-1);
}

double Sound::getAmplitude() const {
    return _soundChannel ? (_soundChannel->leftPeak() + _soundChannel->rightPeak()) / 2 : -1;
}

void Sound::setNativeLooping(bool nativeLooping) {
    if (nativeLooping != _options.nativeLooping && (getIsPlaying() || getIsPaused())) {
        throw platform::IllegalOperationError(
            "Can't alter nativeLooping property while the sound is playing ... yet :P");
    }
    _options.nativeLooping = nativeLooping;
}

void Sound::startChannel(double position, bool resuming) {
    const int passes = _options.nativeLooping && !resuming ? _options.loops : 1;
    _soundChannel = _source ? _source->play(position, passes, {.volume = getVolume()}) : nullptr;
    if (_soundChannel) {
        _soundChannel->addEventListener(platform::SoundChannel::SOUND_COMPLETE, this, &Sound::onPassEnded);
    } else {
        forceCompletionSoon();
    }
}

void Sound::stopChannel() {
    if (const auto channel = std::exchange(_soundChannel, nullptr)) {
        // The listener goes before the channel is stopped, so nothing the stop sends can pass for
        // an ended pass.
        channel->removeEventListeners(this);
        channel->stop();
    }
}

void Sound::onPassEnded() {
    // Endless sounds stay at -1 and so never reach 0.
    if (_options.loops > 0) {
        --_options.loops;
    }
    // Kept for comparison: a listener of LOOP_COMPLETE may stop, pause or restart the sound, and a
    // different channel afterwards shows a fresh start.
    const auto ended = _soundChannel;
    dispatchEvent(SoundEvent(SoundEvent::LOOP_COMPLETE));
    if (!_underWay || (!getIsPaused() && _soundChannel != ended)) {
        return; // a listener has stopped it, or started it afresh
    }
    stopChannel();
    if (_options.nativeLooping || _options.loops == 0) {
        _pausePosition.reset();
        complete(false);
    } else if (getIsPaused()) {
        // Paused by a listener between two passes: resuming then begins the next pass from its
        // start.
        _pausePosition = 0;
    } else {
        startChannel(0, false);
    }
}

void Sound::complete(bool forced) {
    // Cleared before the event, because the manager frees the channel only for a sound that is no
    // longer under way. A listener that plays it again sets the flag anew and keeps the channel.
    _underWay = false;
    dispatchEvent(SoundEvent(SoundEvent::COMPLETE, forced));
}

void Sound::forceCompletionSoon() {
    // The callback holds a reference, which keeps a refused sound alive until its completion is
    // sent.
    owedCompletions()[this] = platform::setTimeout(REFUSAL_DELAY, [held = refTo(this)] {
        const auto sound = held; // NOLINT(performance-unnecessary-copy-initialization): the erase drops the capture
        owedCompletions().erase(sound.get());
        sound->forceCompletion();
    });
}

} // namespace zorbel::sound
