/*
 * Reads the player type and a text field's measurements, and copies values.
 */
#include "foundation/helpers/GlobalHelpers.h"

#include "platform/core/Errors.h"
#include "platform/device/Device.h"
#include "platform/display/TextField.h"

namespace zorbel::foundation::GlobalHelpers {

using namespace platform;

// The match is exact, capitals included; any other player type is neither standalone nor plug-in.
bool isStandalone() {
    return Device::getInstance().capabilities().playerType == "StandAlone";
}

bool isPlugin() {
    return Device::getInstance().capabilities().playerType == "PlugIn";
}

// A single line never counts as overflow, however tall it is.
bool textFieldHasOverFlow(const TextField& field) {
    return field.numLines() > 1 && field.textHeight() > field.bounds().height;
}

Value objectClone(const Value& object) {
    if (object.isNull()) {
        throw ArgumentError("Source object is null!!!");
    }
    // Returning by value makes the copy.
    return object;
}

} // namespace zorbel::foundation::GlobalHelpers
