#include "app/Launch.h"

#include "platform/device/Device.h"
#include "platform/display/Stage.h"

namespace zorbel::app {

using namespace platform;

namespace {

/// The loading screen's paper, which so seems to fill a stage of any shape.
constexpr std::uint32_t STAGE_COLOR = 0xFFF8E7;

} // namespace

std::string_view version() {
    return ZORBEL_VERSION;
}

Ref<TLZorbel> launch(foundation::Settings settings, bool debugMode) {
    auto& device = Device::getInstance();
    device.descriptor() = {std::string(APPLICATION_ID), std::string(version())};
    if (settings.screenDpi > 0) {
        device.capabilities().screenDPI = settings.screenDpi;
    }
    foundation::Settings::current() = std::move(settings);

    auto game = create<TLZorbel>(debugMode);
    Stage::getInstance().setColor(STAGE_COLOR);
    Stage::getInstance().addChild(game);
    return game;
}

} // namespace zorbel::app
