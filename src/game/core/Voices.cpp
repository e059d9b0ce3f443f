/*
 * Plays single voices and queues of them, and tells the caller when they end. Both classes drop
 * their own state and listeners before they report the end, so a callback may ask for the next
 * voice at once. The queue player is shared, so VoiceQueue recognises the end of its own queue by
 * its id.
 */
#include "game/core/Voices.h"

#include "engine/GameEngineFacade.h"
#include "sound/enqueuer/SoundEnqueuer.h"

namespace zorbel::game {

using namespace sound;
using engine::GameEngineFacade;

void say(std::string_view voice) {
    GameEngineFacade::getInstance().soundManager()->playVoice(voice);
}

std::string numbered(std::string_view stem, int number) {
    return std::string(stem) + std::to_string(number);
}

void AwaitedVoice::play(std::string_view voice, Callback onEnd) {
    // Comes first, so that the earlier voice cannot call back if the new one cuts it off.
    forget();
    _sound = GameEngineFacade::getInstance().soundManager()->playVoice(voice);
    if (_sound) {
        _onEnd = std::move(onEnd);
        _sound->addEventListener(SoundEvent::COMPLETE, this, &AwaitedVoice::onComplete);
    } else {
        onEnd();
    }
}

void AwaitedVoice::forget() {
    _onEnd = nullptr;
    if (const auto sound = std::exchange(_sound, nullptr)) {
        sound->removeEventListeners(this);
    }
}

void AwaitedVoice::onComplete() {
    // The callback is taken out before it runs, because it may call play again and set a new one,
    // which must survive.
    if (const auto onEnd = std::exchange(_onEnd, nullptr)) {
        forget();
        onEnd();
    }
}

VoiceQueue::VoiceQueue() : _enqueuer(GameEngineFacade::getInstance().soundEnqueuer()) {}

void VoiceQueue::play(std::string_view queueId, std::vector<std::string> voices, Callbacks callbacks) {
    // The queue may end while it is being started, and the callback may then let go of the last
    // other reference to this object.
    const auto pinned = refTo(this);
    stop();
    _id = queueId;
    _callbacks = std::move(callbacks);
    const auto queue = create<SoundQueue>(queueId);
    // Callers pass an empty string for a voice that they leave out.
    std::erase(voices, "");
    queue->addItems(std::move(voices));
    _enqueuer->registerSoundQueue(queue);
    _enqueuer->addEventListener(SoundQueueEvent::QUEUE_COMPLETE, this, &VoiceQueue::onQueueComplete);
    _enqueuer->addEventListener(SoundEvent::COMPLETE, this, &VoiceQueue::onSoundComplete);
    _enqueuer->startRegisteredQueueOnVoiceChannel(queueId);
}

void VoiceQueue::stop() {
    _callbacks = {};
    if (const auto id = std::exchange(_id, {}); !id.empty()) {
        // The listeners go before the queue is stopped, so the stop itself is not heard as an end.
        _enqueuer->removeEventListeners(this);
        if (_enqueuer->isQueueRegistered(id)) {
            _enqueuer->unregisterSoundQueueByID(id);
        }
        _enqueuer->stopQueue(id);
    }
}

void VoiceQueue::onQueueComplete(const SoundQueueEvent& event) {
    if (event.queueID() != _id) {
        return;
    }
    // Copied because stop clears the callbacks. Stopping after the call instead would silence a
    // queue that the callback had begun.
    const auto onEnd = _callbacks.onEnd;
    stop();
    if (onEnd) {
        onEnd();
    }
}

void VoiceQueue::onSoundComplete(const SoundEvent& event) {
    // The sound that has ended is still the channel's current one.
    const auto ended = _enqueuer->getCurrentSoundPlayingOnVoiceChannel();
    if (const auto onVoiceEnd = _callbacks.onVoiceEnd; onVoiceEnd && ended && !event.isForced()) {
        onVoiceEnd(ended->getID());
    }
}

} // namespace zorbel::game
