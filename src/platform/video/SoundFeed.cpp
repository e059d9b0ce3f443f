/*
 * Queues decoded samples and mixes them into the card's output at its own rate, with one mutex
 * over all the state that the two sides share. `_first` and `_cursor` both count samples at 48000
 * a second, so a plain subtraction finds the cursor's place in the queue.
 */
#include "platform/video/SoundFeed.h"

#include <algorithm>
#include <cmath>

namespace zorbel::platform {
namespace {

/// More than a card takes at once, and less than the eye notices.
constexpr double MAX_DRIFT = 0.12 * Tracks::SAMPLE_RATE;

} // namespace

void SoundFeed::add(const Tracks::Samples& piece) {
    const std::lock_guard lock(_mutex);
    if (!_first) {
        // The clamp keeps the product within what `lround` can return.
        _first = std::lround(std::clamp(piece.time, -1e9, 1e9) * Tracks::SAMPLE_RATE);
    }
    _samples.insert(_samples.end(), piece.samples.begin(), piece.samples.end());
}

void SoundFeed::restartAt(double time) {
    const std::lock_guard lock(_mutex);
    _samples.clear();
    _first.reset();
    _cursor = time * Tracks::SAMPLE_RATE;
}

// At 2 seconds `wanted` is 96000: a cursor outside 90240 to 101760 jumps there, and samples before
// 90240 are dropped.
void SoundFeed::follow(double time) {
    const std::lock_guard lock(_mutex);
    const double wanted = time * Tracks::SAMPLE_RATE;
    if (std::abs(_cursor - wanted) > MAX_DRIFT) {
        _cursor = wanted;
    }
    for (; !_samples.empty() && static_cast<double>(*_first) < wanted - MAX_DRIFT; ++*_first) {
        _samples.pop_front();
    }
}

void SoundFeed::setRunning(bool running) {
    const std::lock_guard lock(_mutex);
    _running = running;
}

void SoundFeed::setVolume(double volume) {
    const std::lock_guard lock(_mutex);
    _gain = volume > 0 ? static_cast<float>(std::min(volume, 1.0)) : 0;
}

void SoundFeed::mixInto(std::span<StereoSample> output, double outputRate) {
    const std::lock_guard lock(_mutex);
    if (!_running) {
        return;
    }
    for (auto& sample : output) {
        // At a cursor of 10.25, three quarters of the sound come from sample 10 and one quarter
        // from 11.
        const auto index = static_cast<std::int64_t>(_cursor);
        const auto share = static_cast<float>(_cursor - static_cast<double>(index));
        const auto before = at(index);
        const auto after = at(index + 1);
        sample.left += _gain * std::lerp(before.left, after.left, share);
        sample.right += _gain * std::lerp(before.right, after.right, share);
        _cursor += Tracks::SAMPLE_RATE / outputRate;
    }
}

// With an empty queue the size check fails for every index, so the 0 that replaces a missing
// `_first` reads nothing.
StereoSample SoundFeed::at(std::int64_t index) const {
    const auto offset = index - _first.value_or(0);
    return offset >= 0 && offset < std::ssize(_samples) ? _samples[static_cast<std::size_t>(offset)] : StereoSample();
}

} // namespace zorbel::platform
