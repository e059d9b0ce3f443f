/*
 * Plays sounds through services that report back by events. One action builds a fresh queue for
 * each cycle and hands it to the enqueuer; the other starts a queue that the sync manager knows by
 * id. Both listen before they start, and both hold a mark of the run under way, which is cleared
 * by whichever comes first, a halt or the completion event, so that a run is not ended twice.
 */
#include "actions/sound/SoundActions.h"

#include "platform/core/Errors.h"
#include "platform/core/Numbers.h"
#include "platform/core/Text.h"
#include "sound/enqueuer/SoundEnqueuer.h"
#include "sound/soundsync/SoundSyncManager.h"

#include <algorithm>
#include <cmath>
#include <fmt/core.h>

namespace zorbel::actions {

using namespace platform;
using namespace sound;

namespace {

void requireSome(const std::vector<std::string>& soundIDs) {
    if (soundIDs.empty()) {
        throw ArgumentError("You must provide a valid sound ID array!");
    }
}

} // namespace

SoundPlayAction::SoundPlayAction(std::string_view id, Ref<SoundEnqueuer> enqueuer, std::vector<std::string> soundIDs,
                                 const SoundPlayOptions& options)
    : AbstractAction(id), _enqueuer(std::move(enqueuer)), _soundIDs(std::move(soundIDs)), _options(options) {
    // Tests the member, since the parameter has been moved from.
    if (!_enqueuer) {
        throw ArgumentError("You must provide a valid ISoundEnqueur!");
    }
    if (_options.volume == 0 || std::isnan(_options.volume)) {
        _options.volume = 1;
    }
    if (_options.loops < 0) {
        _options.loops = 1;
    }
    getRepeater().setCycles(_options.loops);
}

void SoundPlayAction::setSoundIDs(std::vector<std::string> soundIDs) {
    // Both checks come before the assignment, so a refused call leaves the old list in place.
    if (!isStopped()) {
        refuseStart();
    }
    requireSome(soundIDs);
    _soundIDs = std::move(soundIDs);
}

std::string SoundPlayAction::toString() const {
    return fmt::format("[SoundPlayAction[ID:{}][soundIDs:{}][channelID:{}][volume:{}][priority:{}][loops:{}]]", getID(),
                       join(_soundIDs, ","), _options.channelID, toText(_options.volume), _options.priority,
                       _options.loops);
}

// The constructor accepts an empty list, so it is checked here; setSoundIDs can still fill it
// before the start.
void SoundPlayAction::prepare() {
    requireSome(_soundIDs);
}

void SoundPlayAction::beginCycle() {
    // The local reference keeps the enqueuer usable to the end, even if a listener called during
    // the start leads to release(), which resets the member.
    const auto enqueuer = _enqueuer;
    enqueuer->addEventListener(SoundQueueEvent::QUEUE_COMPLETE, this, &SoundPlayAction::onQueueComplete);
    // The name comes from the id: "intro" gives "introgeneratedQueue". The queue is stored before
    // the start, so that a completion event sent during it finds a run to end.
    _queue = create<SoundQueue>(queueName());
    for (const auto& soundID : _soundIDs) {
        _queue->addItem(soundID);
    }
    enqueuer->registerSoundQueue(_queue);
    enqueuer->startRegisteredQueue(queueName(), _options.channelID, _options.priority, _options.volume);
    // A listener of the sound that was displaced may have stopped this action, before its queue was there to stop.
    if (isStopped()) {
        enqueuer->stopQueue(queueName());
    }
}

void SoundPlayAction::halt() {
    const auto enqueuer = _enqueuer;
    // Releasing removes the listener first, so the stop below does not come back as a completion
    // event. With no run under way, the channel is left alone.
    if (releaseQueue() && enqueuer->getIsPlayingOnChannel(_options.channelID)) {
        enqueuer->stopQueue(queueName());
    }
}

void SoundPlayAction::onPause() {
    if (const auto playing = _enqueuer->getCurrentSoundPlayingOnChannel(_options.channelID)) {
        playing->pause();
    }
    _enqueuer->sleep();
}

void SoundPlayAction::onResume() {
    if (const auto playing = _enqueuer->getCurrentSoundPlayingOnChannel(_options.channelID)) {
        playing->resume();
    }
    _enqueuer->wakeup();
}

void SoundPlayAction::onQueueComplete(const SoundQueueEvent& event) {
    // Events of other queues arrive here too. The name is compared first, because releaseQueue
    // would otherwise end this run on a foreign event.
    if (event.queueID() != queueName() || !releaseQueue()) {
        return;
    }
    if (event.isForced()) {
        stop();
    } else if (countCycle()) {
        runCycle(); // first, so that the next run is under way when the listeners hear of it
        // The new run may have been stopped during its own start, and then no loop is announced.
        if (!isStopped()) {
            announce(ActionEvent::LOOP_ENDED);
        }
    }
}

bool SoundPlayAction::releaseQueue() {
    // Cleared before the enqueuer is called, so a nested call finds null and returns false.
    const auto queue = std::exchange(_queue, nullptr);
    if (queue) {
        _enqueuer->removeEventListeners(this);
        _enqueuer->unregisterSoundQueue(queue);
    }
    return queue != nullptr;
}

SoundSyncQueueAction::SoundSyncQueueAction(std::string_view id, Ref<SoundSyncManager> manager, std::string queueID,
                                           int channelID)
    : AbstractAction(id), _manager(std::move(manager)), _queueID(std::move(queueID)),
      _channelID(std::max(channelID, SoundChannelIds::CHANNEL_VOICE)) {
    if (!_manager) {
        throw ArgumentError("You must provide a valid SoundSyncManager instance");
    }
}

std::string SoundSyncQueueAction::toString() const {
    return fmt::format("[SoundSyncQueueAction[ID:{}][queueID:{}][channelID{}]]", getID(), _queueID, _channelID);
}

void SoundSyncQueueAction::beginCycle() {
    const auto manager = _manager;
    // Set before the start, since onQueueComplete ignores an event that arrives while this is
    // false.
    _playing = true;
    manager->addEventListener(SoundSyncManagerEvent::SOUND_SYNC_QUEUE_COMPLETE, this,
                              &SoundSyncQueueAction::onQueueComplete);
    manager->startQueueByIDOnChannel(_queueID, _channelID);
}

void SoundSyncQueueAction::halt() {
    const auto manager = _manager;
    // Done before the stop, so that the action does not hear of the end it causes itself.
    manager->removeEventListeners(this);
    if (std::exchange(_playing, false)) {
        manager->stopQueueByID(_queueID);
    }
}

void SoundSyncQueueAction::onPause() {
    _manager->sleep();
}

void SoundSyncQueueAction::onResume() {
    _manager->wakeup();
}

void SoundSyncQueueAction::onQueueComplete(const SoundSyncManagerEvent& event) {
    // The id is compared first, so the end of another queue leaves the mark set.
    if (event.getSoundQueueID() == _queueID && std::exchange(_playing, false)) {
        finish(event.getIsForced() ? ActionEvent::STOPPED : ActionEvent::COMPLETE);
    }
}

} // namespace zorbel::actions
