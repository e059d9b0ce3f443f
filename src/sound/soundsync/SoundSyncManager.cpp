/*
 * Plays sync queues, one per channel, and hands the channel's sound to their syncables frame by
 * frame. start() puts a Run into _playList, playNext() moves it from object to object as sounds
 * complete, and finish() takes it out, destroys its parts and reports the end. The identity of a
 * Run tells a live queue from one that a syncable or listener has stopped or replaced, so
 * callbacks compare it with runOn(). Frame events are listened to only while _playList has
 * entries.
 */
#include "sound/soundsync/SoundSyncManager.h"

#include "foundation/errors/Errors.h"
#include "platform/core/Runtime.h"

#include <fmt/core.h>

namespace zorbel::sound {

using platform::ArgumentError;
using platform::Error;
using platform::Runtime;

SoundSyncManager::SoundSyncManager(Ref<SoundManager> soundManager, const std::vector<Ref<SyncSoundQueue>>& queues)
    : _soundManager(std::move(soundManager)) {
    if (!_soundManager) {
        throw foundation::ArgumentNullError("soundManager");
    }
    addSyncQueues(queues);
}

void SoundSyncManager::addSyncQueues(const std::vector<Ref<SyncSoundQueue>>& queues) {
    for (const auto& queue : queues) {
        if (!queue) {
            throw ArgumentError("SyncSoundQueue cannot be null!");
        }
        // This also fails for an id that an earlier call has added.
        if (!_userSetSyncQueues.emplace(queue->getSyncQueueID(), queue).second) {
            throw ArgumentError("SyncSoundQueueIDs cannot be duplicated!");
        }
    }
}

void SoundSyncManager::startQueueByIDOnChannel(std::string_view queueId, int channel) {
    checkIsFree(channel);
    for (const auto& [busy, run] : _playList) {
        if (run->queue->getSyncQueueID() == queueId) {
            throw Error(
                fmt::format("This sync sound queue with the ID [{}] is already playing on channel[{}]. Use stop first!",
                            queueId, channel));
        }
    }
    const auto found = _userSetSyncQueues.find(queueId);
    if (found == _userSetSyncQueues.end()) {
        throw ArgumentError("The ID supplied was not found!");
    }
    // finish() destroys the queue it played, so a clone is used and the added one can be started
    // again.
    start(found->second->clone(), channel);
}

void SoundSyncManager::startSyncOnChannel(std::string_view soundId, const Syncables& syncables, int channel) {
    checkIsFree(channel);
    const std::vector objects{create<SyncObject>(soundId)};
    // The id follows from the channel, as in generated_2 for channel 2; checkIsFree() has made
    // sure that no queue plays there.
    start(create<SyncSoundQueue>(fmt::format("generated_{}", channel), objects, syncables), channel);
}

void SoundSyncManager::stopQueueOnChannel(int channel) {
    finish(channel, true);
}

void SoundSyncManager::stopQueueByID(std::string_view queueId) {
    for (const auto& [channel, run] : _playList) {
        if (run->queue->getSyncQueueID() == queueId) {
            // finish() removes the entry this loop stands on, so the loop must not go on after it.
            stopQueueOnChannel(channel);
            return; // an id plays on one channel at most
        }
    }
}

void SoundSyncManager::stopQueueOnAllChannels() {
    const auto pinned = refTo(this);
    // Runs over a separate list of channel numbers, since finish() changes _playList. A channel
    // that has been emptied meanwhile is passed over by finish().
    for (const int channel : getIsPlaying()) {
        stopQueueOnChannel(channel);
    }
}

std::vector<int> SoundSyncManager::getIsPlaying() const {
    std::vector<int> channels;
    channels.reserve(_playList.size());
    for (const auto& [channel, run] : _playList) {
        channels.push_back(channel);
    }
    return channels;
}

void SoundSyncManager::sleep() {
    Runtime::current().frames().removeEventListeners(this);
}

void SoundSyncManager::wakeup() {
    // start() calls this too, and only after it has added its run, since an empty playlist
    // registers nothing.
    if (!_playList.empty()) {
        Runtime::current().frames().addEventListener(platform::Event::ENTER_FRAME, this,
                                                     &SoundSyncManager::onEnterFrame);
    }
}

void SoundSyncManager::destroy() {
    _soundManager.reset(); // first, so that no listener of the stops can start another queue
    _userSetSyncQueues.clear();
    stopQueueOnAllChannels();
}

void SoundSyncManager::checkIsFree(int channel) const {
    if (getIsPlayingOnChannel(channel)) {
        throw Error(fmt::format("Another sync queue is already playing on channel[{}]. Use stop first!", channel));
    }
}

void SoundSyncManager::start(const Ref<SyncSoundQueue>& queue, int channel) {
    if (!_soundManager) {
        return;
    }
    // Throws before the run is stored, so a bad channel leaves no entry behind.
    _soundManager->checkChannel(channel);
    const auto pinned = refTo(this);
    const auto run = _playList[channel] = std::make_shared<Run>(Run{.queue = queue});
    wakeup();
    resetAll(queue->getDefaultSyncableArray());
    playNext(run, channel);
}

void SoundSyncManager::playNext(const Ref<Run>& run, int channel) {
    if (const auto ended = std::exchange(run->object, run->queue->getNext())) {
        ended->destroy();
    }
    if (run->object) {
        resetAll(run->object->getSyncableArray());
    }
    if (runOn(channel) != run) {
        return; // a syncable has stopped the queue
    }
    run->sound =
        run->object && _soundManager ? _soundManager->createStoppedSound(channel, run->object->getSoundID()) : nullptr;
    if (run->sound) {
        run->sound->addEventListener(SoundEvent::COMPLETE, this, &SoundSyncManager::onSoundComplete);
        run->sound->play();
    } else {
        // There are two ways to get here with the manager present: no object left is a natural
        // end, while an object whose sound id is unregistered makes it a forced one.
        finish(channel, run->object != nullptr);
    }
}

void SoundSyncManager::finish(int channel, bool forced) {
    // Taken out before the sound is destroyed, so a completion raised by that finds no run and
    // can't end the queue twice.
    const auto entry = _playList.extract(channel);
    if (!entry) {
        return;
    }
    const auto pinned = refTo(this);
    if (_playList.empty()) {
        sleep();
    }
    const auto& [queue, object, sound] = *entry.mapped();
    // Built before queue->destroy(), as it takes the id from the queue, and dispatched last, so
    // listeners find the channel free for a new start.
    SoundSyncManagerEvent event(channel, queue->getSyncQueueID(), forced);
    if (sound) {
        sound->destroy();
    }
    queue->destroy();
    if (object) {
        object->destroy();
    }
    dispatchEvent(event);
}

Ref<SoundSyncManager::Run> SoundSyncManager::runOn(int channel) const {
    const auto found = _playList.find(channel);
    return found == _playList.end() ? nullptr : found->second;
}

void SoundSyncManager::onSoundComplete(SoundEvent& event) {
    const auto sound = event.target<Sound>();
    const int channel = sound->getChannelId();
    const auto run = runOn(channel);
    if (!run || run->sound != sound) {
        return;
    }
    if (event.isForced()) {
        finish(channel, true);
    } else {
        playNext(run, channel);
    }
}

void SoundSyncManager::onEnterFrame() {
    // A syncable may stop or start queues, so the loop uses a copy and checks the run again before
    // each sync. That check comes first and fails once destroy() has emptied _playList, so the
    // reset manager isn't called.
    for (const auto& [channel, run] : std::map(_playList)) {
        for (const auto& syncables : {run->queue->getDefaultSyncableArray(), run->object->getSyncableArray()}) {
            for (const auto& syncable : syncables) {
                if (const auto sound = runOn(channel) == run ? _soundManager->getChannelSound(channel) : nullptr) {
                    syncable->sync(*sound);
                }
            }
        }
    }
}

} // namespace zorbel::sound
