/*
 * Computes the matrix that scales and centres the design on the stage, and asks the full-screen
 * extension to hide the system bars.
 */
#include "app/Screen.h"

#include "game/core/LogicConsts.h"
#include "platform/device/Extension.h"

namespace zorbel::app {

using namespace platform;
using namespace game::LogicConsts;

Matrix fitDesign(double stageWidth, double stageHeight) {
    const double ratio = stageWidth / stageHeight;
    const double scale = ratio >= MAXIMUM_RATIO169 ? stageWidth / WIDTH
                         : ratio >= MAXIMUM_RATIO  ? stageHeight / HEIGHT
                                                   : stageWidth / MIN_WIDTH;
    // The offset is half of what is left over. It is negative when the scaled design is larger
    // than the stage, which cuts both edges equally.
    return Matrix::scaling(scale, scale)
        .then(Matrix::translation((stageWidth - WIDTH * scale) / 2, (stageHeight - HEIGHT * scale) / 2));
}

bool enterImmersiveMode() {
    const auto extension = ExtensionContext::createExtensionContext(FULL_SCREEN_EXTENSION_ID);
    // A missing extension and a device without the mode give the same false.
    if (!extension || !extension->call("isImmersiveModeSupported").isTruthy()) {
        return false;
    }
    extension->call("immersiveMode", {true});
    return true;
}

} // namespace zorbel::app
