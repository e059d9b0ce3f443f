#include "platform/render/Resampler.h"

#include "platform/core/Numbers.h"

#include <algorithm>
#include <cstring>

// The vectors never cross a call: every function that takes one is inlined.
#pragma GCC diagnostic ignored "-Wpsabi"

#ifdef __x86_64__
#define FOR_EACH_PROCESSOR gnu::target_clones("arch=x86-64-v4", "arch=x86-64-v3", "default")
#else
#define FOR_EACH_PROCESSOR
#endif

namespace zorbel::platform {
namespace {

/// So many pixels are worked on at once.
constexpr int LANES = 8;
/// The weight of a whole pixel.
constexpr int WHOLE = 256;

using Words = std::uint32_t __attribute__((vector_size(32)));
using Ints = std::int32_t __attribute__((vector_size(32)));
using Halves = std::uint16_t __attribute__((vector_size(32)));
using Pairs = std::uint64_t __attribute__((vector_size(32)));

constexpr Words LANE{0, 1, 2, 3, 4, 5, 6, 7};

/// A coordinate of the raster, with 16 bits of fraction, as it changes over the screen. It may wrap round.
struct Ramp {
    std::uint32_t atOrigin = 0;
    std::uint32_t perColumn = 0;
    std::uint32_t perRow = 0;

