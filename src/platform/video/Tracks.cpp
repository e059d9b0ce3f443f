/*
 * Decodes a partly loaded video through FFmpeg into pixels and stereo samples. Each `Track` opens
 * the loader's bytes through its own `Input`, and holds one decoded frame in advance, so that its
 * time can be compared before it is taken. `Tracks` picks the frames that are due and has
 * `Converters` change their format. When a read runs past the bytes that have arrived during a
 * transfer, the `Input` remembers it, and the FFmpeg call that caused it ends in a
 * `NotArrivedError` instead of a report of damage.
 */
#include "platform/video/Tracks.h"

#include "platform/core/Numbers.h"
#include "platform/net/URLLoader.h"

#include <algorithm>
#include <array>
#include <cstring>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

namespace zorbel::platform {
namespace {

/// Containers that hold all their data. A play list, say, could have any other file or address opened.
constexpr const char* CONTAINERS = "mov,flv,matroska,ogg,avi";

// FFmpeg's free functions take the address of a pointer, to clear it as well. Here that is only
// the deleter's own copy.
template <auto FREE>
struct Freer {
    template <class T>
    void operator()(T* object) const {
        FREE(&object);
    }
};

template <class T, auto FREE>
using Owned = std::unique_ptr<T, Freer<FREE>>;
using Frame = Owned<AVFrame, av_frame_free>;

// FFmpeg may have replaced the buffer it was given, and freeing the context does not free it, so
// the current one is freed through the context first.
void freeIo(AVIOContext** io) {
    av_freep(static_cast<void*>(&(*io)->buffer));
    avio_context_free(io);
}

void freeScaler(SwsContext** scaler) {
    sws_freeContext(*scaler);
}

// Results that are not negative pass through, so a call that returns an index or a count can be
// wrapped in place.
int check(int result) {
    if (result < 0) {
        std::array<char, AV_ERROR_MAX_STRING_SIZE> reason{};
        av_strerror(result, reason.data(), reason.size());
        throw Error(reason.data());
    }
    return result;
}

template <class T>
T* allocated(T* object) {
    return object ? object : throw std::bad_alloc();
}

} // namespace

/// A reading position in the bytes that have arrived.
class Tracks::Input {
public:
    explicit Input(const URLLoader& file)
        : _file(file), _io(allocated(avio_alloc_context(static_cast<unsigned char*>(allocated(av_malloc(BUFFER_SIZE))),
                                                        BUFFER_SIZE, 0, this, &Input::read, nullptr, &Input::seek))) {}
    // FFmpeg holds this object's address for its callbacks, so the object must stay where it is.
    Input(const Input&) = delete;
    Input& operator=(const Input&) = delete;

    [[nodiscard]] AVIOContext* io() const { return _io.get(); }

    /// Passes on the result of a reading, unless that ran into the end of what has arrived.
    [[nodiscard]] int arrived(int result) const { return _starved ? throw NotArrivedError() : result; }

private:
    static constexpr int BUFFER_SIZE = 4096;

    static int read(void* opaque, std::uint8_t* into, int room) {
        auto& self = *static_cast<Input*>(opaque);
        const auto& bytes = self._file.bytes();
        // Negative after a seek beyond the bytes there are, which counts as the end just as 0
        // does.
        const auto count = std::min<std::int64_t>(room, std::ssize(bytes) - self._position);
        if (count <= 0) {
            // FFmpeg is told of an end in both cases. The flag keeps a file that is still coming
            // apart from one that is truly over, and later successful reads do not clear it.
            self._starved = self._file.connected();
            return AVERROR_EOF;
        }
        std::copy_n(bytes.begin() + self._position, count, into);
        self._position += count;
        return static_cast<int>(count);
    }

    // Answers FFmpeg's question for the size as well as real seeks. A size of 0 is unknown and
    // gets the error below. The position may lie beyond what has arrived; the next read finds that
    // out.
    static std::int64_t seek(void* opaque, std::int64_t offset, int whence) {
        auto& self = *static_cast<Input*>(opaque);
        const double size = self._file.connected() ? self._file.bytesTotal() : self._file.bytesLoaded();
        if (whence == AVSEEK_SIZE && size > 0) {
            return toUint(size);
        }
        if (whence != SEEK_SET || offset < 0) {
            return AVERROR(ENOSYS);
        }
        return self._position = offset;
    }

