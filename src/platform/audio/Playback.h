// The progress of one sound through its passes.
#pragma once

#include "platform/audio/SampleSource.h"
#include "platform/audio/Sound.h"
#include "platform/core/Clock.h"

#include <mutex>
#include <optional>

namespace zorbel::platform {

/// Shared by the main thread and the sound card's. The card drives it with `mixInto`; without a card the clock does.
class Playback final : public SampleSource {
public:
    Playback(Ref<const Mp3> mp3, double startTime, int loops, const SoundTransform& transform, Milliseconds time);

    void mixInto(std::span<StereoSample> output, double outputRate) override;
    /// Notes the time, and when the sound is not being heard moves on by what has passed, without decoding.
    void followClock(Milliseconds time, bool heard);
    void setTransform(const SoundTransform& transform);

    [[nodiscard]] bool hasEnded() const;
    /// In milliseconds.
    [[nodiscard]] double position() const;
    /// The loudest samples of the frame ahead. Main thread only.
    [[nodiscard]] StereoSample peaks();

private:
    void advance(double samples);
    [[nodiscard]] bool isAtEnd() const { return _cursor >= _mp3->sampleCount(); }

    const Ref<const Mp3> _mp3;
    /// Where each pass begins. This and the cursor count the MP3's samples.
    const double _start;
    Milliseconds _lastTime;
    std::optional<Mp3Decoder> _meter;

    mutable std::mutex _mutex;
    double _cursor;
    /// Negative for ever.
    int _repeatsLeft;
    StereoSample _gain;
    std::optional<Mp3Decoder> _decoder;
};

} // namespace zorbel::platform
