// Sequences of sounds, each with the things that must follow it while it plays.
#pragma once

#include "foundation/collection/Iterators.h"
#include "foundation/interfaces/Lifecycle.h"

#include <string>

namespace zorbel::sound {

class Sound;

/// Something that follows a sound, such as a mouth or a level meter.
class ISyncable : public virtual foundation::IDestroy {
public:
    /// Called once a frame.
    virtual void sync(Sound& sound) = 0;
    /// Returns to the resting state.
    virtual void reset() = 0;
};

using Syncables = std::vector<Ref<ISyncable>>;

void resetAll(const Syncables& syncables);

class SyncObject final : public virtual foundation::IDestroy {
public:
    explicit SyncObject(std::string_view soundID, Syncables syncables = {});

    /// The copy shares the syncables.
    [[nodiscard]] Ref<SyncObject> clone() const { return create<SyncObject>(_soundID, _syncableArray); }
    [[nodiscard]] const std::string& getSoundID() const { return _soundID; }
    [[nodiscard]] Syncables getSyncableArray() const { return _syncableArray; }

    /// Resets the syncables and lets go of them.
    void destroy() override;

private:
    std::string _soundID;
    Syncables _syncableArray;
};

/// Its default syncables follow all of its sounds. A null object ends the queue.
class SyncSoundQueue final : public virtual foundation::IDestroy, public foundation::IIterator<Ref<SyncObject>> {
public:
    SyncSoundQueue(std::string_view id, std::vector<Ref<SyncObject>> objects, Syncables defaultSyncables = {});

    [[nodiscard]] bool hasNext() const override { return _next < _syncObjects.size() && _syncObjects[_next]; }
    /// A copy of the next object.
    Ref<SyncObject> getNext() override { return hasNext() ? _syncObjects[_next++]->clone() : nullptr; }
    /// Rewinds, and keeps the objects.
    void reset() override { _next = 0; }

    [[nodiscard]] Ref<SyncSoundQueue> clone() const;
    [[nodiscard]] const std::string& getSyncQueueID() const { return _syncQueueID; }
    [[nodiscard]] Syncables getDefaultSyncableArray() const { return _defaultSyncableArray; }

    /// Resets the default syncables and lets go of everything.
    void destroy() override;

private:
    std::string _syncQueueID;
    std::vector<Ref<SyncObject>> _syncObjects;
    Syncables _defaultSyncableArray;
    std::size_t _next = 0;
};

} // namespace zorbel::sound
