// What a picture costs to decode or to refuse: a genuine one of the largest size beside the worst that its limits
// let in, a file of `PICTURE_FILE` whose data inflates to a thousand times that.
#include "platform/core/Errors.h"
#include "platform/core/Limits.h"
#include "platform/render/Pixels.h"
#include "support/Samples.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

namespace zorbel::test {
namespace {

using namespace platform;

constexpr int SIDE = limits::PICTURE_SIDE;

std::string pngOf(int side, const std::string& data) {
    const auto sideBytes = bigEndian(static_cast<std::uint32_t>(side));
    std::string file = "\x89PNG\r\n\x1A\n" + pngChunk("IHDR", sideBytes + sideBytes + std::string("\x08\x06\0\0\0", 5));
    for (std::size_t at = 0; at < data.size(); at += 64 * limits::KiB) {
        file += pngChunk("IDAT", data.substr(at, 64 * limits::KiB));
    }
    return file + pngChunk("IEND", "");
}

/// What the stream makes of the bytes, up to the flush.
std::string deflated(z_stream& stream, const std::string& bytes, int flush) {
    std::string data;
    std::string out(1 << 20, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    stream.avail_in = static_cast<uInt>(bytes.size());
    do {
        stream.next_out = reinterpret_cast<Bytef*>(out.data());
        stream.avail_out = static_cast<uInt>(out.size());
        deflate(&stream, flush);
        data.append(out.data(), out.size() - stream.avail_out);
    } while (stream.avail_out == 0);
    return data;
}

/// An RGBA PNG of a picture with some grain.
std::string genuinePngOf(int side) {
    z_stream stream{};
    deflateInit(&stream, Z_DEFAULT_COMPRESSION);
    std::string rows;
    std::string row(static_cast<std::size_t>(side) * 4 + 1, '\0');
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            const auto grain = static_cast<char>((x * 7919U + y * 104729U) >> 5U & 0x0FU);
            row.replace(static_cast<std::size_t>(x) * 4 + 1, 4,
                        {static_cast<char>(x + grain), static_cast<char>(y - grain), static_cast<char>(x ^ y), '\xFF'});
        }
        rows += row;
    }
    const std::string data = deflated(stream, rows, Z_FINISH);
    deflateEnd(&stream);
    return pngOf(side, data);
}

/// An RGBA PNG of a blank picture whose data runs on with zeros up to the file's limit. After a full flush, each
/// piece of zeros deflates to the same bytes, so one piece is deflated for all.
std::string runningOnPngOf(int side) {
    z_stream stream{};
    deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15, 8, Z_RLE);
    const std::size_t rowBytes = static_cast<std::size_t>(side) * (side * 4 + 1);
    std::string data = deflated(stream, std::string(rowBytes, '\0'), Z_FULL_FLUSH);
    const std::string piece = deflated(stream, std::string(64 * limits::MiB, '\0'), Z_FULL_FLUSH);
    deflateEnd(&stream);
    std::uint64_t inflated = rowBytes;
    while (data.size() + piece.size() < limits::PICTURE_FILE - 64 * limits::KiB) {
        data += piece;
        inflated += piece.size() > 0 ? 64 * limits::MiB : 0;
    }
    // A last block that is empty, and the checksum of zeros.
    constexpr std::uint64_t ADLER_BASE = 65521;
    return pngOf(side, data + std::string("\x03\x00", 2) +
                           bigEndian(static_cast<std::uint32_t>((inflated % ADLER_BASE) << 16U | 1U)));
}

/// A JPEG with some grain, as a photograph has.
std::string grainyJpegOf(int side, bool arithmetic) {
    const auto grain = [](int x, int y) {
        const auto level = [y](int at) { return (static_cast<std::uint32_t>(at) * 7919U + y * 104729U) >> 7U & 0xFFU; };
        return level(3 * x) << 16U | level(3 * x + 1) << 8U | level(3 * x + 2);
    };
    return jpegOf(side, side, {.arithmetic = arithmetic, .quality = 50, .pattern = grain});
}

void decode(benchmark::State& state, const std::string& file) {
    bool shown = false;
    for (auto _ : state) {
        try {
            benchmark::DoNotOptimize(Pixels::decode(asBytes(file)));
            shown = true;
        } catch (const Error&) {
            shown = false;
        }
    }
    state.counters["file_KiB"] = static_cast<double>(file.size()) / 1024;
    state.counters["shown"] = shown ? 1 : 0;
}

void genuinePng(benchmark::State& state) {
    decode(state, genuinePngOf(static_cast<int>(state.range(0))));
}

void pngRunningOn(benchmark::State& state) {
    decode(state, runningOnPngOf(static_cast<int>(state.range(0))));
}

void huffmanJpeg(benchmark::State& state) {
    decode(state, grainyJpegOf(SIDE, false));
}

void arithmeticJpeg(benchmark::State& state) {
    decode(state, grainyJpegOf(SIDE, true));
}

BENCHMARK(genuinePng)->Arg(512)->Arg(SIDE)->Unit(benchmark::kMillisecond);
BENCHMARK(pngRunningOn)->Arg(16)->Arg(SIDE)->Unit(benchmark::kMillisecond);
BENCHMARK(huffmanJpeg)->Unit(benchmark::kMillisecond);
BENCHMARK(arithmeticJpeg)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace zorbel::test
