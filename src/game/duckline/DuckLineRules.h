// All that differs between levels 3 to 6, in which the child taps a row of ducks in a set order.
#pragma once

#include "game/core/LogicConsts.h"

#include <array>

namespace zorbel::game {

struct DuckLineRules {
    int level = 0;
    std::string_view id;
    /// The ducks wear the numbers from 1 up to this.
    int ducks = 0;
    /// The number asked for first, and the way to the next.
    int first = 1;
    int step = 1;
    /// The number after which the voice does not go on to ask for the next; 0 for none.
    int lastAsked = 0;
    /// How many ducks jump on each beat of the wave.
    int jumpers = 1;
    /// A duck's size in the row has nothing to do with its number, and the finished line is level and of one size.
    bool mixesSizes = false;
    /// A run lasts until its last voice has ended, not just its last animation.
    bool endsWithVoices = false;

    /// The first run asks for the odd numbers and the second for the even ones, each with voices of its own.
    [[nodiscard]] constexpr bool isOddThenEven() const { return step == 2; }
    [[nodiscard]] constexpr int askedPerRun() const { return isOddThenEven() ? ducks / 2 : ducks; }
    [[nodiscard]] constexpr int firstOfRun(int runIndex) const { return isOddThenEven() && runIndex != 1 ? 2 : first; }
};

// clang-format off
inline constexpr std::array DUCK_LINE_LEVELS{
    //            level and id                  ducks first step last jumpers mixesSizes endsWithVoices
    DuckLineRules{3, LogicConsts::THIRD_LEVEL,  10,   1,    +1,  0,   2,      false,     true},
    DuckLineRules{4, LogicConsts::FOURTH_LEVEL, 5,    5,    -1,  1,   1,      true,      false},
    DuckLineRules{5, LogicConsts::FIFTH_LEVEL,  10,   10,   -1,  1,   2,      false,     false},
    DuckLineRules{6, LogicConsts::SIXTH_LEVEL,  10,   1,    +2,  9,   1,      true,      false},
};
// clang-format on

/// One of the classes that take these rules, bound to a level's row.
template <class Class, int Level>
class OfLevel final : public Class {
public:
    template <class... Arguments>
    explicit OfLevel(Arguments... arguments)
        : Class(std::get<Level - DUCK_LINE_LEVELS.front().level>(DUCK_LINE_LEVELS), std::move(arguments)...) {}
};

} // namespace zorbel::game
