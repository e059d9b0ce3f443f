/*
 * Plays lists of sound ids one after another, with at most one running queue per channel in
 * _playlist. start() makes the first sound and parks its queue in _startingQueues; the queue moves
 * to _playlist only when that sound's STARTING event shows that the manager has given it the
 * channel. From then on a natural completion leads through onSoundComplete() to playNext(), until
 * finish() removes the entry and reports the end. Listeners may call back in during a dispatch, so
 * the state is checked again afterwards.
 */
#include "sound/enqueuer/SoundEnqueuer.h"

#include "foundation/errors/Errors.h"
#include "foundation/logging/Logger.h"

namespace zorbel::sound {

using foundation::ArgumentNullError;

namespace {

Ref<foundation::Logger> logger() {
    return foundation::LogFactory::getLogger("SoundEnqueuer");
}

const std::string& idOf(const Ref<SoundQueue>& queue) {
    if (!queue) {
        throw ArgumentNullError("queue");
    }
    return queue->getID();
}

} // namespace

SoundEnqueuer::SoundEnqueuer(Ref<SoundManager> manager) : _manager(std::move(manager)) {
    if (!_manager) {
        throw ArgumentNullError("soundManager");
    }
}

void SoundEnqueuer::registerSoundQueue(const Ref<SoundQueue>& queue) {
    if (!_registeredQueues.emplace(idOf(queue), queue).second) {
        logger()->warning("Sound queue[{}] alredy registered!", queue->getID());
    }
}

void SoundEnqueuer::unregisterSoundQueue(const Ref<SoundQueue>& queue) {
    unregisterSoundQueueByID(idOf(queue));
}

void SoundEnqueuer::unregisterSoundQueueByID(std::string_view queueId) {
    // erase() gets a std::string of its own, while find() takes the view directly through the
    // map's std::less<>.
    if (_registeredQueues.erase(std::string(queueId)) == 0) {
        logger()->warning("Sound queue id[{}] wasn't registered!", queueId);
    }
}

void SoundEnqueuer::startRegisteredQueue(std::string_view queueId, int channel, int priority, double volume) {
    if (const auto found = _registeredQueues.find(queueId); found != _registeredQueues.end()) {
        // A clone plays, so the registered queue keeps its own cursor and settings and can run on
        // several channels at once.
        start(found->second->clone(), channel, priority, volume);
    } else {
        logger()->error("Sound queue[{}] isn't registered!", queueId);
    }
}

void SoundEnqueuer::startQueue(std::vector<std::string> soundIds, int channel, int priority, double volume) {
    // The index is raised before use, so the first generated id ends in 1.
    const auto queue = create<SoundQueue>(fmt::format("__generatedSoundQueue__{}", ++_generatedQueueIndex));
    queue->addItems(std::move(soundIds));
    start(queue, channel, priority, volume);
}

void SoundEnqueuer::stopQueueOnChannel(int channel) {
    finish(channel, true);
}

void SoundEnqueuer::stopQueue(std::string_view queueId) {
    const auto pinned = refTo(this);
    // Works on a copy because finish() takes entries out of _playlist. Clones of one registered
    // queue share its id, so several channels can match; a run that a listener has meanwhile
    // replaced is no longer current and is left alone.
    auto matching = _playlist;
    std::erase_if(matching, [&](const auto& entry) { return entry.second.queue->getID() != queueId; });
    for (const auto& [channel, run] : matching) {
        if (isCurrent(run.currentlyPlayingSound)) {
            stopQueueOnChannel(channel);
        }
    }
}

void SoundEnqueuer::stopAllQueues() {
    const auto pinned = refTo(this);
    for (const auto& [channel, run] : std::map(_playlist)) {
        stopQueueOnChannel(channel);
    }
}

Ref<Sound> SoundEnqueuer::getCurrentSoundPlayingOnChannel(int channel) const {
    const auto found = _playlist.find(channel);
    return found == _playlist.end() ? nullptr : found->second.currentlyPlayingSound;
}

void SoundEnqueuer::destroy() {
    _manager.reset(); // first, so that no listener of the stops can start another queue
    clearRegisteredQueues();
    stopAllQueues();
}

void SoundEnqueuer::start(const Ref<SoundQueue>& queue, int channel, int priority, double volume) {
    if (!_manager) {
        return;
    }
    const auto pinned = refTo(this);
    queue->setQueueChannelID(channel);
    queue->setQueuePriority(priority);
    queue->setQueueVolume(volume);
    const auto sound = createNextSound(*queue);
    if (!sound) {
        // Nothing in the queue could be made into a sound, which counts as running out and not as
        // forced.
        reportEnd(*queue, false);
        return;
    }
    _startingQueues[sound] = queue;
    sound->addEventListener(SoundEvent::STARTING, this, &SoundEnqueuer::onFirstSoundStarting, SoundManager::LAST);
    sound->play();
}

Ref<Sound> SoundEnqueuer::createNextSound(SoundQueue& queue) {
    const PlayOptions options{.priority = queue.getQueuePriority(), .volume = queue.getQueueVolume()};
    // An id the manager doesn't know gives null and is skipped: with a, b, c and b unregistered, c
    // follows a.
    while (_manager && queue.hasNext()) {
        if (auto sound = _manager->createStoppedSound(queue.getQueueChannelID(), queue.getNext(), options)) {
            // LAST lets the manager deal with the completion before the next sound is started on
            // the same channel.
            sound->addEventListener(SoundEvent::COMPLETE, this, &SoundEnqueuer::onSoundComplete, SoundManager::LAST);
            return sound;
        }
    }
    return nullptr;
}

void SoundEnqueuer::onFirstSoundStarting(SoundEvent& event) {
    const auto sound = event.target<Sound>();
    sound->removeEventListener(SoundEvent::STARTING, this, &SoundEnqueuer::onFirstSoundStarting);
    const auto queue = _startingQueues.extract(sound).mapped();
    const int channel = sound->getChannelId();

    // A queue that was between two sounds had none to lose to this one, so it has not ended yet.
    if (const auto old = _playlist.find(channel); old != _playlist.end() && !event.isDefaultPrevented()) {
        finish(channel, !old->second.ranOut);
    }
    // finish() has run listeners, which may have destroyed this enqueuer or given the channel to
    // another sound, so the outcome is tested again. A queue that lost is reported as forced and
    // never enters _playlist.
    if (event.isDefaultPrevented() || !_manager || _manager->getChannelSound(channel) != sound) {
        event.preventDefault();
        reportEnd(*queue, true);
    } else {
        _playlist[channel] = {queue, sound};
    }
}

void SoundEnqueuer::onSoundComplete(SoundEvent& event) {
    const auto sound = event.target<Sound>();
    // finish() removes the entry before it destroys the sound, so a completion caused by that ends
    // here.
    if (!isCurrent(sound)) {
        return;
    }
    const int channel = sound->getChannelId();
    auto& run = _playlist.at(channel);
    run.ranOut = !event.isForced() && !run.queue->hasNext();
    dispatchEvent(event);
    if (!isCurrent(sound)) {
        return; // a listener has stopped the queue, or started another
    }
    if (event.isForced()) {
        finish(channel, true);
    } else {
        playNext(channel);
    }
}

void SoundEnqueuer::playNext(int channel) {
    auto& run = _playlist.at(channel);
    if (const auto sound = createNextSound(*run.queue)) {
        // Set before play(), so that events raised inside it find this sound current. The entry
        // may be gone once play() returns.
        run.currentlyPlayingSound = sound;
        sound->play();
    } else {
        finish(channel, false);
    }
}

void SoundEnqueuer::finish(int channel, bool forced) {
    const auto pinned = refTo(this);
    // Extracting first makes a nested call find nothing, so the end is reported once; the node
    // keeps the queue and its sound alive until then.
    if (const auto entry = _playlist.extract(channel)) {
        entry.mapped().currentlyPlayingSound->destroy();
        reportEnd(*entry.mapped().queue, forced);
    }
}

void SoundEnqueuer::reportEnd(const SoundQueue& queue, bool forced) {
    dispatchEvent(SoundQueueEvent(queue.getID(), queue.getQueueChannelID(), forced));
}

bool SoundEnqueuer::isCurrent(const Ref<Sound>& sound) const {
    return getCurrentSoundPlayingOnChannel(sound->getChannelId()) == sound;
}

} // namespace zorbel::sound
