/*
 * Copies a queue with its id, items and playback settings, until destroy() sets the flag that
 * makes clone() throw.
 */
#include "sound/enqueuer/SoundQueue.h"

#include "platform/core/Errors.h"

namespace zorbel::sound {

Ref<SoundQueue> SoundQueue::clone() const {
    if (_destroyed) {
        throw platform::ArgumentError("Array provided is null!!!");
    }
    auto copy = create<SoundQueue>(_id);
    // The cursor isn't copied, so a half-played queue yields a copy that starts at the first item.
    copy->_items = _items;
    copy->_queueVolume = _queueVolume;
    copy->_queuePriority = _queuePriority;
    copy->_queueChannelID = _queueChannelID;
    return copy;
}

void SoundQueue::destroy() {
    CursorCollection::destroy();
    _destroyed = true;
}

} // namespace zorbel::sound
