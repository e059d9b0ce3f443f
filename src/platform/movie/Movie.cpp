/*
 * Works out how a placed child stands at a frame, by easing between the keys around it, and turns
 * a label or number into a frame.
 */
#include "platform/movie/Movie.h"

#include "platform/core/Numbers.h"
#include "platform/core/Text.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace zorbel::platform {
namespace {

double eased(Ease ease, double time) {
    constexpr double OVERSHOOT = 1.70158;
    const double left = 1 - time;
    switch (ease) {
    case Ease::In: return time * time;
    case Ease::Out: return 1 - left * left;
    case Ease::InOut: return (1 - std::cos(time * std::numbers::pi)) / 2;
    // Overshoots and comes back: 0 at time 0, about 1.088 at 0.5, and 1 at 1.
    case Ease::Back: return 1 - left * left * ((OVERSHOOT + 1) * left - OVERSHOOT);
    case Ease::Hold: return 0;
    case Ease::Linear: break;
    }
    return time;
}

} // namespace

Key Placement::at(int frame) const {
    const auto next = std::ranges::upper_bound(keys, frame, {}, &Key::frame);
    if (next == keys.begin()) {
        return placed;
    }
    Key key = *std::prev(next);
    if (next != keys.end() && frame != key.frame) {
        // The later key's ease applies. Between keys at frames 10 and 20, frame 15 has time 0.5,
        // which Out turns into a share of 0.75. Visibility and held frame are not blended but stay
        // those of the earlier key.
        const double share = eased(next->ease, static_cast<double>(frame - key.frame) / (next->frame - key.frame));
        for (const auto field : {&Pose::x, &Pose::y, &Pose::scaleX, &Pose::scaleY, &Pose::rotation, &Pose::alpha}) {
            key.pose.*field += (next->pose.*field - key.pose.*field) * share;
        }
    }
    return key;
}

std::optional<int> Symbol::findFrame(std::string_view frame) const {
    if (const auto label = std::ranges::find(labels, frame, &FrameLabel::name); label != labels.end()) {
        return label->frame;
    }
    const double number = trim(frame).empty() ? NOT_A_NUMBER : toNumber(frame);
    // Numbers out of range are clamped: with 10 frames, 12 gives 10 and 0 gives 1.
    return std::isnan(number) ? std::nullopt : std::optional(toInt(std::clamp<double>(number, 1, frames)));
}

} // namespace zorbel::platform
