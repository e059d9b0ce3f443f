// Turns art that never moves into bitmaps.
#pragma once

#include "foundation/interfaces/Lifecycle.h"
#include "platform/core/Runtime.h"

#include <vector>

namespace zorbel::platform {
class BitmapData;
class DisplayObject;
class DisplayObjectContainer;
} // namespace zorbel::platform

namespace zorbel::shell {

namespace BitmapHelper {

/// Replaces the clip's children by one bitmap of them, or with `keepEmpty` by nothing. The bitmap has the resolution of
/// the scale source, which is the level layer unless given.
Ref<platform::BitmapData> bitmaptiseMC(const Ref<platform::DisplayObjectContainer>& clip,
                                       const platform::DisplayObject* scaleSource = nullptr, bool keepEmpty = false);

} // namespace BitmapHelper

/// Owns the bitmaps of flattened clips, and draws them again when the stage changes its size, so that they stay sharp.
class StillArt final : public virtual foundation::IDestroy {
public:
    /// Stops the clip, turns its pointer input off, and posts its flattening: the loop spreads many over its frames.
    void add(const Ref<platform::DisplayObjectContainer>& clip);
    /// Frees the bitmaps: the clips show nothing afterwards.
    void destroy() override;

private:
    struct Piece {
        Ref<platform::DisplayObjectContainer> clip;
        std::vector<Ref<platform::DisplayObject>> content;
        Ref<platform::BitmapData> bitmap{};
        platform::Timeout flattening{};
    };

    void postFlattening(std::size_t index);
    void redraw();

    std::vector<Piece> _pieces;
    double _scale = 0;
};

} // namespace zorbel::shell
