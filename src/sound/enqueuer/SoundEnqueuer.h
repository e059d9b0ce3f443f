// Plays queues of sounds, one queue to a channel.
#pragma once

#include "sound/SoundManager.h"
#include "sound/enqueuer/SoundQueue.h"

namespace zorbel::sound {

/// A new queue competes for its channel through its first sound. Every queue that is started ends in exactly one
/// `SoundQueueEvent`, which comes inside the start call when the queue is refused or has nothing to play.
/// The completion of each of its sounds is passed on too, while that sound is still the channel's current one.
class SoundEnqueuer final : public platform::EventDispatcher, public virtual foundation::ISleepWakeupDestroy {
public:
    explicit SoundEnqueuer(Ref<SoundManager> manager);

    /// An id that is registered already keeps its first queue.
    void registerSoundQueue(const Ref<SoundQueue>& queue);
    void unregisterSoundQueue(const Ref<SoundQueue>& queue);
    void unregisterSoundQueueByID(std::string_view queueId);
    void clearRegisteredQueues() { _registeredQueues.clear(); }
    [[nodiscard]] bool isQueueRegistered(std::string_view queueId) const { return _registeredQueues.contains(queueId); }

    /// Plays a copy of the queue. An unknown id is logged, and no event follows.
    void startRegisteredQueue(std::string_view queueId, int channel = SoundChannelIds::CHANNEL_VOICE, int priority = 0,
                              double volume = 1);
    void startQueue(std::vector<std::string> soundIds, int channel = SoundChannelIds::CHANNEL_VOICE, int priority = 0,
                    double volume = 1);

    void stopQueueOnChannel(int channel);
    void stopQueue(std::string_view queueId);
    void stopAllQueues();

    [[nodiscard]] Ref<Sound> getCurrentSoundPlayingOnChannel(int channel) const;
    [[nodiscard]] bool getIsPlayingOnChannel(int channel) const { return _playlist.contains(channel); }
    [[nodiscard]] bool getIsPlaying() const { return !_playlist.empty(); }

    void startRegisteredQueueOnVoiceChannel(std::string_view queueId, int priority = 0, double volume = 1) {
        startRegisteredQueue(queueId, SoundChannelIds::CHANNEL_VOICE, priority, volume);
    }
    void startRegisteredQueueOnSfxChannel(std::string_view queueId, int priority = 0, double volume = 1) {
        startRegisteredQueue(queueId, SoundChannelIds::CHANNEL_SFX, priority, volume);
    }
    void startRegisteredQueueOnAmbianceChannel(std::string_view queueId, int priority = 0, double volume = 1) {
        startRegisteredQueue(queueId, SoundChannelIds::CHANNEL_AMBIENCE, priority, volume);
    }

    void startQueueOnVoiceChannel(std::vector<std::string> soundIds, int priority = 0, double volume = 1) {
        startQueue(std::move(soundIds), SoundChannelIds::CHANNEL_VOICE, priority, volume);
    }
    void startQueueOnSFXChannel(std::vector<std::string> soundIds, int priority = 0, double volume = 1) {
        startQueue(std::move(soundIds), SoundChannelIds::CHANNEL_SFX, priority, volume);
    }
    void startQueueOnAmbienceChannel(std::vector<std::string> soundIds, int priority = 0, double volume = 1) {
        startQueue(std::move(soundIds), SoundChannelIds::CHANNEL_AMBIENCE, priority, volume);
    }

    void stopQueueOnVoiceChannel() { stopQueueOnChannel(SoundChannelIds::CHANNEL_VOICE); }
    void stopQueueOnSFXChannel() { stopQueueOnChannel(SoundChannelIds::CHANNEL_SFX); }
    void stopQueueOnAmbienceChannel() { stopQueueOnChannel(SoundChannelIds::CHANNEL_AMBIENCE); }

    [[nodiscard]] Ref<Sound> getCurrentSoundPlayingOnVoiceChannel() const {
        return getCurrentSoundPlayingOnChannel(SoundChannelIds::CHANNEL_VOICE);
    }
    [[nodiscard]] Ref<Sound> getCurrentSoundPlayingOnSFXChannel() const {
        return getCurrentSoundPlayingOnChannel(SoundChannelIds::CHANNEL_SFX);
    }
    [[nodiscard]] Ref<Sound> getCurrentSoundPlayingOnAmbienceChannel() const {
        return getCurrentSoundPlayingOnChannel(SoundChannelIds::CHANNEL_AMBIENCE);
    }

    [[nodiscard]] bool getIsPlayingOnVoiceChannel() const {
        return getIsPlayingOnChannel(SoundChannelIds::CHANNEL_VOICE);
    }
    [[nodiscard]] bool getIsPlayingOnSFXChannel() const { return getIsPlayingOnChannel(SoundChannelIds::CHANNEL_SFX); }
    [[nodiscard]] bool getIsPlayingOnAmbienceChannel() const {
        return getIsPlayingOnChannel(SoundChannelIds::CHANNEL_AMBIENCE);
    }

    // A queue follows its sounds, and it is the manager that pauses those.
    void sleep() override {}
    void wakeup() override {}
    /// Stops every queue. The registered ones are only forgotten: they belong to whoever made them.
    void destroy() override;

private:
    struct Run {
        Ref<SoundQueue> queue;
        Ref<Sound> currentlyPlayingSound;
        /// The queue's last sound has played to its end, and that is being passed on.
        bool ranOut = false;
    };

    void start(const Ref<SoundQueue>& queue, int channel, int priority, double volume);
    [[nodiscard]] Ref<Sound> createNextSound(SoundQueue& queue);
    void onFirstSoundStarting(SoundEvent& event);
    void onSoundComplete(SoundEvent& event);
    void playNext(int channel);
    void finish(int channel, bool forced);
    void reportEnd(const SoundQueue& queue, bool forced);
    [[nodiscard]] bool isCurrent(const Ref<Sound>& sound) const;

    Ref<SoundManager> _manager;
    std::map<int, Run> _playlist;
    std::map<std::string, Ref<SoundQueue>, std::less<>> _registeredQueues;
    /// The queues whose first sound awaits the manager's decision. Several, since a listener may start one meanwhile.
    std::map<Ref<Sound>, Ref<SoundQueue>> _startingQueues;
    int _generatedQueueIndex = 0;
};

using ISoundEnqueuer = SoundEnqueuer;

} // namespace zorbel::sound
