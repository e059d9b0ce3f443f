// Draws one frame after another, each by redrawing only where it differs from the last.
#pragma once

#include "platform/render/Stamp.h"

namespace zorbel::platform {

class Compositor;

class Renderer {
public:
    /// Draws a list once, over what is there.
    static void drawOver(const PixelView& target, const DrawList& list);

    /// The target must still hold the last frame. Returns the parts of it that were drawn anew.
    std::vector<PixelBox> draw(const PixelView& target, DrawList list, std::uint32_t background);
    /// Has the next frame drawn whole.
    void invalidate() { _invalid = true; }

    /// Whether the last frame left pictures unrasterised that lie behind others or just off the screen.
    [[nodiscard]] bool isPreparing() const { return _preparing; }
    [[nodiscard]] std::size_t cachedBytes() const { return _cache.bytes(); }

private:
    struct Layer {
        DrawItem item;
        Stamp stamp;
        /// For how many frames it has not moved.
        int stillFrames = 0;
        /// Whether it has had its turn to be rasterised ahead of showing.
        bool prepared = false;
    };

    class Damage;

    void sweep();
    void resize(const PixelBox& screen);
    [[nodiscard]] Layer newLayer(DrawItem item) const;
    [[nodiscard]] Layer nextLayer(DrawItem item, const Layer& last);
    /// Takes the raster's cost from the spare work, if any is left.
    [[nodiscard]] bool afford(const RasterKey& key);
    void replaceLayers(DrawList list, Damage& damage);
    void redraw(Compositor& compositor, const PixelBox& area, std::uint32_t background);
    /// Rasterises what may show soon, until the cache's work has passed the limit.
    void prepare(std::int64_t workLimit);

    RasterCache _cache;
    std::vector<Layer> _layers;
    PixelBox _screen;
    /// What may still be spent in this frame on rasters that could wait.
    std::int64_t _spareWork = 0;
    unsigned _frameCount = 0;
    bool _invalid = true;
    bool _preparing = false;
};

} // namespace zorbel::platform
