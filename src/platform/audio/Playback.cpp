/*
 * Mixes one MP3 into an output at another rate and keeps track of its passes. The cursor is a
 * fractional sample position, moved by `mixInto` or `followClock` through `advance`, which also
 * wraps it into the next pass. Cursor, repeats and gain change only under the mutex. The meter for
 * the peaks has its own decoder, so that it does not upset the sequential reading of the mixing
 * one.
 */
#include "platform/audio/Playback.h"

#include "platform/core/Runtime.h"

#include <algorithm>
#include <cmath>

namespace zorbel::platform {
namespace {

constexpr double MILLISECONDS = 1000;
constexpr double MAX_VOLUME = 16;

/// NaN counts as 0.
double limited(double value, double low, double high) {
    return std::isnan(value) ? 0 : std::clamp(value, low, high);
}

StereoSample gainOf(const SoundTransform& transform) {
    const auto volume = limited(transform.volume, 0, MAX_VOLUME);
    const auto pan = limited(transform.pan, -1, 1);
    // Pan only ever lowers the far side: at volume 1, a pan of 0.5 gives 0.5 left and 1 right.
    return {static_cast<float>(volume * std::min(1.0, 1 - pan)), static_cast<float>(volume * std::min(1.0, 1 + pan))};
}

} // namespace

// The first pass is no repeat, so 3 loops leave 2, while 0 and negative numbers stay as they are.
Playback::Playback(Ref<const Mp3> mp3, double startTime, int loops, const SoundTransform& transform, Milliseconds time)
    : _mp3(std::move(mp3)), _start(limited(startTime * _mp3->rate() / MILLISECONDS, 0, _mp3->sampleCount())),
      _lastTime(time), _cursor(_start), _repeatsLeft(loops > 0 ? loops - 1 : loops), _gain(gainOf(transform)) {}

void Playback::mixInto(std::span<StereoSample> output, double outputRate) {
    const std::lock_guard lock(_mutex);
    auto& decoder = _decoder ? *_decoder : _decoder.emplace(*_mp3);
    const auto step = _mp3->rate() / outputRate;
    for (auto& sample : output) {
        if (isAtEnd()) {
            return;
        }
        // A cursor at 10.25 takes three quarters of sample 10 and one quarter of sample 11.
        const auto index = static_cast<std::int64_t>(_cursor);
        const auto share = static_cast<float>(_cursor - static_cast<double>(index));
        const auto before = decoder.at(index);
        const auto after = decoder.at(index + 1);
        sample.left += _gain.left * std::lerp(before.left, after.left, share);
        sample.right += _gain.right * std::lerp(before.right, after.right, share);
        advance(step);
    }
}

void Playback::followClock(Milliseconds time, bool heard) {
    // The time is noted even while the card plays, or the next unheard stretch would count the
    // heard one again.
    const auto passed = time - std::exchange(_lastTime, time);
    if (!heard) {
        const std::lock_guard lock(_mutex);
        advance(static_cast<double>(passed.count()) * _mp3->rate() / MILLISECONDS);
    }
}

void Playback::setTransform(const SoundTransform& transform) {
    const std::lock_guard lock(_mutex);
    _gain = gainOf(transform);
}

bool Playback::hasEnded() const {
    const std::lock_guard lock(_mutex);
    return isAtEnd();
}

double Playback::position() const {
    const std::lock_guard lock(_mutex);
    return std::min(_cursor, _mp3->sampleCount()) * MILLISECONDS / _mp3->rate();
}

StereoSample Playback::peaks() {
    auto& meter = _meter ? *_meter : _meter.emplace(*_mp3);
    // `position` takes the mutex itself, so it must not be held here.
    const auto first = static_cast<std::int64_t>(position() * _mp3->rate() / MILLISECONDS);
    const auto count = static_cast<std::int64_t>(_mp3->rate() / Runtime::FRAME_RATE);
    StereoSample peak;
    for (auto index = first; index < first + count; ++index) {
        const auto sample = meter.at(index);
        peak = {std::max(peak.left, std::abs(sample.left)), std::max(peak.right, std::abs(sample.right))};
    }
    return {std::min(1.0F, peak.left * _gain.left), std::min(1.0F, peak.right * _gain.right)};
}

// The caller holds the mutex. With a start of 100 and 1000 samples, a cursor of 1000.5 wraps to
// 100.5, keeping the overshoot. One long step can use up several repeats; a pass shorter than a
// sample is not repeated, as endless loops might then never get out of here.
void Playback::advance(double samples) {
    const auto pass = _mp3->sampleCount() - _start;
    _cursor += samples;
    while (isAtEnd() && _repeatsLeft != 0 && pass >= 1) {
        _cursor -= pass;
        _repeatsLeft -= _repeatsLeft > 0 ? 1 : 0;
    }
}

} // namespace zorbel::platform
