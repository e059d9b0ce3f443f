// One playback of a registered sound on one channel of the sound manager.
#pragma once

#include "foundation/interfaces/Lifecycle.h"
#include "platform/core/EventDispatcher.h"
#include "sound/SoundEvent.h"

#include <optional>

namespace zorbel::platform {
class Sound;
class SoundChannel;
} // namespace zorbel::platform

namespace zorbel::sound {

class SoundManager;

struct PlayOptions {
    /// The higher one wins the channel.
    int priority = 0;
    /// May replace a sound of the same priority.
    bool stopSamePrioritySound = true;
    double volume = 1;
    /// The number of passes; below 1 means endless.
    int loops = 1;
    /// The platform repeats the sound, so its listeners hear of no pass but the last.
    bool nativeLooping = false;
    /// May replace a sound of the same id and priority.
    bool overrideSame = true;
};

/// Every `play` ends in exactly one `SoundEvent::COMPLETE`, and never inside that call: a start that is refused, or
/// finds no playback channel, completes forced a millisecond later, whether or not anybody still holds the sound.
/// Times are in milliseconds.
class Sound : public platform::EventDispatcher, public virtual foundation::ISleepWakeupDestroy {
public:
    Sound(Ref<platform::Sound> source, std::string_view id, int channelId, const PlayOptions& options = {},
          const Ref<SoundManager>& manager = nullptr);

    /// Starts from the beginning. A manager destroys its sounds when they complete, so those play only once.
    void play();
    /// A playing or paused sound completes, forced.
    void stop();
    void pause();
    void resume();

    void sleep() override { pause(); }
    void wakeup() override { resume(); }
    void destroy() override;

    [[nodiscard]] const std::string& getID() const { return _id; }
    [[nodiscard]] int getChannelId() const { return _channelId; }
    [[nodiscard]] int getPriority() const { return _options.priority; }
    [[nodiscard]] Ref<SoundManager> getManager() const { return _manager.lock(); }
    [[nodiscard]] bool getOverrideSame() const { return _options.overrideSame; }
    [[nodiscard]] bool getStopSamePrioritySound() const { return _options.stopSamePrioritySound; }
    [[nodiscard]] bool getIsPlaying() const { return _soundChannel != nullptr; }
    [[nodiscard]] bool getIsPaused() const { return _pausePosition.has_value(); }
    /// The passes still to play; -1 for endless.
    [[nodiscard]] int getLoops() const { return _options.loops; }

    /// The sound's own volume times the master volume.
    [[nodiscard]] double getVolume() const;
    void setVolume(double volume);

    /// -1 once destroyed.
    [[nodiscard]] double getLength() const;
    /// -1 while stopped.
    [[nodiscard]] double getPosition() const;
    /// The mean of the two peak levels; -1 unless playing.
    [[nodiscard]] double getAmplitude() const;

    [[nodiscard]] bool getNativeLooping() const { return _options.nativeLooping; }
    /// Throws when it would change while the sound is playing or paused.
    void setNativeLooping(bool nativeLooping);

protected:
    virtual void onPassEnded();
    virtual void startChannel(double position, bool resuming);
    virtual void stopChannel();
    virtual void forceCompletion() { complete(true); }

private:
    friend class SoundManager;

    void applyVolume();
    void complete(bool forced);
    void forceCompletionSoon();

    WeakRef<SoundManager> _manager;
    std::string _id;
    int _channelId;
    PlayOptions _options;
    Ref<platform::Sound> _source;
    Ref<platform::SoundChannel> _soundChannel;
    std::optional<double> _pausePosition;
    /// From `play` until the completion is sent, which is when the sound has a claim to its channel.
    bool _underWay = false;
};

using ISound = Sound;

} // namespace zorbel::sound
