// Plays one video inside an art clip that carries its own controls.
#pragma once

#include "platform/core/Clock.h"
#include "platform/display/MovieClip.h"

namespace zorbel::platform {
class Video;
class VideoStream;
} // namespace zorbel::platform

namespace zorbel::ui {

/// The controls fade when the pointer rests, and come back when it moves. A video that cannot be played ends at once,
/// with play-again on offer, and the player dispatches an `ErrorEvent::IO_ERROR` with the reason.
class MoviePlayer final : public platform::MovieClip {
public:
    static constexpr platform::Milliseconds INACTIVITY_TIME{3000};
    static constexpr platform::Milliseconds PHASE_OUT_TIME{1000};

    /// In the art of "library/player.movie".
    MoviePlayer();
    /// In other art with the same instance names. One that is missing is an `ArgumentError`.
    explicit MoviePlayer(Ref<const platform::Symbol> art) : MovieClip(std::move(art)) {}

    /// Without a file it plays the last one; it is an `ArgumentError` when there is none.
    void startVideo(std::string_view file = {}, bool autoPlay = true, bool withSound = true);

    [[nodiscard]] const platform::VideoStream& stream() const { return *_stream; }

private:
    using Handler = void (MoviePlayer::*)();

    void onCreate() override;
    [[nodiscard]] Ref<Sprite> part(std::string_view name) const;
    void makeSurface();
    void setButtonsEnabled(bool enabled);
    void setClickable(Sprite& button, Handler handler, bool clickable);
    void setPlaying(bool playing);
    void setSound(bool on);
    void setControlsAlpha(double alpha);
    void endTrailer();

    void onMetaDataFnc();
    void onPlaybackStarted();
    void onPlaybackStopped();
    void onFailed(platform::ErrorEvent& event);
    void onEnterFrame();
    void onPointerMove();
    void onPlayClick() { setPlaying(true); }
    void onPauseClick() { setPlaying(false); }
    void onSoundOnClick() { setSound(true); }
    void onSoundOffClick() { setSound(false); }
    void onReplayClick();
    void onBarClick();
    void onThumbDown(platform::Event& event);
    void onThumbUp(platform::Event& event);

    Ref<Sprite> _play;
    Ref<Sprite> _pause;
    Ref<Sprite> _soundOff;
    Ref<Sprite> _soundOn;
    Ref<Sprite> _bar;
    Ref<Sprite> _thumb;
    Ref<Sprite> _playAgain;
    Ref<Sprite> _background;
    Ref<platform::VideoStream> _stream;
    Ref<platform::Video> _video;

    std::string _videoFile;
    /// In seconds; -1 until the metadata gives it.
    double _videoDuration = -1;
    platform::Milliseconds _inactivityCounter{};
    /// What the user asked for. Holding the thumb pauses the stream without changing it.
    bool _isPlaying = false;
    bool _hasSound = false;
    bool _isDragging = false;
};

} // namespace zorbel::ui
