// A video file being played, and the surface that shows it.
#pragma once

#include "platform/core/Runtime.h"
#include "platform/display/Bitmap.h"
#include "platform/display/Sprite.h"

namespace zorbel::platform {

class SoundFeed;
class Tracks;
class URLLoader;

/// Plays a file while it is still arriving, and waits whenever it catches up with it. Times are in seconds.
/// Passes on the transfer's progress. A file that cannot be loaded or is damaged closes the stream, with an
/// `ErrorEvent::IO_ERROR` that gives the reason. All events come from the loop.
class VideoStream final : public EventDispatcher, public LoopClient {
public:
    /// The duration is known.
    static constexpr std::string_view METADATA = "metaData";
    /// Follows the metadata, whether or not the stream is paused.
    static constexpr std::string_view PLAY_START = "playStart";
    /// Sent in the turn after the time has reached the duration.
    static constexpr std::string_view PLAY_STOP = "playStop";
    /// There is a new `picture`.
    static constexpr std::string_view PICTURE = "picture";

    VideoStream();
    ~VideoStream() override;

    /// Replaces what is playing. Takes the addresses that a `URLRequest` does, and throws as `URLTransfer::load` does.
    void play(const std::string& url);
    void pause();
    void resume();
    /// A time out of range means the start or the end. Does nothing before the metadata, or once closed.
    void seek(double time);
    /// No further event is sent. The last picture stays.
    void close();
    /// From 0 to 1.
    void setVolume(double volume);

    [[nodiscard]] double time() const { return _time; }
    /// 0 before the metadata, and once closed.
    [[nodiscard]] double duration() const { return _duration; }
    /// Null before the first.
    [[nodiscard]] const Ref<BitmapData>& picture() const { return _picture; }

    void poll() override;

private:
    void onCreate() override;
    void onProgress(Event& event);
    void onLoadFailed(ErrorEvent& event);
    void fail(const std::string& message);
    /// Reads the picture and the sound for the time, and says whether the picture is a new one.
    bool decode(double time);
    void openTracks();
    void announce(bool isFirst, bool hasNewPicture, bool wasAtEnd);

    Ref<URLLoader> _file;
    std::unique_ptr<Tracks> _tracks;
    Ref<SoundFeed> _sound;
    Ref<BitmapData> _picture;
    /// How much of the file there was when that proved too little.
    double _bytesTried = 0;
    Milliseconds _lastTick{};
    double _time = 0;
    double _duration = 0;
    bool _paused = false;
    bool _mustSeek = false;
    bool _stopped = false;
};

/// Stretches a stream's pictures over a rectangle that begins at its origin.
class Video final : public Sprite {
public:
    Video(double width, double height) : _area{0, 0, width, height} {}

    /// Null detaches. The surface keeps its stream alive.
    void attachStream(Ref<VideoStream> stream);

private:
    void onCreate() override;
    [[nodiscard]] Rectangle ownBounds() const override { return _area; }
    void showPicture();

    Rectangle _area;
    Ref<Bitmap> _bitmap = create<Bitmap>();
    Ref<VideoStream> _stream;
};

} // namespace zorbel::platform
