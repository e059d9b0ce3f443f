/*
 * Measures MP3 bytes and decodes them with mpg123 into stereo floats, a block at a time. An `Mp3`
 * opens a temporary decoder on itself and keeps only the rate and the sample count. Each decoder
 * reads the shared bytes through callbacks with an offset of its own, so one does not disturb
 * another's place.
 */
#include "platform/audio/Mp3.h"

#include "platform/core/Errors.h"

#include <algorithm>
#include <cstdio>
#include <mpg123.h>

namespace zorbel::platform {
namespace {

constexpr std::size_t BLOCK_SAMPLES = 1152;

} // namespace

Mp3::Mp3(Bytes bytes) : _bytes(std::move(bytes)) {
    const Mp3Decoder decoder(*this);
    auto* const handle = decoder._handle.get();
    long rate = 0;
    // The scan goes through the whole stream, which makes the length exact instead of an estimate.
    if (mpg123_getformat(handle, &rate, nullptr, nullptr) != MPG123_OK || mpg123_scan(handle) != MPG123_OK ||
        mpg123_length(handle) <= 0) {
        throw Error("It holds no MP3 sound");
    }
    _rate = static_cast<double>(rate);
    _sampleCount = static_cast<double>(mpg123_length(handle));
}

Mp3Decoder::Mp3Decoder(const Mp3& mp3) : _bytes(mp3._bytes), _handle(mpg123_new(nullptr, nullptr), mpg123_delete) {
    const auto read = [](void* context, void* target, std::size_t size) {
        auto& self = *static_cast<Mp3Decoder*>(context);
        // At the end this part is empty, and the 0 returned for it tells mpg123 that the input is
        // over.
        const auto part = self._bytes.subspan(self._offset).first(std::min(size, self._bytes.size() - self._offset));
        std::ranges::copy(part, static_cast<std::uint8_t*>(target));
        self._offset += part.size();
        return std::ssize(part);
    };
    const auto seek = [](void* context, off_t distance, int from) {
        auto& self = *static_cast<Mp3Decoder*>(context);
        const auto origin = from == SEEK_SET ? 0 : from == SEEK_CUR ? self._offset : self._bytes.size();
        const auto offset = std::clamp<off_t>(static_cast<off_t>(origin) + distance, 0, std::ssize(self._bytes));
        self._offset = static_cast<std::size_t>(offset);
        return offset;
    };
    auto* const handle = _handle.get();
    mpg123_param(handle, MPG123_ADD_FLAGS, MPG123_QUIET | MPG123_FORCE_STEREO | MPG123_FORCE_FLOAT | MPG123_SKIP_ID3V2,
                 0);
    // Both callbacks get `this` back as their context, so the decoder must stay at its address.
    mpg123_replace_reader_handle(handle, read, seek, nullptr);
    if (mpg123_open_handle(handle, this) != MPG123_OK) {
        throw Error("The MP3 decoder cannot be started");
    }
}

// After a block of samples 0 to 1151, a request for 1152 needs no seek: the new block starts at
// 1151, with the carried sample in front.
void Mp3Decoder::decodeBlock(std::int64_t index) {
    // The last sample is carried over, so that reading between two blocks never steps back.
    const bool follows = !_block.empty() && index == _blockStart + std::ssize(_block);
    const auto last = follows ? _block.back() : StereoSample();
    if (!follows) {
        mpg123_seek(_handle.get(), index, SEEK_SET);
    }
    _block.assign(BLOCK_SAMPLES, {});
    _block.front() = last;
    _blockStart = follows ? index - 1 : index;

    auto space = std::as_writable_bytes(std::span(_block).subspan(follows ? 1 : 0));
    // A new format is reported before its samples come, so the read is repeated. Any other result
    // ends the loop, and the rest of the block stays silent.
    for (int result = MPG123_NEW_FORMAT; result == MPG123_NEW_FORMAT && !space.empty();) {
        std::size_t done = 0;
        result = mpg123_read(_handle.get(), space.data(), space.size(), &done);
        space = space.subspan(done);
    }
}

} // namespace zorbel::platform
