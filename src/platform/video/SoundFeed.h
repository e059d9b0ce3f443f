// Carries a video's sound from the loop, which decodes it, to the sound card's thread.
#pragma once

#include "platform/audio/SampleSource.h"
#include "platform/video/Tracks.h"

#include <deque>
#include <mutex>

namespace zorbel::platform {

/// The card reads at its own pace, and is put right whenever it strays from the picture. Times are in seconds.
class SoundFeed final : public SampleSource {
public:
    /// Appends to what is there; only the first piece's time counts.
    void add(const Tracks::Samples& piece);
    /// Forgets all samples, and goes to the time.
    void restartAt(double time);
    /// Tells where the picture is, and lets go of the samples that lie behind.
    void follow(double time);
    void setRunning(bool running);
    void setVolume(double volume);

    void mixInto(std::span<StereoSample> output, double outputRate) override;

private:
    [[nodiscard]] StereoSample at(std::int64_t index) const;

    std::mutex _mutex;
    std::deque<StereoSample> _samples;
    /// Where the samples begin. This and the cursor count samples from the start of the video.
    std::optional<std::int64_t> _first;
    double _cursor = 0;
    float _gain = 1;
    bool _running = false;
};

} // namespace zorbel::platform
