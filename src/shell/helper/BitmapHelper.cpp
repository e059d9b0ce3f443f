/*
 * Draws a clip's children into pixels at the scale of a source object and shows them at the
 * inverse scale, so the clip keeps its size and place. `StillArt` posts this for each clip, holds
 * on to the original children, and puts them back for a new drawing when the level layer's scale
 * has changed.
 */
#include "shell/helper/BitmapHelper.h"

#include "engine/GameEngineFacade.h"
#include "engine/view/BaseLevelManagerMediator.h"
#include "foundation/helpers/MovieClipHelpers.h"
#include "platform/core/Numbers.h"
#include "platform/display/Bitmap.h"
#include "platform/display/Stage.h"

namespace zorbel::shell {

using namespace platform;
using namespace foundation::MovieClipHelpers;

namespace {

constexpr std::uint32_t TRANSPARENT_WHITE = 0x00FFFFFF;

const DisplayObject& levelLayer() {
    return *engine::GameEngineFacade::getInstance().levelManager()->getViewComponent();
}

} // namespace

Ref<BitmapData> BitmapHelper::bitmaptiseMC(const Ref<DisplayObjectContainer>& clip, const DisplayObject* scaleSource,
                                           bool keepEmpty) {
    const DisplayObject& source = scaleSource ? *scaleSource : levelLayer();
    const Rectangle box = clip->bounds();
    // A 200x100 clip at scale 1.5 gets 300x150 pixels. An empty clip still gets one pixel, as a
    // bitmap needs a size above 0.
    auto data = create<BitmapData>(std::max(1, toInt(box.width * source.scaleX())),
                                   std::max(1, toInt(box.height * source.scaleY())), true, TRANSPARENT_WHITE);
    // The shift comes before the scaling: content that begins at x -20 lands at pixel 0 and is not
    // cut off.
    data->draw(*clip, Matrix::translation(-box.x, -box.y).then(Matrix::scaling(source.scaleX(), source.scaleY())));

    // Follows the drawing, which needs the children in place.
    clip->removeChildren();
    if (!keepEmpty) {
        const auto bitmap = create<Bitmap>(data);
        bitmap->setScale(1 / source.scaleX());
        bitmap->setPosition(box.topLeft());
        clip->addChild(bitmap);
    }
    return data;
}

void StillArt::add(const Ref<DisplayObjectContainer>& clip) {
    stopRecursive(clip);
    removeMouseInteraction(clip);
    // These references keep the art alive once the flattening has taken it out of the clip.
    std::vector content(clip->children().begin(), clip->children().end());
    _pieces.push_back({clip, std::move(content)});
    postFlattening(_pieces.size() - 1);
    _scale = levelLayer().scaleX();
    Stage::getInstance().addEventListener(Event::RESIZE, this, &StillArt::redraw);
}

void StillArt::postFlattening(std::size_t index) {
    // Captures the index and not a reference, because later calls of `add` may move the pieces in
    // memory before this runs.
    _pieces[index].flattening = post(weakCallback(this, [index](StillArt& self) {
        Piece& piece = self._pieces[index];
        // On a redraw the clip holds the previous bitmap, which has to give way to the original
        // art, or the old pixels would merely be stretched.
        piece.clip->removeChildren();
        for (const auto& child : piece.content) {
            piece.clip->addChild(child);
        }
        piece.bitmap = BitmapHelper::bitmaptiseMC(piece.clip);
    }));
}

void StillArt::redraw() {
    // A resize that leaves the layer's scale alone costs no new drawing.
    if (_pieces.empty() || _scale == levelLayer().scaleX()) {
        return;
    }
    _scale = levelLayer().scaleX();
    for (std::size_t index = 0; index < _pieces.size(); ++index) {
        postFlattening(index);
    }
}

void StillArt::destroy() {
    Stage::getInstance().removeEventListeners(this);
    for (const auto& piece : std::exchange(_pieces, {})) {
        // A piece whose flattening has not run yet has no bitmap.
        if (piece.bitmap) {
            piece.bitmap->dispose();
        }
    }
}

} // namespace zorbel::shell
