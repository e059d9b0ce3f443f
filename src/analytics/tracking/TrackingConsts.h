// The vocabulary of the game's analytics.
#pragma once

#include <array>
#include <string_view>

namespace zorbel::analytics::TrackingConsts {

/// The notification whose body names the screen of a level that has no screen id.
inline constexpr std::string_view SET_CURRENT_LEVEL_NAME = "__gaTrackedSetLevelName";

// `setPlatform` accepts only these two. They are also compared with the account rows and begin the
// names of the ad attributes, so they must match the logic file.
inline constexpr std::string_view PLATFORM_ANDROID = "android";
inline constexpr std::string_view PLATFORM_IOS = "ios";

inline constexpr std::string_view CATEGORY_LEVELLED_GAME = "leveledGame";
inline constexpr std::string_view CATEGORY_CREATION_GAME = "creationGame";
inline constexpr std::string_view CATEGORY_DISCOVERY_GAME = "discoveryGame";
inline constexpr std::string_view CATEGORY_STORY = "story";
// `GameTracker::setCategory` refuses whatever is not listed here, so a new category has to be
// added to the array as well.
inline constexpr std::array KNOWN_CATEGORIES{CATEGORY_LEVELLED_GAME, CATEGORY_CREATION_GAME, CATEGORY_DISCOVERY_GAME,
                                             CATEGORY_STORY};
inline constexpr std::string_view CATEGORY_GLOBAL_CLICK = "click";

// Stems, not whole actions: the tracker appends "_level" and the number, as in "reward_level2".
inline constexpr std::string_view ACTION_CHOICE = "choice";
inline constexpr std::string_view ACTION_LEVEL_END = "levelEnd";
inline constexpr std::string_view ACTION_REWARD = "reward";

// Labels reach the analytics service as they stand, so changing one separates new reports from
// those already gathered.
inline constexpr std::string_view ACTION_CHOICE_LABEL_RIGHT = "right";
inline constexpr std::string_view ACTION_CHOICE_LABEL_WRONG = "wrong";
inline constexpr std::string_view ACTION_LEVEL_END_LABEL_SUCCESFUL = "succesful";
inline constexpr std::string_view ACTION_LEVEL_END_LABEL_UNSUCCESFUL = "unsuccesful";
inline constexpr std::string_view ACTION_REWARD_LABEL = "given";

} // namespace zorbel::analytics::TrackingConsts
