/*
 * Follows one voice at a time and flips the mouth clip between its closed frame and random open
 * ones according to the voice's loudness. startSynch plays the voice and listens to the frame
 * clock, onEnterFrame moves the mouth, and finish is the common way out for a stop, a natural end
 * and destroy. Whether a voice is being followed is told by _snd alone.
 */
#include "sound/speech_manager/SpeechManager.h"

#include "foundation/errors/Errors.h"
#include "foundation/logging/Logger.h"
#include "foundation/utils/Helpers.h"
#include "platform/core/Runtime.h"
#include "platform/display/MovieClip.h"

namespace zorbel::sound {

using namespace foundation;
using platform::MovieClip;
using platform::Runtime;

namespace {

constexpr int CLOSED_MOUTH = 1;
constexpr double GAIN = 1.5;
constexpr double QUIETEST_SPEECH = 0.12;

} // namespace

SpeechManager::SpeechManager(Ref<SoundManager> soundManager, const Ref<MovieClip>& character,
                             std::string_view mouthName)
    : _soundManager(std::move(soundManager)), _mcMouth(refCast<MovieClip>(Helpers::mcExtract(character, mouthName))) {
    if (!_soundManager) {
        throw ArgumentNullError("soundManager");
    }
    showMouth(CLOSED_MOUTH);
}

void SpeechManager::startSynch(std::string_view soundId) {
    // A listener of the completion event may drop the last other reference to this object, so the
    // call holds one of its own.
    const auto pinned = refTo(this);
    if (isSynching()) {
        stopSynch();
    }
    // The manager is tested here because a listener of the stop above may have called destroy,
    // which empties it.
    if (!_soundManager || !_soundManager->isSoundRegistered(soundId)) {
        LogFactory::getLogger("SpeechManager")->warning("SoundId: [{}] is not available for lipsynch", soundId);
        dispatchEvent(SoundEvent(SoundEvent::COMPLETE, true));
        return;
    }
    _snd = _soundManager->playVoice(soundId);
    _snd->addEventListener(SoundEvent::COMPLETE, this, &SpeechManager::onVoiceComplete);
    // The first frame turns this to true, so the mouth moves at once and then on every second
    // frame.
    _movesThisFrame = false;
    Runtime::current().frames().addEventListener(platform::Event::ENTER_FRAME, this, &SpeechManager::onEnterFrame);
}

void SpeechManager::stopSynch() {
    finish(true);
}

void SpeechManager::destroy() {
    const auto pinned = refTo(this);
    _soundManager.reset(); // first, so that no listener of the stop can start another voice
    if (isSynching()) {
        stopSynch();
    }
    _mcMouth.reset();
}

void SpeechManager::onEnterFrame() {
    _movesThisFrame = !_movesThisFrame;
    if (_movesThisFrame && _snd && _mcMouth) {
        // An amplitude of 0.07 gives 0.105, below 0.12, and closes the mouth; 0.1 gives 0.15 and
        // picks a random frame from 2 upwards.
        const bool quiet = _snd->getAmplitude() * GAIN < QUIETEST_SPEECH;
        showMouth(quiet ? CLOSED_MOUTH : Helpers::randomInt(CLOSED_MOUTH + 1, _mcMouth->totalFrames()));
    }
}

void SpeechManager::onVoiceComplete(SoundEvent& event) {
    if (event.target<Sound>() == _snd) {
        finish(event.isForced());
    }
}

void SpeechManager::finish(bool forced) {
    const auto pinned = refTo(this);
    Runtime::current().frames().removeEventListeners(this);
    // The member is emptied before the stop, so a completion sent by the stop no longer matches in
    // onVoiceComplete and finish does not run twice.
    if (const auto voice = std::exchange(_snd, nullptr)) {
        voice->stop();
    }
    showMouth(CLOSED_MOUTH);
    dispatchEvent(SoundEvent(SoundEvent::COMPLETE, forced));
}

void SpeechManager::showMouth(int frame) {
    if (_mcMouth) {
        _mcMouth->gotoAndStop(frame);
    }
}

} // namespace zorbel::sound
