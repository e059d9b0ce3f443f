// Plays sync queues, one to a channel, and lets their syncables follow the sound frame by frame.
#pragma once

#include "sound/SoundManager.h"
#include "sound/soundsync/SyncSoundQueue.h"

namespace zorbel::sound {

class SoundSyncManagerEvent : public platform::EventOf<SoundSyncManagerEvent> {
public:
    static constexpr std::string_view SOUND_SYNC_QUEUE_COMPLETE = "soundSyncQueueComplete";

    SoundSyncManagerEvent(int channelId, std::string_view queueId, bool forced = false)
        : EventOf(SOUND_SYNC_QUEUE_COMPLETE), _channelId(channelId), _queueId(queueId), _forced(forced) {}

    [[nodiscard]] int getSoundChannelID() const { return _channelId; }
    [[nodiscard]] const std::string& getSoundQueueID() const { return _queueId; }
    [[nodiscard]] bool getIsForced() const { return _forced; }

private:
    int _channelId;
    std::string _queueId;
    bool _forced;
};

/// Every queue that is started ends in one `SoundSyncManagerEvent`: at once when it is empty, and forced when it
/// comes to a sound that is not registered.
class SoundSyncManager final : public platform::EventDispatcher, public virtual foundation::ISleepWakeupDestroy {
public:
    explicit SoundSyncManager(Ref<SoundManager> soundManager, const std::vector<Ref<SyncSoundQueue>>& queues = {});

    /// Throws at a null queue or a repeated id; the queues before it stay.
    void addSyncQueues(const std::vector<Ref<SyncSoundQueue>>& queues);

    /// Plays a copy of an added queue. Throws when the id is unknown, or the channel or the queue is playing already.
    void startQueueByIDOnChannel(std::string_view queueId, int channel);
    void startQueueOnChannel(const SyncSoundQueue& queue, int channel) {
        startQueueByIDOnChannel(queue.getSyncQueueID(), channel);
    }
    /// Plays one sound as the queue "generated_" + channel.
    void startSyncOnChannel(std::string_view soundId, const Syncables& syncables, int channel);

    void stopQueueOnChannel(int channel);
    void stopQueueByID(std::string_view queueId);
    void stopQueueOnAllChannels();

    [[nodiscard]] bool getIsPlayingOnChannel(int channel) const { return _playList.contains(channel); }
    /// The channels on which a queue plays.
    [[nodiscard]] std::vector<int> getIsPlaying() const;

    void startQueueByIDOnVoiceChannel(std::string_view queueId) {
        startQueueByIDOnChannel(queueId, SoundChannelIds::CHANNEL_VOICE);
    }
    void startQueueByIDOnSFXChannel(std::string_view queueId) {
        startQueueByIDOnChannel(queueId, SoundChannelIds::CHANNEL_SFX);
    }
    void startQueueByIDOnAmbienceChannel(std::string_view queueId) {
        startQueueByIDOnChannel(queueId, SoundChannelIds::CHANNEL_AMBIENCE);
    }

    void startQueueOnVoiceChannel(const SyncSoundQueue& queue) {
        startQueueOnChannel(queue, SoundChannelIds::CHANNEL_VOICE);
    }
    void startQueueOnSFXChannel(const SyncSoundQueue& queue) {
        startQueueOnChannel(queue, SoundChannelIds::CHANNEL_SFX);
    }
    void startQueueOnAmbienceChannel(const SyncSoundQueue& queue) {
        startQueueOnChannel(queue, SoundChannelIds::CHANNEL_AMBIENCE);
    }

    void startSyncOnVoiceChannel(std::string_view soundId, const Syncables& syncables) {
        startSyncOnChannel(soundId, syncables, SoundChannelIds::CHANNEL_VOICE);
    }
    void startSyncOnSFXChannel(std::string_view soundId, const Syncables& syncables) {
        startSyncOnChannel(soundId, syncables, SoundChannelIds::CHANNEL_SFX);
    }
    void startSyncOnAmbienceChannel(std::string_view soundId, const Syncables& syncables) {
        startSyncOnChannel(soundId, syncables, SoundChannelIds::CHANNEL_AMBIENCE);
    }

    [[nodiscard]] bool getIsPlayingOnVoiceChannel() const {
        return getIsPlayingOnChannel(SoundChannelIds::CHANNEL_VOICE);
    }
    [[nodiscard]] bool getIsPlayingOnSFXChannel() const { return getIsPlayingOnChannel(SoundChannelIds::CHANNEL_SFX); }
    [[nodiscard]] bool getIsPlayingOnAmbienceChannel() const {
        return getIsPlayingOnChannel(SoundChannelIds::CHANNEL_AMBIENCE);
    }

    /// Stops the updates only: pausing the sounds is the sound manager's business.
    void sleep() override;
    void wakeup() override;
    void destroy() override;

private:
    struct Run {
        Ref<SyncSoundQueue> queue;
        Ref<SyncObject> object;
        Ref<Sound> sound;
    };

    void checkIsFree(int channel) const;
    void start(const Ref<SyncSoundQueue>& queue, int channel);
    void playNext(const Ref<Run>& run, int channel);
    void finish(int channel, bool forced);
    [[nodiscard]] Ref<Run> runOn(int channel) const;
    void onSoundComplete(SoundEvent& event);
    void onEnterFrame();

    Ref<SoundManager> _soundManager;
    std::map<int, Ref<Run>> _playList;
    std::map<std::string, Ref<SyncSoundQueue>, std::less<>> _userSetSyncQueues;
};

} // namespace zorbel::sound
