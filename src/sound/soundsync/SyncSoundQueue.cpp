/*
 * Builds, copies and tears down sound queues and their entries. Null syncables are dropped on
 * construction, which is what lets resetAll call through the stored lists without a check.
 */
#include "sound/soundsync/SyncSoundQueue.h"

namespace zorbel::sound {

void resetAll(const Syncables& syncables) {
    for (const auto& syncable : syncables) {
        syncable->reset();
    }
}

SyncObject::SyncObject(std::string_view soundID, Syncables syncables)
    : _soundID(soundID), _syncableArray(std::move(syncables)) {
    std::erase(_syncableArray, nullptr);
}

void SyncObject::destroy() {
    _soundID.clear();
    // The list leaves the member before any reset runs, so a reset that calls back here finds it
    // already empty.
    resetAll(std::exchange(_syncableArray, {}));
}

SyncSoundQueue::SyncSoundQueue(std::string_view id, std::vector<Ref<SyncObject>> objects, Syncables defaultSyncables)
    : _syncQueueID(id), _syncObjects(std::move(objects)), _defaultSyncableArray(std::move(defaultSyncables)) {
    std::erase(_defaultSyncableArray, nullptr);
}

Ref<SyncSoundQueue> SyncSoundQueue::clone() const {
    // The copy starts at its first object, wherever this queue stands.
    return create<SyncSoundQueue>(_syncQueueID, _syncObjects, _defaultSyncableArray);
}

void SyncSoundQueue::destroy() {
    _syncQueueID.clear();
    _syncObjects.clear();
    resetAll(std::exchange(_defaultSyncableArray, {}));
}

} // namespace zorbel::sound
