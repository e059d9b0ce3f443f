// What a picture costs to decode or to refuse: a genuine one of the largest size beside the worst that its limits
// let in, a file of `PICTURE_FILE` whose data inflates to a thousand times that.
#include "platform/core/Errors.h"
#include "platform/core/Limits.h"
#include "platform/render/Pixels.h"

#include <benchmark/benchmark.h>
#include <jpeglib.h>
#include <zlib.h>

namespace zorbel::test {
namespace {

using namespace platform;

constexpr int SIDE = limits::PICTURE_SIDE;

std::string bigEndian(std::uint32_t value) {
    return {static_cast<char>(value >> 24U), static_cast<char>(value >> 16U), static_cast<char>(value >> 8U),
            static_cast<char>(value)};
}

std::string pngChunk(std::string_view type, std::string_view data) {
    const std::string typed = std::string(type) + std::string(data);
    const auto sum = crc32(0, reinterpret_cast<const Bytef*>(typed.data()), static_cast<uInt>(typed.size()));
    return bigEndian(static_cast<std::uint32_t>(data.size())) + typed + bigEndian(static_cast<std::uint32_t>(sum));
}

/// An RGBA PNG of a picture with some grain, or of a blank one whose data runs on with zeros up to the file's limit.
std::string pngOf(int side, bool blank) {
    z_stream stream{};
    deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15, 8, blank ? Z_RLE : Z_DEFAULT_STRATEGY);
    std::string data;
    std::string out(1 << 20, '\0');
    const auto feed = [&](const std::string& bytes, int flush) {
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
        stream.avail_in = static_cast<uInt>(bytes.size());
        do {
            stream.next_out = reinterpret_cast<Bytef*>(out.data());
            stream.avail_out = static_cast<uInt>(out.size());
            deflate(&stream, flush);
            data.append(out.data(), out.size() - stream.avail_out);
        } while (stream.avail_out == 0);
    };
    std::string row(static_cast<std::size_t>(side) * 4 + 1, '\0');
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side && !blank; ++x) {
            const auto grain = static_cast<char>((x * 7919U + y * 104729U) >> 5U & 0x0FU);
            row.replace(static_cast<std::size_t>(x) * 4 + 1, 4,
                        {static_cast<char>(x + grain), static_cast<char>(y - grain), static_cast<char>(x ^ y), '\xFF'});
        }
        feed(row, Z_NO_FLUSH);
    }
    const std::string zeros(64 * limits::MiB, '\0');
    while (blank && data.size() < limits::PICTURE_FILE - 128 * limits::KiB) {
        feed(zeros, Z_NO_FLUSH);
    }
    feed("", Z_FINISH);
    deflateEnd(&stream);
    const auto sideBytes = bigEndian(static_cast<std::uint32_t>(side));
    std::string file = "\x89PNG\r\n\x1A\n" + pngChunk("IHDR", sideBytes + sideBytes + std::string("\x08\x06\0\0\0", 5));
    for (std::size_t at = 0; at < data.size(); at += 64 * limits::KiB) {
        file += pngChunk("IDAT", data.substr(at, 64 * limits::KiB));
    }
    return file + pngChunk("IEND", "");
}

std::string jpegOf(int side, bool arithmetic) {
    jpeg_compress_struct jpeg{};
    jpeg_error_mgr errors{};
    jpeg.err = jpeg_std_error(&errors);
    jpeg_create_compress(&jpeg);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&jpeg, &buffer, &size);
    jpeg.image_width = jpeg.image_height = static_cast<JDIMENSION>(side);
    jpeg.input_components = 3;
    jpeg.in_color_space = JCS_RGB;
    jpeg_set_defaults(&jpeg);
    jpeg.arith_code = arithmetic ? TRUE : FALSE;
    jpeg_start_compress(&jpeg, TRUE);
    std::vector<JSAMPLE> row(static_cast<std::size_t>(side) * 3);
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side * 3; ++x) {
            row[static_cast<std::size_t>(x)] = static_cast<JSAMPLE>((x * 7919U + y * 104729U) >> 7U);
        }
        JSAMPROW rows[] = {row.data()};
        jpeg_write_scanlines(&jpeg, rows, 1);
    }
    jpeg_finish_compress(&jpeg);
    jpeg_destroy_compress(&jpeg);
    std::string file(reinterpret_cast<const char*>(buffer), size);
    std::free(buffer);
    return file;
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
    decode(state, pngOf(static_cast<int>(state.range(0)), false));
}

void pngRunningOn(benchmark::State& state) {
    decode(state, pngOf(static_cast<int>(state.range(0)), true));
}

void huffmanJpeg(benchmark::State& state) {
    decode(state, jpegOf(SIDE, false));
}

void arithmeticJpeg(benchmark::State& state) {
    decode(state, jpegOf(SIDE, true));
}

BENCHMARK(genuinePng)->Arg(512)->Arg(SIDE)->Unit(benchmark::kMillisecond);
BENCHMARK(pngRunningOn)->Arg(16)->Arg(SIDE)->Unit(benchmark::kMillisecond);
BENCHMARK(huffmanJpeg)->Unit(benchmark::kMillisecond);
BENCHMARK(arithmeticJpeg)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace zorbel::test
