/*
 * Adds up the playing sounds in `render`, which may run on the card's thread, while `poll` moves
 * the channels on and reports those that have ended. `_mutex` guards `_audible` and `_attached`,
 * the lists both sides use; `_channels` is not guarded and must stay out of `render`. A change to
 * the channels reaches the card through `publish`.
 */
#include "platform/audio/Mixer.h"

#include "platform/audio/Playback.h"

#include <algorithm>

namespace zorbel::platform {
namespace {

/// A card that has asked for nothing in this time counts as gone.
constexpr Milliseconds CARD_PATIENCE{500};

} // namespace

void Mixer::onCreate() {
    Runtime::current().attach(refTo(this));
}

void Mixer::render(std::span<StereoSample> output, double rate) {
    // Set before the early return, so a card that is given silence still counts as present.
    _rendered = true;
    std::ranges::fill(output, StereoSample());
    const std::lock_guard lock(_mutex);
    if (_audible.empty() && _attached.empty()) {
        return;
    }
    for (const auto& playback : _audible) {
        playback->mixInto(output, rate);
    }
    for (const auto& weak : _attached) {
        if (const auto source = weak.lock()) {
            source->mixInto(output, rate);
        }
    }
    // Sums can leave the range: 0.8 and 0.7 make 1.5, which is cut to 1.
    for (auto& sample : output) {
        sample = {std::clamp(sample.left, -1.0F, 1.0F), std::clamp(sample.right, -1.0F, 1.0F)};
    }
}

void Mixer::attach(const Ref<SampleSource>& source) {
    const std::lock_guard lock(_mutex);
    std::erase_if(_attached, [](const auto& known) { return known.expired(); });
    _attached.push_back(source);
}

void Mixer::poll() {
    const bool heard = isHeard();
    // A copy, because `publish` and the listeners of `SOUND_COMPLETE` may change `_channels`
    // during the loop.
    for (const auto& channel : std::vector(_channels)) {
        if (channel->_playback) {
            channel->_playback->followClock(now(), heard);
        } else if (channel->_awaited && channel->_awaited->_mp3) {
            channel->begin(channel->_awaited->_mp3);
            publish();
        }
        if (channel->isPlaying() && channel->hasEnded()) {
            channel->stop();
            channel->dispatchEvent(Event(SoundChannel::SOUND_COMPLETE));
        }
    }
}

bool Mixer::add(const Ref<SoundChannel>& channel) {
    if (_channels.size() >= CHANNELS) {
        return false;
    }
    _channels.push_back(channel);
    publish();
    if (_observer) {
        _observer(channel);
    }
    return true;
}

void Mixer::publish() {
    std::erase_if(_channels, [](const auto& channel) { return !channel->isPlaying(); });
    std::vector<Ref<Playback>> audible;
    for (const auto& channel : _channels) {
        if (channel->_playback) {
            audible.push_back(channel->_playback);
        }
    }
    // The new list is built before the lock is taken, and the old one, now in `audible`, is freed
    // after it is released, so the card waits for no more than a swap.
    const std::lock_guard lock(_mutex);
    _audible.swap(audible);
}

bool Mixer::isHeard() {
    if (_rendered.exchange(false)) {
        _lastHeard = now();
    }
    // With the last render noticed at 1000 ms, this holds up to 1499 ms. Before any render
    // `_lastHeard` is empty and the answer is false.
    return _lastHeard && now() - *_lastHeard < CARD_PATIENCE;
}

} // namespace zorbel::platform