    const URLLoader& _file;
    std::int64_t _position = 0;
    bool _starved = false;
    Owned<AVIOContext, freeIo> _io;
};

/// The frames of one stream, in order. Each track reads the file for itself, so neither queues the other's packets.
class Tracks::Track {
public:
    // Leaves the track empty, without an error, when the file has no stream of this type.
    // Otherwise the first frame is decoded before the constructor returns.
    Track(const URLLoader& file, AVMediaType type) : _input(file) {
        AVFormatContext* format = allocated(avformat_alloc_context());
        format->pb = _input.io();
        // The context frees this string, so it needs a copy of its own.
        format->format_whitelist = av_strdup(CONTAINERS);
        const int opened = avformat_open_input(&format, "", nullptr, nullptr); // frees the context when it fails
        // A failed opening has set the pointer to null, so nothing is freed twice. Ownership is
        // settled before the checks below can throw.
        _format.reset(format);
        check(_input.arrived(opened));
        check(_input.arrived(avformat_find_stream_info(format, nullptr)));

        const AVCodec* codec = nullptr;
        const int index = av_find_best_stream(format, type, -1, -1, &codec, 0);
        if (index != AVERROR_STREAM_NOT_FOUND) {
            _stream = format->streams[check(index)];
            openDecoder(*codec);
            advance();
        }
    }

    [[nodiscard]] bool exists() const { return _stream != nullptr; }
    [[nodiscard]] double duration() const { return static_cast<double>(_format->duration) / AV_TIME_BASE; }
    [[nodiscard]] bool hasNext() const { return _next != nullptr; }
    [[nodiscard]] double nextTime() const { return _nextTime; }

    // Decodes the following frame before it returns, which changes `nextTime`. Whoever needs the
    // time of the taken frame must read it first.
    Frame take() {
        auto frame = std::move(_next);
        advance();
        return frame;
    }

    // Lands on a key frame, so the next frame may be earlier than the time asked for.
    void seek(double time) {
        if (exists()) {
            // With a start of 1 second and a time base of 1/1000, a time of 2 gives the stamp
            // 3000. `advance` takes the start off again.
            const auto stamp = static_cast<std::int64_t>((start() + time) / av_q2d(_stream->time_base));
            // Before a stream's first key frame there is nothing to go back to.
            if (_input.arrived(av_seek_frame(_format.get(), _stream->index, stamp, AVSEEK_FLAG_BACKWARD)) < 0) {
                check(_input.arrived(av_seek_frame(_format.get(), _stream->index, stamp, 0)));
            }
            // Drops what the decoder kept from the old place, and lets it accept packets again
            // after it was drained at the end.
            avcodec_flush_buffers(_decoder.get());
            advance();
        }
    }

private:
    [[nodiscard]] double start() const {
        return _format->start_time == AV_NOPTS_VALUE ? 0 : static_cast<double>(_format->start_time) / AV_TIME_BASE;
    }

    void openDecoder(const AVCodec& codec) {
        // Packets of the other streams are discarded while reading, as this track has no use for
        // them.
        for (AVStream* stream : std::span(_format->streams, _format->nb_streams)) {
            stream->discard = stream == _stream ? AVDISCARD_DEFAULT : AVDISCARD_ALL;
        }
        _decoder.reset(allocated(avcodec_alloc_context3(&codec)));
        check(avcodec_parameters_to_context(_decoder.get(), _stream->codecpar));
        _decoder->pkt_timebase = _stream->time_base;
        _decoder->max_pixels = Pixels::MAX_AREA;
        check(avcodec_open2(_decoder.get(), &codec, nullptr));
    }

    // One packet need not give a frame, so the decoder is fed until it yields one or reports its
    // end. An empty `_next` marks that end.
    void advance() {
        _next.reset(allocated(av_frame_alloc()));
        int result = 0;
        while ((result = avcodec_receive_frame(_decoder.get(), _next.get())) == AVERROR(EAGAIN)) {
            feedDecoder();
        }
        if (result == AVERROR_EOF) {
            _next.reset();
            return;
        }
        check(result);
        // A frame without a timestamp keeps the time of the frame before it.
        if (_next->best_effort_timestamp != AV_NOPTS_VALUE) {
            _nextTime = static_cast<double>(_next->best_effort_timestamp) * av_q2d(_stream->time_base) - start();
        }
    }

    void feedDecoder() {
        const Owned<AVPacket, av_packet_free> packet(allocated(av_packet_alloc()));
        const int result = _input.arrived(av_read_frame(_format.get(), packet.get()));
        if (result == AVERROR_EOF) {
            // An empty packet makes the decoder hand out the frames it still holds. After those it
            // reports the end rather than asking for more.
            check(avcodec_send_packet(_decoder.get(), nullptr));
            return;
        }
        check(result);
        if ((packet->flags & AV_PKT_FLAG_CORRUPT) != 0) {
            throw Error("A part of it is missing");
        }
        if (packet->stream_index == _stream->index) {
            check(avcodec_send_packet(_decoder.get(), packet.get()));
        }
    }

