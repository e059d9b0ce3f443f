// What the parts of a screen share, and the small jobs on its art that they all have.
#pragma once

#include "actions/ActionPlayer.h"
#include "platform/display/MovieClip.h"

#include <map>

namespace zorbel::foundation {
class IdleManager;
} // namespace zorbel::foundation

namespace zorbel::game {

/// Keeps what was placed by the screen's edges in view when the window changes its shape.
class Anchors {
public:
    Anchors();

    /// A lean of 1 moves the object with the right edge, or the bottom one; -1 with the opposite edge; 0 not at all.
    void attach(const Ref<platform::DisplayObject>& object, platform::Point lean);
    /// Moves every object by as much as its edges have moved since the last call.
    void follow();

private:
    platform::Point _margins;
    std::map<WeakRef<platform::DisplayObject>, platform::Point, std::owner_less<>> _leans;
};

/// A screen's movie, its logic file, and the player of its actions, for the length of a visit.
struct Scene {
    Ref<platform::MovieClip> graphics;
    platform::Xml logic;
    Ref<actions::ActionPlayer> actionPlayer;
    Ref<Anchors> anchors;

    /// Throws an `Error` that names the action when the action file lacks it.
    [[nodiscard]] Ref<actions::IAction> action(std::string_view id) const;
    /// Starts an action at once, from its beginning even when it is running.
    void restart(const actions::ActionKey& action) const;
    /// Stops and forgets an action that was made in code; null is left alone.
    void discard(const Ref<actions::IAction>& action) const;
    /// A timer, still asleep, that ticks whenever the pointer has left the movie alone for long enough for a hint.
    [[nodiscard]] Ref<foundation::IdleManager> createIdleWatcher() const;
    /// Lays a new number badge over the movie, in the top right corner of the screen.
    [[nodiscard]] Ref<platform::MovieClip> addBadge(double scale) const;
};

[[nodiscard]] Ref<platform::MovieClip> createLibraryClip(std::string_view className);
/// Writes into the text field "nmb.hint" of a badge or a sign.
void showNumber(const Ref<platform::DisplayObject>& badge, int number, bool bold = false);
/// Writes into the text field "ducknumber.ducknr" of a duck, if its present frame has one.
void showDuckNumber(const platform::MovieClip& duck, int number);
/// Takes a clip off the display and lets go of it; null is left alone.
void dismiss(Ref<platform::MovieClip>& clip);

/// Destroys a part, if there is one, having let go of it first.
template <class Part>
void dispose(Ref<Part>& part) {
    if (const auto last = std::exchange(part, nullptr)) {
        last->destroy();
    }
}

/// How much wider than the design the screen is on either side, in the design's units; negative when it is narrower.
[[nodiscard]] double screenMargin();

/// The measures of a row of ducks that is spread over the visible width. Ducks come in sizes from 0 upwards.
class DuckRow {
public:
    // What the ducks themselves take of the width; the rest is shared out as gaps.
    static constexpr double ORIGINAL_DUCKS_WIDTH = 910;
    static constexpr double SECONDARY_DUCKS_WIDTH = 460;
    static constexpr double ORIGINAL_WIDTH = 83;

    DuckRow(const Scene& scene, int ducks);

    [[nodiscard]] static double scaleOf(int size) { return 1 + 0.02 * size; }
    /// Puts a duck's holder in the next place from the left.
    void seat(const Ref<platform::DisplayObject>& holder, int size, double y);
    /// Passes over the next place.
    void skip(int size);

private:
    Ref<Anchors> _anchors;
    int _ducks;
    int _place = 0;
    double _x = 0;
    double _gap = 0;
};

} // namespace zorbel::game
