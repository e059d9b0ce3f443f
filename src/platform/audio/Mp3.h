// MP3 data, and its decoding.
#pragma once

#include "platform/core/Bytes.h"
#include "platform/core/Object.h"

struct mpg123_handle_struct;

namespace zorbel::platform {

/// One instant of sound, each side from -1 to 1.
struct StereoSample {
    float left = 0;
    float right = 0;
};

/// The bytes of a file that is known to be an MP3.
class Mp3 {
public:
    /// Throws an `Error` with the reason when they are none.
    explicit Mp3(Bytes bytes);

    /// Samples a second.
    [[nodiscard]] double rate() const { return _rate; }
    [[nodiscard]] double sampleCount() const { return _sampleCount; }

private:
    friend class Mp3Decoder;

    Bytes _bytes;
    double _rate = 0;
    double _sampleCount = 0;
};

/// Gives the samples of an MP3 in any order, fastest in their own. The MP3 must outlive it.
class Mp3Decoder {
public:
    explicit Mp3Decoder(const Mp3& mp3);
    Mp3Decoder(const Mp3Decoder&) = delete;
    Mp3Decoder& operator=(const Mp3Decoder&) = delete;

    /// Silence past the end, and where the data is damaged.
    [[nodiscard]] StereoSample at(std::int64_t index) {
        if (index < _blockStart || index >= _blockStart + std::ssize(_block)) {
            decodeBlock(index);
        }
        return _block[static_cast<std::size_t>(index - _blockStart)];
    }

private:
    friend class Mp3;

    void decodeBlock(std::int64_t index);

    ByteView _bytes;
    std::size_t _offset = 0;
    Ref<mpg123_handle_struct> _handle;
    std::vector<StereoSample> _block;
    std::int64_t _blockStart = 0;
};

} // namespace zorbel::platform
