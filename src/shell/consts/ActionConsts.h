// The ids of the actions in the shell's actions file.
#pragma once

#include <string_view>

namespace zorbel::shell::ActionConsts {

inline constexpr std::string_view DEPLOY_GROUP = "groupDeploy";
inline constexpr std::string_view DESTROY_GROUP = "groupDestroy";
inline constexpr std::string_view DEPLOY_GROUP_LABELS = "groupDeployLabels";
inline constexpr std::string_view DESTROY_GROUP_LABELS = "groupDestroyLabels";
inline constexpr std::string_view DEPLOY_MENU_BTN = "menuBtnDeploy";

// Each of these is followed by the number of a menu slot.
inline constexpr std::string_view DEPLOY_PREFIX = "deploy";
inline constexpr std::string_view ASCEND_PREFIX = "ascend";
inline constexpr std::string_view DESCEND_PREFIX = "descend";

// The play button.
inline constexpr std::string_view DEPLOY_OFFER_BTN = "offerBtnDeploy";
inline constexpr std::string_view DEPLOY_START_BTN = "playBtnDeploy";
inline constexpr std::string_view PLAY_START_BTN = "playBtnIdle";

} // namespace zorbel::shell::ActionConsts
