// Pictures as pixels, each at the scale and angle at which it shows.
#pragma once

#include "platform/render/Picture.h"

#include <list>
#include <unordered_map>

namespace zorbel::platform {

/// All that a raster depends on.
struct RasterKey {
    std::uint64_t picture = 0;
    /// From the picture to the raster.
    Matrix transform;
    int width = 0;
    int height = 0;
    std::optional<std::uint32_t> tint;

    bool operator==(const RasterKey&) const = default;
};

/// Pixels, and what lets the compositor leave work out.
struct Raster {
    static constexpr int BAND_HEIGHT = 4;

    /// The columns of a band of rows in which anything is drawn.
    struct Span {
        int left = Pixels::MAX_SIDE;
        int right = 0;
    };

    explicit Raster(Ref<const Pixels> content);

    Ref<const Pixels> pixels;
    std::vector<Span> bands;
    /// The longest run of rows in which every pixel is opaque.
    int opaqueTop = 0;
    int opaqueBottom = 0;
};

/// Beyond its budget it drops the rasters that were used longest ago.
class RasterCache {
public:
    void setBudget(std::size_t bytes) { _budget = bytes; }
    [[nodiscard]] std::size_t bytes() const { return _bytes; }
    /// What all rasterising so far has cost, in the unit of `costOf`.
    [[nodiscard]] std::int64_t work() const { return _work; }
    /// What fetching would cost, reckoned in pixels: a hundred thousand take about a millisecond.
    [[nodiscard]] std::int64_t costOf(const RasterKey& key) const;

    /// The raster lasts until the next call.
    [[nodiscard]] const Raster& fetch(const RasterKey& key, const Ref<const Picture>& picture);
    /// Counts the raster as just used. Null when it is not there.
    const Raster* keep(const RasterKey& key);
    /// Drops the rasters of pictures that are gone.
    void dropOrphans();

private:
    struct Entry {
        RasterKey key;
        WeakRef<const Picture> picture;
        Raster raster;
        std::size_t bytes = 0;
    };

    struct Hash {
        std::size_t operator()(const RasterKey& key) const;
    };

    using Entries = std::list<Entry>;

    Entries::iterator drop(Entries::iterator entry);

    /// The one used last comes last.
    Entries _entries;
    std::unordered_map<RasterKey, Entries::iterator, Hash> _index;
    std::size_t _budget = 0;
    std::size_t _bytes = 0;
    std::int64_t _work = 0;
};

} // namespace zorbel::platform
