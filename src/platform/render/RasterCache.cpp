/*
 * Turns pictures into pixels on demand and keeps the results within a byte budget. `fetch` asks
 * `keep` first; on a miss it drops entries from the front of the list, rasterises and appends. The
 * index points into that list, so list, index and byte count must change together.
 */
#include "platform/render/RasterCache.h"

#include "platform/render/Canvas.h"

#include <algorithm>
#include <bit>

namespace zorbel::platform {
namespace {

Ref<const Pixels> rasterise(const RasterKey& key, const Picture& picture) {
    const auto pixels = create<Pixels>(key.width, key.height);
    Canvas canvas(*pixels, key.transform);
    picture.paint(canvas);
    if (key.tint) {
        canvas.setColor(*key.tint);
        // IN puts the tint in place of the painted colours, scaled by the alpha already there.
        cairo_set_operator(canvas.cairo(), CAIRO_OPERATOR_IN);
        cairo_paint(canvas.cairo());
    }
    return pixels;
}

} // namespace

Raster::Raster(Ref<const Pixels> content) : pixels(std::move(content)), bands(pixels->height() / BAND_HEIGHT + 1) {
    const std::size_t width = pixels->width();
    const auto isDrawn = [](std::uint32_t pixel) { return pixel != 0; };
    for (int y = 0, top = 0; y < pixels->height(); ++y) {
        const auto row = pixels->data().subspan(y * width, width);
        Span& band = bands[y / BAND_HEIGHT];
        // A blank row yields its width as left and 0 as right, so it widens no band.
        band.left = std::min(band.left, static_cast<int>(std::ranges::find_if(row, isDrawn) - row.begin()));
        band.right =
            std::max(band.right, static_cast<int>(row.rend() - std::find_if(row.rbegin(), row.rend(), isDrawn)));
        // Alpha is the top byte, so anything smaller is not fully opaque. With only row 1 of five
        // see-through, the run ends up as 2 to 5.
        if (std::ranges::any_of(row, [](std::uint32_t pixel) { return pixel < 0xFF000000; })) {
            top = y + 1;
        } else if (y + 1 - top > opaqueBottom - opaqueTop) {
            opaqueTop = top;
            opaqueBottom = y + 1;
        }
    }
}

std::size_t RasterCache::Hash::operator()(const RasterKey& key) const {
    std::size_t hash = key.picture;
    for (const double number : {key.transform.a, key.transform.b, key.transform.tx, key.transform.ty}) {
        // Zeros of either sign compare equal, so they must hash alike.
        hash = hash * 31 + (std::bit_cast<std::uint64_t>(number + 0.0) >> 32U); // the sum turns -0 into 0
    }
    return hash;
}

std::int64_t RasterCache::costOf(const RasterKey& key) const {
    constexpr std::int64_t SETTING_UP = 12'000;
    return _index.contains(key) ? 0 : SETTING_UP + std::int64_t{key.width} * key.height;
}

const Raster* RasterCache::keep(const RasterKey& key) {
    const auto found = _index.find(key);
    if (found == _index.end()) {
        return nullptr;
    }
    // Splicing moves the node itself, so the iterator in the index stays valid.
    _entries.splice(_entries.end(), _entries, found->second);
    return &found->second->raster;
}

const Raster& RasterCache::fetch(const RasterKey& key, const Ref<const Picture>& picture) {
    if (const Raster* const known = keep(key)) {
        return *known;
    }
    // Must precede the insertion, after which `costOf` gives 0.
    _work += costOf(key);
    constexpr std::size_t BOOKKEEPING = 400;
    const auto own = key.transform == Matrix() && !key.tint ? picture->pixels() : nullptr;
    const std::size_t bytes = BOOKKEEPING + (own ? 0 : sizeof(std::uint32_t) * key.width * key.height);
    // A raster bigger than the whole budget empties the list and is stored all the same.
    while (_bytes + bytes > _budget && !_entries.empty()) {
        drop(_entries.begin());
    }
    const auto pixels = own ? own : rasterise(key, *picture);
    const auto entry = _entries.insert(_entries.end(), {key, picture, Raster(pixels), bytes});
    _index.emplace(key, entry);
    _bytes += bytes;
    return entry->raster;
}

void RasterCache::dropOrphans() {
    for (auto entry = _entries.begin(); entry != _entries.end();) {
        entry = entry->picture.expired() ? drop(entry) : std::next(entry);
    }
}

RasterCache::Entries::iterator RasterCache::drop(Entries::iterator entry) {
    _bytes -= entry->bytes;
    // The key lives in the entry, so the index goes first.
    _index.erase(entry->key);
    return _entries.erase(entry);
}

} // namespace zorbel::platform