    // Declared first so that it is destroyed last: the format context reads through it, and does
    // not free it.
    Input _input;
    Owned<AVFormatContext, avformat_close_input> _format;
    AVStream* _stream = nullptr;
    Owned<AVCodecContext, avcodec_free_context> _decoder;
    Frame _next;
    double _nextTime = 0;
};

/// From the file's formats, which may change at any frame, to ours.
class Tracks::Converters {
public:
    Pixels toPixels(const AVFrame& frame) {
        // The old scaler is handed over because FFmpeg either returns it, if the formats are
        // unchanged, or frees it and makes another.
        _scaler.reset(sws_getCachedContext(_scaler.release(), frame.width, frame.height,
                                           static_cast<AVPixelFormat>(frame.format), frame.width, frame.height,
                                           AV_PIX_FMT_RGB32, SWS_BILINEAR, nullptr, nullptr, nullptr));
        if (!_scaler) {
            throw Error("Its pictures are of an unknown kind");
        }
        // The scaler writes whole blocks of pixels, so it needs the padded rows of a frame.
        const Frame converted(allocated(av_frame_alloc()));
        check(sws_scale_frame(_scaler.get(), converted.get(), &frame));
        Pixels pixels(frame.width, frame.height);
        for (int y = 0; y < frame.height; ++y) {
            const std::span row(pixels.view().row(y), static_cast<std::size_t>(frame.width));
            // Rows are copied one at a time, as those of the frame may be longer than the picture
            // is wide.
            std::memcpy(row.data(), converted->data[0] + std::ptrdiff_t{y} * converted->linesize[0], row.size_bytes());
            // Makes each pixel opaque: 0x00123456 becomes 0xFF123456.
            std::ranges::for_each(row, [](auto& pixel) { pixel |= 0xFF000000; });
        }
        return pixels;
    }

    std::vector<StereoSample> toSamples(const AVFrame& frame) {
        const Frame converted(allocated(av_frame_alloc()));
        av_channel_layout_default(&converted->ch_layout, 2);
        converted->format = AV_SAMPLE_FMT_FLT;
        converted->sample_rate = SAMPLE_RATE;
        // Fails when the frame's format differs from the one the resampler was set up for. Closing
        // it makes the second call set it up anew.
        if (swr_convert_frame(_resampler.get(), converted.get(), &frame) < 0) {
            swr_close(_resampler.get()); // it then takes its formats from the frames
            check(swr_convert_frame(_resampler.get(), converted.get(), &frame));
        }
        // The float format is interleaved, so the first plane holds left and right in turn, as
        // `StereoSample` does.
        const auto* const first = reinterpret_cast<const StereoSample*>(converted->data[0]);
        return {first, first + converted->nb_samples};
    }

private:
    Owned<SwsContext, freeScaler> _scaler;
    Owned<SwrContext, swr_free> _resampler{allocated(swr_alloc())};
};

Tracks::Tracks(const URLLoader& file) : _converters(std::make_unique<Converters>()) {
    av_log_set_level(AV_LOG_QUIET);
    _picture = std::make_unique<Track>(file, AVMEDIA_TYPE_VIDEO);
    if (!_picture->hasNext()) {
        throw Error("It has no pictures");
    }
    // An unknown duration is a large negative number in FFmpeg, so this catches it too.
    if (duration() <= 0) {
        throw Error("It does not say how long it is");
    }
    _sound = std::make_unique<Track>(file, AVMEDIA_TYPE_AUDIO);
}

Tracks::~Tracks() = default;

double Tracks::duration() const {
    return _picture->duration();
}

// A picture is due after every seek, even if the first frame there is later than the time.
void Tracks::seek(double time) {
    _picture->seek(time);
    _sound->seek(time);
    _needsPicture = true;
}

// Frames that are already past are decoded but not converted. With frames at 0, 0.04, 0.08 and
// 0.12 and a time of 0.1, the one at 0.08 is returned and 0.12 stays next.
std::optional<Pixels> Tracks::pictureAt(double time) {
    Frame due;
    while (_picture->hasNext() && (std::exchange(_needsPicture, false) || _picture->nextTime() <= time)) {
        due = _picture->take();
    }
    return due ? std::optional(_converters->toPixels(*due)) : std::nullopt;
}

std::optional<Tracks::Samples> Tracks::soundBefore(double time) {
    if (!_sound->hasNext() || _sound->nextTime() >= time) {
        return std::nullopt;
    }
    // Read before `take`, which moves on to the next frame's time.
    const double start = _sound->nextTime();
    return Samples{start, _converters->toSamples(*_sound->take())};
}

} // namespace zorbel::platform
