// The one place where sounds are played: a registry of sounds by id, and a few channels that hold one sound each.
#pragma once

#include "sound/Sound.h"
#include "sound/SoundChannelIds.h"

#include <limits>
#include <map>

namespace zorbel::sound {

/// Any object, compared by identity. Only its holder may do what would disturb every other user of sound.
using Locker = Ref<const void>;

[[nodiscard]] inline Locker makeLocker() {
    return std::make_shared<char>();
}

/// A sound that starts on a busy channel displaces the one there, or is refused, by their priorities.
/// A channel that does not exist, a wrong locker and a value out of range are `ArgumentError`s.
class SoundManager final : public virtual platform::Object {
public:
    /// A newcomer of equal priority may take the channel.
    static constexpr std::string_view LOWER_EQUAL_OPERATOR = "lowerEqual";
    /// Only a newcomer of higher priority takes the channel.
    static constexpr std::string_view STRICTLY_LOWER_OPERATOR = "strictlyLower";
    static constexpr int MIN_CHANNELS = 3;
    static constexpr int MAX_CHANNELS = 6;
    /// How the manager listens to its sounds. Whoever listens in the same way hears of an event after it has acted.
    static constexpr platform::ListenerOptions LAST{.priority = std::numeric_limits<int>::min()};

    explicit SoundManager(Locker locker, int numChannels = MIN_CHANNELS, double masterVolume = 1);

    void registerSound(std::string_view soundId, Ref<platform::Sound> source);
    /// Sounds already made from it play on.
    void unregisterSound(std::string_view soundId) { _soundDB.erase(std::string(soundId)); }
    [[nodiscard]] bool isSoundRegistered(std::string_view soundId) const { return _soundDB.contains(soundId); }
    void clearRegisteredSounds() { _soundDB.clear(); }

    /// A sound that will compete for the channel when it is played. Null, with a warning, for an unknown id.
    [[nodiscard]] Ref<Sound> createStoppedSound(int channelId, std::string_view soundId,
                                                const PlayOptions& options = {});
    /// Makes a sound, never natively looping, and starts it. A refused one is returned too; an unknown id gives null.
    Ref<Sound> play(int channelId, std::string_view soundId, PlayOptions options = {});
    /// The sound that holds the channel, or null.
    [[nodiscard]] Ref<Sound> getChannelSound(int channelId) const;

    /// Destroys the channel's sound, which completes forced.
    void stopChannelSound(int channelId);
    void stopSoundByName(std::string_view soundId);
    void stopAll();

    Ref<Sound> playVoice(std::string_view soundId, const PlayOptions& options = {}) {
        return play(SoundChannelIds::CHANNEL_VOICE, soundId, options);
    }
    Ref<Sound> playSFX(std::string_view soundId, const PlayOptions& options = {}) {
        return play(SoundChannelIds::CHANNEL_SFX, soundId, options);
    }
    Ref<Sound> playAmbience(std::string_view soundId, const PlayOptions& options = {}) {
        return play(SoundChannelIds::CHANNEL_AMBIENCE, soundId, options);
    }

    void stopVoice() { stopChannelSound(SoundChannelIds::CHANNEL_VOICE); }
    void stopSFX() { stopChannelSound(SoundChannelIds::CHANNEL_SFX); }
    void stopAmbience() { stopChannelSound(SoundChannelIds::CHANNEL_AMBIENCE); }

    [[nodiscard]] Ref<Sound> getVoiceChannelSound() const { return getChannelSound(SoundChannelIds::CHANNEL_VOICE); }
    [[nodiscard]] Ref<Sound> getSFXChannelSound() const { return getChannelSound(SoundChannelIds::CHANNEL_SFX); }
    [[nodiscard]] Ref<Sound> getAmbienceChannelSound() const {
        return getChannelSound(SoundChannelIds::CHANNEL_AMBIENCE);
    }

    [[nodiscard]] Ref<Sound> createStoppedSoundOnVoiceChannel(std::string_view soundId,
                                                              const PlayOptions& options = {}) {
        return createStoppedSound(SoundChannelIds::CHANNEL_VOICE, soundId, options);
    }
    [[nodiscard]] Ref<Sound> createStoppedSoundOnSFXChannel(std::string_view soundId, const PlayOptions& options = {}) {
        return createStoppedSound(SoundChannelIds::CHANNEL_SFX, soundId, options);
    }
    [[nodiscard]] Ref<Sound> createStoppedSoundOnAmbienceChannel(std::string_view soundId,
                                                                 const PlayOptions& options = {}) {
        return createStoppedSound(SoundChannelIds::CHANNEL_AMBIENCE, soundId, options);
    }

    /// Pauses the sounds that hold channels now; later ones start as usual.
    void sleep(const Locker& locker);
    void wakeup(const Locker& locker);
    /// Stops everything; nothing plays afterwards.
    void destroy(const Locker& locker);

    [[nodiscard]] int getNumChannels() const { return static_cast<int>(_playlist.size()); }
    /// Throws unless the channel exists.
    void checkChannel(int channelId) const;
    void setNumChannels(const Locker& locker, int numChannels);
    [[nodiscard]] double getMasterVolume() const { return _masterVolume; }
    void setMasterVolume(const Locker& locker, double volume);

    [[nodiscard]] std::string_view getPriorityComparisonOperator() const {
        return _strictlyLower ? STRICTLY_LOWER_OPERATOR : LOWER_EQUAL_OPERATOR;
    }
    void setPriorityComparisonOperator(std::string_view name) { _strictlyLower = name == STRICTLY_LOWER_OPERATOR; }

private:
    void checkLocker(const Locker& locker) const;
    void forEachSound(void (Sound::*call)());

    void onSoundStarting(SoundEvent& event);
    void onSoundComplete(SoundEvent& event);
    [[nodiscard]] bool takeChannel(const Ref<Sound>& newcomer);
    [[nodiscard]] bool mayDisplace(const Sound& newcomer, const Sound& holder) const;
    [[nodiscard]] bool holdsChannel(const Sound& sound) const;

    Locker _locker;
    double _masterVolume = 1;
    bool _strictlyLower = false;
    bool _destroyed = false;
    std::map<std::string, Ref<platform::Sound>, std::less<>> _soundDB;
    std::vector<Ref<Sound>> _playlist;
};

using ISoundManager = SoundManager;

} // namespace zorbel::sound
