// Mixes the playing sounds for the sound card, or times them by the clock when there is none.
#pragma once

#include "platform/audio/SampleSource.h"
#include "platform/audio/Sound.h"
#include "platform/core/Runtime.h"

#include <atomic>
#include <mutex>
#include <optional>

namespace zorbel::platform {

/// A sound card is whatever calls `render`. While nothing does, because the card is missing, not open yet or has been
/// pulled out, every sound still lasts its length on the clock: the game waits for voices to end.
class Mixer final : public LoopClient {
public:
    static constexpr std::size_t CHANNELS = 32;

    using Observer = std::function<void(const Ref<SoundChannel>&)>;

    explicit Mixer(SingletonKey<Mixer> /*key*/) {}

    /// Fills the output, from any thread.
    void render(std::span<StereoSample> output, double rate);
    /// Told of every playback that starts.
    void setObserver(Observer observer) { _observer = std::move(observer); }
    /// Mixes in a source that is no `Sound`, such as a video's, for as long as it lives. It takes no channel.
    void attach(const Ref<SampleSource>& source);

    void poll() override;

private:
    friend class Sound;
    friend class SoundChannel;

    void onCreate() override;
    /// False when no channel is free.
    bool add(const Ref<SoundChannel>& channel);
    /// Lets go of the channels that have stopped, and hands the others' playbacks to the card's thread.
    void publish();
    [[nodiscard]] bool isHeard();

    std::vector<Ref<SoundChannel>> _channels;
    Observer _observer;
    std::optional<Milliseconds> _lastHeard;
    std::atomic<bool> _rendered = false;
    std::mutex _mutex;
    std::vector<Ref<Playback>> _audible;
    std::vector<WeakRef<SampleSource>> _attached;
};

} // namespace zorbel::platform
