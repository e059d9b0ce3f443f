// The game's screens and the measures of its design.
#pragma once

#include <string_view>

namespace zorbel::game::LogicConsts {

inline constexpr std::string_view INTRO_LEVEL = "_IntroLevel";
inline constexpr std::string_view FIRST_LEVEL = "_FirstLevel";
inline constexpr std::string_view SECOND_LEVEL = "_SecondLevel";
inline constexpr std::string_view THIRD_LEVEL = "_ThirdLevel";
inline constexpr std::string_view FOURTH_LEVEL = "_FourthLevel";
inline constexpr std::string_view FIFTH_LEVEL = "_FifthLevel";
inline constexpr std::string_view SIXTH_LEVEL = "_SixthLevel";

inline constexpr int WIDTH = 1280;
inline constexpr int HEIGHT = 720;
/// The middle part of the design, which every screen shows.
inline constexpr int MIN_WIDTH = 960;
// Between these two shapes of screen, the design is fitted by its height.
inline constexpr double MAXIMUM_RATIO = 4.0 / 3;
inline constexpr double MAXIMUM_RATIO169 = 16.0 / 9;

inline constexpr std::string_view POPUP_LOGIC_XML_ASSET_NAME = "popupLogic";
inline constexpr std::string_view POPUP_PARENTAL = "popup_parental";

/// How long the child may do nothing before a hint is spoken.
inline constexpr int IDLE_SECONDS = 20;

} // namespace zorbel::game::LogicConsts
