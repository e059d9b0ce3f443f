/*
 * Keeps the registered sources and at most one sound per channel, and settles which sound gets a
 * contested channel. A sound enters the playlist only when its STARTING event arrives: the manager
 * then claims the channel or vetoes the start. When COMPLETE arrives, the manager empties the slot
 * and destroys the sound. Stopping a sound runs listeners that may start others, resize the
 * playlist or let go of the manager, so the methods pin the manager and read the slots again after
 * such calls. The methods that affect every channel need the locker given at construction.
 */
#include "sound/SoundManager.h"

#include "foundation/logging/Logger.h"
#include "platform/core/Errors.h"

namespace zorbel::sound {

using platform::ArgumentError;

namespace {

/// Listeners of a displaced sound may put another in its place. A newcomer gives way to those that do so without end.
constexpr int MOST_DISPLACEMENTS = 16;

Ref<foundation::Logger> logger() {
    return foundation::LogFactory::getLogger("SoundManager");
}

} // namespace

SoundManager::SoundManager(Locker locker, int numChannels, double masterVolume) : _locker(std::move(locker)) {
    if (!_locker) {
        throw ArgumentError(
            "Please provide a locker object. It will be required for validation of sensitive methods calls");
    }
    // Needs the stored locker, against which both setters check.
    setNumChannels(_locker, numChannels);
    setMasterVolume(_locker, masterVolume);
}

void SoundManager::registerSound(std::string_view soundId, Ref<platform::Sound> source) {
    if (soundId.empty()) {
        throw ArgumentError("soundId can't be empty");
    }
    if (!source) {
        throw ArgumentError(fmt::format("The sound object given for [{}] is invalid", soundId));
    }
    // The second value is false when the id was already known. Sounds created earlier keep the
    // source they were given.
    if (!_soundDB.insert_or_assign(std::string(soundId), std::move(source)).second) {
        logger()->warning("SoundId: [{}] is already registred with the manager. The value will be overidden.", soundId);
    }
}

Ref<Sound> SoundManager::createStoppedSound(int channelId, std::string_view soundId, const PlayOptions& options) {
    checkChannel(channelId);
    const auto found = _soundDB.find(soundId);
    if (found == _soundDB.end()) {
        logger()->warning("SoundId: [{}] is not registred", soundId);
        return nullptr;
    }
    auto sound = create<Sound>(found->second, soundId, channelId, options, refTo(this));
    // The manager listens last: another listener's veto is known before a channel is claimed, and
    // a sound replayed by a completion listener is already under way again when the manager looks.
    sound->addEventListener(SoundEvent::STARTING, this, &SoundManager::onSoundStarting, LAST);
    sound->addEventListener(SoundEvent::COMPLETE, this, &SoundManager::onSoundComplete, LAST);
    return sound;
}

Ref<Sound> SoundManager::play(int channelId, std::string_view soundId, PlayOptions options) {
    // Each pass is started by the sound itself, so listeners hear of every one.
    options.nativeLooping = false;
    auto sound = createStoppedSound(channelId, soundId, options);
    if (sound) {
        // A refusal is reported only after this call, so the caller can still add a completion
        // listener to the sound it gets back.
        sound->play();
    }
    return sound;
}

Ref<Sound> SoundManager::getChannelSound(int channelId) const {
    checkChannel(channelId);
    return _playlist[channelId];
}

void SoundManager::stopChannelSound(int channelId) {
    checkChannel(channelId);
    // The slot is emptied first, so a sound that a listener of the completion starts keeps its place in it.
    if (const auto sound = std::exchange(_playlist[channelId], nullptr)) {
        sound->destroy();
    }
}

void SoundManager::stopSoundByName(std::string_view soundId) {
    const auto pinned = refTo(this);
    const std::string id(soundId); // the view may be of a sound that goes
    // The number of channels is read on every round, since a listener of a stopped sound may
    // change it.
    for (int channel = 0; channel < getNumChannels(); ++channel) {
        if (_playlist[channel] && _playlist[channel]->getID() == id) {
            stopChannelSound(channel);
        }
    }
}

void SoundManager::stopAll() {
    const auto pinned = refTo(this);
    for (int channel = 0; channel < getNumChannels(); ++channel) {
        stopChannelSound(channel);
    }
}

void SoundManager::sleep(const Locker& locker) {
    checkLocker(locker);
    forEachSound(&Sound::sleep);
}

void SoundManager::wakeup(const Locker& locker) {
    checkLocker(locker);
    forEachSound(&Sound::wakeup);
}

void SoundManager::destroy(const Locker& locker) {
    checkLocker(locker);
    const auto pinned = refTo(this);
    // Set before the sounds are stopped, so that takeChannel refuses any that a completion
    // listener tries to start.
    _destroyed = true;
    stopAll();
    clearRegisteredSounds();
}

void SoundManager::setNumChannels(const Locker& locker, int numChannels) {
    checkLocker(locker);
    if (numChannels < MIN_CHANNELS || numChannels > MAX_CHANNELS) {
        throw ArgumentError(fmt::format("NumChannels can be between [{} and {}].", MIN_CHANNELS, MAX_CHANNELS));
    }
    const auto pinned = weak_from_this().lock(); // null during construction
    for (int channel = numChannels; channel < getNumChannels(); ++channel) {
        stopChannelSound(channel);
    }
    // Works on a copy, because destroying a sound runs listeners that may alter the playlist. The
    // resize comes first, so no further sound can claim a channel that is going. Shrinking from 4
    // to 2 clears channels 2 and 3.
    const auto before = _playlist;
    _playlist.resize(numChannels);
    for (const auto& sound : before) {
        if (sound && sound->getChannelId() >= numChannels) {
            sound->destroy(); // started just now, by a listener of one that was stopped
        }
    }
}

void SoundManager::setMasterVolume(const Locker& locker, double volume) {
    checkLocker(locker);
    // Written as a negation so that NaN is rejected too.
    if (!(volume >= 0 && volume <= 1)) {
        throw ArgumentError("MasterVolume can be between [0 and 1].");
    }
    // Stored before the sounds are updated, as each of them reads it back through getVolume.
    _masterVolume = volume;
    forEachSound(&Sound::applyVolume);
}

void SoundManager::checkLocker(const Locker& locker) const {
    if (locker != _locker) {
        throw ArgumentError("Please provide a valid locker object.");
    }
}

void SoundManager::checkChannel(int channelId) const {
    if (channelId < 0 || channelId >= getNumChannels()) {
        // Printed as unsigned, a negative id becomes a huge number, so the advice that it should
        // be less still makes sense.
        throw ArgumentError(fmt::format("Invalid channel ID: [{}]. It should be less than [{}].",
                                        static_cast<unsigned>(channelId), getNumChannels()));
    }
}

// Walks the playlist itself, so a call passed here must not complete a sound on the spot. Even a
// resume that finds no channel completes later, from a timeout.
void SoundManager::forEachSound(void (Sound::*call)()) {
    for (const auto& sound : _playlist) {
        if (sound) {
            (*sound.*call)();
        }
    }
}

void SoundManager::onSoundStarting(SoundEvent& event) {
    if (!event.isDefaultPrevented() && !takeChannel(event.target<Sound>())) {
        // The veto makes the sound's play call skip playback and owe a forced completion.
        event.preventDefault();
    }
}

void SoundManager::onSoundComplete(SoundEvent& event) {
    const auto sound = event.target<Sound>();
    // By now another sound may hold the slot, or this one may have been played again; neither may
    // be stopped.
    if (holdsChannel(*sound) && !sound->_underWay) {
        stopChannelSound(sound->getChannelId());
    }
}

// Claims the channel for the newcomer, stopping the holder if it has to yield. The slot is looked
// at again after each stop, because a listener may have filled it meanwhile.
bool SoundManager::takeChannel(const Ref<Sound>& newcomer) {
    const int channel = newcomer->getChannelId();
    for (int displaced = 0; displaced <= MOST_DISPLACEMENTS; ++displaced) {
        // Checked on every round: the listeners run by the last stop may have destroyed the
        // manager or the newcomer, or removed the channel.
        if (_destroyed || channel >= getNumChannels() || !newcomer->_source) {
            return false;
        }
        const auto holder = _playlist[channel];
        if (!holder || holder == newcomer) {
            _playlist[channel] = newcomer;
            return true;
        }
        // A holder that is no longer under way yields whatever its priority, as when a listener of
        // its completion starts the next sound.
        if (holder->_underWay && !mayDisplace(*newcomer, *holder)) {
            return false;
        }
        // The completion sent by this normally empties the slot through onSoundComplete, and the
        // next round finds it free.
        holder->stop();
        if (holdsChannel(*holder)) {
            stopChannelSound(channel); // it was not playing, so it sent no completion
        }
    }
    return false;
}

bool SoundManager::mayDisplace(const Sound& newcomer, const Sound& holder) const {
    if (newcomer.getPriority() != holder.getPriority()) {
        return newcomer.getPriority() > holder.getPriority();
    }
    // At equal priority, a newcomer with overrideSame off leaves a playing sound of its own id
    // alone but may displace one of another id. With _strictlyLower set, equal priority never
    // displaces.
    return !_strictlyLower && newcomer.getStopSamePrioritySound() &&
           (newcomer.getOverrideSame() || newcomer.getID() != holder.getID());
}

bool SoundManager::holdsChannel(const Sound& sound) const {
    // The range comes first, since the sound's channel may have been removed. Sounds are compared
    // by address, as two may share an id.
    return sound.getChannelId() < getNumChannels() && _playlist[sound.getChannelId()].get() == &sound;
}

} // namespace zorbel::sound