    [[nodiscard]] std::uint32_t at(int x, int y) const { return atOrigin + perColumn * x + perRow * y; }
};

struct Source {
    const std::uint32_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    Ramp across;
    Ramp down;
    int opacity = WHOLE;
    const Raster::Span* bands = nullptr;
};

/// Pixels with a spare byte above each channel, so that they can be weighted.
struct Colors {
    Halves redAndBlue;
    Halves alphaAndGreen;
};

/// The two neighbours on one axis that each lane reads. Beyond the raster's edge their weights fall to 0.
struct Taps {
    Ints first;
    Ints firstWeight;
    Ints secondWeight;
};

template <class T>
[[gnu::always_inline]] inline T load(const std::uint32_t* from) {
    T value;
    std::memcpy(&value, from, sizeof value);
    return value;
}

[[gnu::always_inline]] inline Colors spread(Words pixels) {
    return {Halves(pixels) & 0xFF, Halves(pixels) >> 8};
}

[[gnu::always_inline]] inline Halves forBothChannels(Ints weight) {
    return Halves(weight | weight << 16);
}

[[gnu::always_inline]] inline Colors mix(const Colors& first, const Colors& second, Halves firstWeight,
                                         Halves secondWeight) {
    return {(first.redAndBlue * firstWeight + second.redAndBlue * secondWeight) >> 8,
            (first.alphaAndGreen * firstWeight + second.alphaAndGreen * secondWeight) >> 8};
}

[[gnu::always_inline]] inline Ints weightAt(Ints distance) {
    const Ints weight = WHOLE - (distance < 0 ? -distance : distance);
    return weight < 0 ? 0 : weight;
}

[[gnu::always_inline]] inline Taps tapsAt(Words coordinate, int size) {
    const Ints last = Ints{} + (size - 2);
    Ints first = Ints(coordinate) >> 16;
    first = first < 0 ? 0 : first;
    first = first > last ? last : first;
    const Ints distance = (Ints(coordinate) >> 8) - (first << 8);
    return {first, weightAt(distance), weightAt(distance - WHOLE)};
}

/// The pixels at those offsets, each mixed with its right neighbour.
[[gnu::always_inline]] inline Colors sampleRow(const std::uint32_t* row, Ints offsets, const Taps& columns) {
    const auto pair = [&](int lane) { return load<std::uint64_t>(row + offsets[lane]); };
    const auto low = Words(Pairs{pair(0), pair(1), pair(4), pair(5)});
    const auto high = Words(Pairs{pair(2), pair(3), pair(6), pair(7)});
    return mix(spread(__builtin_shufflevector(low, high, 0, 2, 8, 10, 4, 6, 12, 14)),
               spread(__builtin_shufflevector(low, high, 1, 3, 9, 11, 5, 7, 13, 15)),
               forBothChannels(columns.firstWeight), forBothChannels(columns.secondWeight));
}

[[gnu::always_inline]] inline Colors sampleAnywhere(const Source& source, Words across, Words down, Ints opacity) {
    const Taps columns = tapsAt(across, source.width);
    const Taps rows = tapsAt(down, source.height);
    const Ints offsets = rows.first * source.width + columns.first;
    return mix(sampleRow(source.pixels, offsets, columns), sampleRow(source.pixels + source.width, offsets, columns),
               forBothChannels(rows.firstWeight * opacity >> 8), forBothChannels(rows.secondWeight * opacity >> 8));
}

/// The same result, far sooner, where the lanes fall on pixels that lie side by side from `first` on.
[[gnu::always_inline]] inline Colors sampleInLine(const std::uint32_t* first, int width, Words across, Words down) {
    const Halves right = forBothChannels(Ints(across >> 8 & 0xFF));
    const Halves lower = forBothChannels(Ints(down >> 8 & 0xFF));
    const Halves left = WHOLE - right;
    return mix(mix(spread(load<Words>(first)), spread(load<Words>(first + 1)), left, right),
               mix(spread(load<Words>(first + width)), spread(load<Words>(first + width + 1)), left, right),
               WHOLE - lower, lower);
}

/// The colours of up to `count` pixels of the screen, from that place in the raster on. Further lanes are transparent.
[[gnu::always_inline]] inline Colors sample(const Source& source, std::uint32_t across, std::uint32_t down, int count) {
    const Words acrossByLane = across + LANE * source.across.perColumn;
    const Words downByLane = down + LANE * source.down.perColumn;
    const int column = static_cast<int>(across >> 16);
    const int row = static_cast<int>(down >> 16);
    const bool inLine = (across + (LANES - 1) * source.across.perColumn) >> 16 == (across >> 16) + LANES - 1 &&
                        (down + (LANES - 1) * source.down.perColumn) >> 16 == down >> 16;
    if (inLine && column + LANES < source.width && row + 1 < source.height && count >= LANES &&
        source.opacity == WHOLE) {
        return sampleInLine(source.pixels + std::ptrdiff_t{row} * source.width + column, source.width, acrossByLane,
                            downByLane);
    }
    return sampleAnywhere(source, acrossByLane, downByLane, (Ints(LANE) < count) & source.opacity);
}

[[gnu::always_inline]] inline Words over(Words top, Words below) {
    const Halves remainder = forBothChannels(Ints(~top >> 24));
    const Colors under = spread(below);
    // Rounded so that nothing and all of the pixel below come out exactly.
    const Halves redAndBlue = (under.redAndBlue * remainder + 0xFF) >> 8;
    const Halves alphaAndGreen = (under.alphaAndGreen * remainder + 0xFF) & 0xFF00;
    return top + Words(redAndBlue | alphaAndGreen);
}

/// Blends whole groups of lanes, unless that would pass the end of the row.
[[gnu::always_inline]] inline void blendRun(const Words* colors, std::uint32_t* to, int count, int room) {
    for (; count > 0 && room >= LANES; count -= LANES, room -= LANES, to += LANES) {
        const Words blended = over(*colors++, load<Words>(to));
        std::memcpy(to, &blended, sizeof blended);
    }
    if (count > 0) {
        Words edge{};
        std::memcpy(&edge, to, count * sizeof *to);
        edge = over(*colors, edge);
        std::memcpy(to, &edge, count * sizeof *to);
    }
}

/// The part of a row of the screen in which the raster can show. That of a raster turned far is the whole row.
[[gnu::always_inline]] inline PixelBox drawnPart(const Source& source, PixelBox row) {
    const auto slope = static_cast<std::int32_t>(source.across.perColumn);
    const int firstRow = static_cast<std::int32_t>(source.down.at(row.left, row.top)) >> 16;
    const int lastRow = static_cast<std::int32_t>(source.down.at(row.right, row.top)) >> 16;
    if (slope < 0x8000 || std::abs(lastRow - firstRow) > 8 * Raster::BAND_HEIGHT) {
        return row;
    }
    const int top = std::max(std::min(firstRow, lastRow), 0);
    const int bottom = std::min(std::max(firstRow, lastRow) + 1, source.height - 1);
    Raster::Span drawn;
    for (int band = top / Raster::BAND_HEIGHT; band <= bottom / Raster::BAND_HEIGHT; ++band) {
        drawn = {std::min(drawn.left, source.bands[band].left), std::max(drawn.right, source.bands[band].right)};
    }
    const double start = static_cast<std::int32_t>(source.across.at(row.left, row.top));
    const auto columnAt = [&](int x) { return row.left + static_cast<int>((x * 65536.0 - start) * (1.0 / slope)); };
    return {std::max(row.left, columnAt(drawn.left - 1)), row.top, std::min(row.right, columnAt(drawn.right) + 1),
            row.bottom};
}

/// Sampling and blending are separate loops, because the processor overlaps short steps better than long ones.
[[FOR_EACH_PROCESSOR]] void blendBox(const PixelView target, const PixelBox box, const Source source) {
    constexpr int RUN = 256;
    Words colors[RUN / LANES];
    for (int y = box.top; y < box.bottom; ++y) {
        const PixelBox row = drawnPart(source, {box.left, y, box.right, y + 1});
        for (int left = row.left; left < row.right; left += RUN) {
            const int count = std::min(row.right - left, RUN);
            std::uint32_t across = source.across.at(left, y);
            std::uint32_t down = source.down.at(left, y);
            Words* next = colors;
            for (int done = 0; done < count; done += LANES) {
                const Colors sampled = sample(source, across, down, count - done);
                *next++ = Words(sampled.redAndBlue | sampled.alphaAndGreen << 8);
                across += LANES * source.across.perColumn;
                down += LANES * source.down.perColumn;
            }
            blendRun(colors, target.row(y) + left, count, target.width - left);
        }
    }
}

/// The ramp with these slopes that has the value at the corner of the box.
Ramp rampThrough(const PixelBox& box, double value, double perColumn, double perRow) {
    const auto fixed = [](double number) { return toUint(roundHalfUp(number * 0x10000)); };
    Ramp ramp{0, fixed(perColumn), fixed(perRow)};
    ramp.atOrigin = fixed(value) - ramp.at(box.left, box.top);
    return ramp;
}

} // namespace

void blendResampled(const PixelView& target, const PixelBox& box, const Stamp& stamp, const Raster& raster) {
    const Pixels& pixels = *raster.pixels;
    if (pixels.width() < 2 || pixels.height() < 2) {
        const auto padded = create<Pixels>(std::max(pixels.width(), 2), std::max(pixels.height(), 2));
        for (int y = 0; y < pixels.height(); ++y) {
            std::copy_n(&pixels.data()[static_cast<std::size_t>(y) * pixels.width()], pixels.width(),
                        padded->view().row(y));
        }
        blendResampled(target, box, stamp, Raster(padded));
    } else if (const auto back = stamp.placement.inverted()) {
        // A pixel's colour lies at its middle.
        constexpr Point MIDDLE{0.5, 0.5};
        const Point start = back->apply(stamp.box.toRectangle().topLeft() + MIDDLE) - MIDDLE;
        blendBox(target, box,
                 {.pixels = pixels.data().data(),
                  .width = pixels.width(),
                  .height = pixels.height(),
                  .across = rampThrough(stamp.box, start.x, back->a, back->c),
                  .down = rampThrough(stamp.box, start.y, back->b, back->d),
                  .opacity = stamp.opacity * WHOLE / 255,
                  .bands = raster.bands.data()});
    }
}

} // namespace zorbel::platform
