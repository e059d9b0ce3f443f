// The voices that are chosen from the child's progress. A pool is an array that one of them is drawn from.
#pragma once

#include <array>
#include <string_view>

namespace zorbel::game::SoundIDs {

using Id = std::string_view;

// The map's greetings, by the number of levels won.
inline constexpr Id LEVEL_0_TUTORIAL = "intro0";
// The names count in digits and the ids in words, so LEVEL_1_ON is "intro_WON_ONE". The ids must
// match the sounds' names letter for letter, as nothing here converts one form into the other.
inline constexpr Id LEVEL_0_INTRO_ALL_OFF = "intro_WON_NONE";
inline constexpr Id LEVEL_0_INTRO_LEVEL_1_ON = "intro_WON_ONE";
inline constexpr Id LEVEL_0_INTRO_LEVEL_2_ON = "intro_WON_TWO";
inline constexpr Id LEVEL_0_INTRO_LEVEL_3_ON = "intro_WON_THREE";
inline constexpr Id LEVEL_0_INTRO_LEVEL_4_ON = "intro_WON_FOUR";
inline constexpr Id LEVEL_0_INTRO_LEVEL_5_ON = "intro_WON_FIVE";
inline constexpr Id LEVEL_0_INTRO_ALL_ON = "intro_WON_ALL";

// What the map says to a child who has been in a level.
inline constexpr Id LEVEL_0_COMEBACK_FAILED_1 = "intro_FAIL_1";
// The FAILED ids and the WON_NOW ids below are in no pool of this header, so a caller has to name
// the one it wants.
inline constexpr Id LEVEL_0_COMEBACK_FAILED_2 = "intro_FAIL_2";
inline constexpr Id LEVEL_0_COMEBACK_FAILED_3 = "intro_FAIL_3";
// WON_NOW is spelt NOW in the id, and WON_BEFORE is spelt NEXT. A search for the constant's name
// will not find the sound.
inline constexpr Id LEVEL_0_COMEBACK_WON_NOW_1 = "intro_NOW_1";
inline constexpr Id LEVEL_0_COMEBACK_WON_NOW_2 = "intro_NOW_2";
inline constexpr Id LEVEL_0_COMEBACK_WON_NOW_3 = "intro_NOW_3";
inline constexpr Id LEVEL_0_COMEBACK_WON_BEFORE_1 = "intro_NEXT_1";
// Number 2 is the one with two wordings, hence the second digit. The others have a single id and
// no pool.
inline constexpr Id LEVEL_0_COMEBACK_WON_BEFORE_2_1 = "intro_NEXT_2_1";
inline constexpr Id LEVEL_0_COMEBACK_WON_BEFORE_2_2 = "intro_NEXT_2_2";
inline constexpr Id LEVEL_0_COMEBACK_WON_BEFORE_3 = "intro_NEXT_3";
inline constexpr Id LEVEL_0_COMEBACK_WON_BEFORE_4 = "intro_NEXT_4";
inline constexpr Id LEVEL_0_COMEBACK_WON_BEFORE_5 = "intro_NEXT_5";
inline constexpr Id LEVEL_0_COMEBACK_WON_BEFORE_6 = "intro_NEXT_6";
// The element type and the length are deduced, so another constant in the braces lengthens the
// pool by itself. A bare string literal beside the constants would not compile, because its type
// differs from Id.
inline constexpr std::array LEVEL_0_COMEBACK_WON_BEFORE_2{LEVEL_0_COMEBACK_WON_BEFORE_2_1,
                                                          LEVEL_0_COMEBACK_WON_BEFORE_2_2};

// The map's idle remarks, by the level to be won next.
inline constexpr Id LEVEL_0_IDLE_1_1 = "idle_lvl11";
// An alias: this and LEVEL_0_IDLE_1_3 both give "idle_lvl11". Giving one of them an id of its own
// changes that name alone, and the pool has to be extended separately.
inline constexpr Id LEVEL_0_IDLE_1_2 = LEVEL_0_IDLE_1_1;
inline constexpr Id LEVEL_0_IDLE_1_3 = LEVEL_0_IDLE_1_1;
// The aliases are left out, since they would only repeat the same voice. The one valid index is 0,
// so a draw has to go by the pool's size.
inline constexpr std::array LEVEL_0_IDLE_1{LEVEL_0_IDLE_1_1};
inline constexpr Id LEVEL_0_IDLE_2_1 = "idle_lvl21";
inline constexpr Id LEVEL_0_IDLE_2_2 = LEVEL_0_IDLE_2_1;
inline constexpr Id LEVEL_0_IDLE_2_3 = LEVEL_0_IDLE_2_1;
inline constexpr std::array LEVEL_0_IDLE_2{LEVEL_0_IDLE_2_1};
inline constexpr Id LEVEL_0_IDLE_3_1 = "idle_lvl31";
inline constexpr Id LEVEL_0_IDLE_3_2 = LEVEL_0_IDLE_3_1;
inline constexpr Id LEVEL_0_IDLE_3_3 = LEVEL_0_IDLE_3_1;
inline constexpr std::array LEVEL_0_IDLE_3{LEVEL_0_IDLE_3_1};
// The first digit of the id is the level and the second the variant: "idle_lvl41" is level 4,
// variant 1. Levels 4 to 6 have one name each, without aliases.
inline constexpr Id LEVEL_0_IDLE_4_1 = "idle_lvl41";
inline constexpr std::array LEVEL_0_IDLE_4{LEVEL_0_IDLE_4_1};
inline constexpr Id LEVEL_0_IDLE_5_1 = "idle_lvl51";
inline constexpr std::array LEVEL_0_IDLE_5{LEVEL_0_IDLE_5_1};
inline constexpr Id LEVEL_0_IDLE_6_1 = "idle_lvl61";
inline constexpr std::array LEVEL_0_IDLE_6{LEVEL_0_IDLE_6_1};
// These ids have a 0 in the level's position.
inline constexpr Id LEVEL_0_IDLE_ALL_1 = "idle_lvl01";
inline constexpr Id LEVEL_0_IDLE_ALL_2 = LEVEL_0_IDLE_ALL_1;
inline constexpr Id LEVEL_0_IDLE_ALL_3 = LEVEL_0_IDLE_ALL_1;
inline constexpr std::array LEVEL_0_IDLE_ALL{LEVEL_0_IDLE_ALL_1};

// The beginning of a level, and of a run, and a run's end.
inline constexpr Id LEVEL_TUTORIAL = "introSnd0";
inline constexpr Id LEVEL_INTRO1 = "introSnd1";
inline constexpr Id LEVEL_INTRO2 = "introSnd2";
inline constexpr Id LEVEL_INTRO3 = "introSnd3";
// The pool holds the first intro alone, so a draw from it gives "introSnd1".
inline constexpr std::array LEVEL_INTRO{LEVEL_INTRO1};
inline constexpr Id LEVEL_RUN1 = "introRun1";
inline constexpr Id LEVEL_RUN2 = "introRun2";
inline constexpr Id LEVEL_RUN3 = "introRun3";
// The ids count from 1 and the pool's indices from 0: index 0 is "introRun1" and index 2 is
// "introRun3".
inline constexpr std::array LEVEL_RUN{LEVEL_RUN1, LEVEL_RUN2, LEVEL_RUN3};
inline constexpr Id LEVEL_OUTRO1 = "outroRun1";
inline constexpr Id LEVEL_OUTRO2 = "outroRun2";
inline constexpr Id LEVEL_OUTRO3 = "outroRun3";
inline constexpr std::array LEVEL_OUTRO{LEVEL_OUTRO1, LEVEL_OUTRO2, LEVEL_OUTRO3};

// A level's first, second and later hints.
inline constexpr std::array<Id, 3> LEVEL_IDLE_STAGE_0{"hint1", "hint2", "hint3"};
// The hints are numbered on through the stages: index i of stage s is hint 3 * s + i + 1, so index
// 2 of stage 1 is "hint6". The type is written out because bare literals would otherwise be
// deduced as character pointers.
inline constexpr std::array<Id, 3> LEVEL_IDLE_STAGE_1{"hint4", "hint5", "hint6"};
inline constexpr std::array<Id, 3> LEVEL_IDLE_STAGE_2{"hint7", "hint8", "hint9"};

// After an answer.
inline constexpr Id LEVEL_CHOICE_GOOD_0 = "jumpGoodSnd1";
// The constants count from 0 and the ids from 1, so GOOD_1 is "jumpGoodSnd2". The BAD ones do the
// same.
inline constexpr Id LEVEL_CHOICE_GOOD_1 = "jumpGoodSnd2";
inline constexpr Id LEVEL_CHOICE_GOOD_2 = "jumpGoodSnd3";
inline constexpr std::array LEVEL_CHOICE_GOOD{LEVEL_CHOICE_GOOD_0, LEVEL_CHOICE_GOOD_1, LEVEL_CHOICE_GOOD_2};
inline constexpr Id LEVEL_CHOICE_BAD_0 = "jumpBadSnd1";
inline constexpr Id LEVEL_CHOICE_BAD_1 = "jumpBadSnd2";
inline constexpr Id LEVEL_CHOICE_BAD_2 = "jumpBadSnd3";
inline constexpr std::array LEVEL_CHOICE_BAD{LEVEL_CHOICE_BAD_0, LEVEL_CHOICE_BAD_1, LEVEL_CHOICE_BAD_2};

// The end of a level.
inline constexpr Id LEVEL_OUTRO_WON_NOW = "outroWinSnd";
// Here the digits of name and id agree, unlike those of the answers above.
inline constexpr Id LEVEL_OUTRO_FAIL_0 = "outroFailSnd0";
inline constexpr Id LEVEL_OUTRO_FAIL_1 = "outroFailSnd1";
inline constexpr Id LEVEL_OUTRO_FAIL_2 = "outroFailSnd2";
inline constexpr std::array LEVEL_OUTRO_FAIL{LEVEL_OUTRO_FAIL_0};
inline constexpr Id LEVEL_OUTRO_WON_BEFORE_0 = "outroNeutralSnd0";
inline constexpr Id LEVEL_OUTRO_WON_BEFORE_1 = "outroNeutralSnd1";
inline constexpr Id LEVEL_OUTRO_WON_BEFORE_2 = "outroNeutralSnd2";
// As with the FAIL pool, only variant 0 can be drawn.
inline constexpr std::array LEVEL_OUTRO_WON_BEFORE{LEVEL_OUTRO_WON_BEFORE_0};

} // namespace zorbel::game::SoundIDs
