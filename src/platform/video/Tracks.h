// The picture and the sound of a video file, decoded by FFmpeg.
#pragma once

#include "platform/audio/Mp3.h"
#include "platform/core/Errors.h"
#include "platform/render/Pixels.h"

#include <optional>

namespace zorbel::platform {

class URLLoader;

/// The part of the file that is needed has not arrived yet. The tracks are of no further use: open them anew.
class NotArrivedError : public Error {
public:
    NotArrivedError() : Error("It has not arrived yet") {}
};

/// Reads what the loader has so far, and never another file. The loader must outlive it. Times are in seconds.
/// Every operation throws an `Error` with the reason when the file is damaged.
class Tracks {
public:
    static constexpr int SAMPLE_RATE = 48000;

    struct Samples {
        double time = 0;
        std::vector<StereoSample> samples;
    };

    explicit Tracks(const URLLoader& file);
    ~Tracks();

    [[nodiscard]] double duration() const;
    /// Goes to the time, or to the nearest point before it from which the file can be decoded.
    void seek(double time);
    /// Reads on to the picture that shows at the time. None when that is still the one given last.
    [[nodiscard]] std::optional<Pixels> pictureAt(double time);
    /// The next piece of the sound; none once that has been read up to the time, or when there is no more.
    [[nodiscard]] std::optional<Samples> soundBefore(double time);

private:
    class Input;
    class Track;
    class Converters;

    std::unique_ptr<Track> _picture;
    std::unique_ptr<Track> _sound;
    std::unique_ptr<Converters> _converters;
    bool _needsPicture = true;
};

} // namespace zorbel::platform
