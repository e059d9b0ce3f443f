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

    [[nodiscard]] std::size_t cachedBytes() const { return _cache.bytes(); }

private:
    struct Layer {
        DrawItem item;
        Stamp stamp;
        /// For how many frames it has not moved.
        int stillFrames = 0;
    };

    class Damage;

    void resize(const PixelBox& screen);
    [[nodiscard]] Layer newLayer(DrawItem item);
    [[nodiscard]] Layer nextLayer(DrawItem item, const Layer& last);
    void replaceLayers(DrawList list, Damage& damage);
    void redraw(Compositor& compositor, const PixelBox& area, std::uint32_t background);

    RasterCache _cache;
    std::vector<Layer> _layers;
    PixelBox _screen;
    std::int64_t _sharpenedPixels = 0;
    unsigned _frameCount = 0;
    bool _invalid = true;
};

} // namespace zorbel::platform
