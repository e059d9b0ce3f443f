// MP3 sounds, and their playbacks.
#pragma once

#include "platform/core/Bytes.h"
#include "platform/core/EventDispatcher.h"
#include "platform/net/URLRequest.h"

namespace zorbel::platform {

class Mp3;
class Playback;
class Sound;
class URLLoader;

struct SoundTransform {
    double volume = 1;
    /// From -1 (left) to 1 (right).
    double pan = 0;

    bool operator==(const SoundTransform&) const = default;
};

/// One playback of a sound. It plays on to its end whether or not anybody holds it. Times are in milliseconds.
class SoundChannel final : public EventDispatcher {
public:
    /// Sent from the loop when the last pass has ended; never after `stop`.
    static constexpr std::string_view SOUND_COMPLETE = "soundComplete";

    void stop();

    [[nodiscard]] bool isPlaying() const { return _playing; }
    /// The URL of the sound.
    [[nodiscard]] const std::string& url() const { return _url; }
    /// Within the current pass.
    [[nodiscard]] double position() const;
    /// How loud it is right now, volume and pan included: 0 to 1.
    [[nodiscard]] double leftPeak() const;
    [[nodiscard]] double rightPeak() const;

    [[nodiscard]] const SoundTransform& soundTransform() const { return _transform; }
    void setSoundTransform(const SoundTransform& transform);

private:
    friend struct Factory;
    friend class Mixer;
    friend class Sound;

    SoundChannel(std::string url, double startTime, int loops, const SoundTransform& transform);

    void begin(const Ref<const Mp3>& mp3);
    [[nodiscard]] bool hasEnded() const;

    std::string _url;
    /// Where it is while there is no playback: before it begins, and once it has stopped.
    double _position;
    int _loops;
    SoundTransform _transform;
    /// The sound, for as long as the channel waits for it to load.
    Ref<Sound> _awaited;
    Ref<Playback> _playback;
    bool _playing = true;
};

/// Keeps the MP3 bytes, which are decoded as they are played. While loading it sends the events of a `URLLoader`;
/// a file that is no MP3 is an `ErrorEvent::IO_ERROR` with the reason.
class Sound : public EventDispatcher {
public:
    virtual void load(const URLRequest& request);
    /// Takes the bytes at once and sends nothing. Throws an `Error` when they are no MP3. The name serves as the URL.
    void loadBytes(Bytes bytes, std::string name = {});
    /// Ends a load that is running.
    void close();

    /// Plays `loops` passes, each from `startTime`: 0 counts as 1, and a negative number is endless. Gives null when
    /// no channel is free, or the sound is neither loaded nor loading. One that is still loading begins when it has
    /// arrived, or completes when it fails to.
    virtual Ref<SoundChannel> play(double startTime = 0, int loops = 0, const SoundTransform& transform = {});

    /// In milliseconds; 0 until it has loaded.
    [[nodiscard]] double length() const;
    [[nodiscard]] const std::string& url() const { return _url; }

private:
    friend class Mixer;
    friend class SoundChannel;

    void onLoaded();
    void onFailed(Event& event);
    void passOn(Event& event);

    std::string _url;
    Ref<URLLoader> _loader;
    Ref<const Mp3> _mp3;
};

} // namespace zorbel::platform
