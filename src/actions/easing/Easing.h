// The easing equations. Each takes the elapsed time t, the begin value b, the change c and the duration d, and goes
// from b at t = 0 to b + c at t = d. None limits t to that range.
#pragma once

#include <string_view>

namespace zorbel::actions {

using Easing = double (*)(double t, double b, double c, double d);

namespace easing {

/// The equation of a name such as "Quad.easeOut"; null when there is none.
[[nodiscard]] Easing find(std::string_view name);

enum class Curve { Straight, Quad, Cubic, Quart, Quint, Sine, Expo, Circ, Bounce };

/// The three equations of one curve: accelerating, decelerating, and half of each.
template <Curve Shape>
struct Family {
    Family() = delete;
    static double easeIn(double t, double b, double c, double d);
    static double easeOut(double t, double b, double c, double d);
    static double easeInOut(double t, double b, double c, double d);
};

using None = Family<Curve::Straight>;
using Quad = Family<Curve::Quad>;
using Regular = Quad;
using Cubic = Family<Curve::Cubic>;
using Quart = Family<Curve::Quart>;
using Quint = Family<Curve::Quint>;
using Strong = Quint;
using Sine = Family<Curve::Sine>;
using Expo = Family<Curve::Expo>;
using Circ = Family<Curve::Circ>;
using Bounce = Family<Curve::Bounce>;

struct Linear : None {
    static constexpr Easing easeNone = easeIn;
};

/// A cubic that overshoots by s. The default, also taken for NaN, overshoots by a tenth of the change.
struct Back {
    Back() = delete;
    static double easeIn(double t, double b, double c, double d);
    static double easeOut(double t, double b, double c, double d);
    static double easeInOut(double t, double b, double c, double d);
    static double easeIn(double t, double b, double c, double d, double s);
    static double easeOut(double t, double b, double c, double d, double s);
    static double easeInOut(double t, double b, double c, double d, double s);
};

/// A damped wave of amplitude a and period p; 0 or NaN stands for the default of either.
struct Elastic {
    Elastic() = delete;
    static double easeIn(double t, double b, double c, double d);
    static double easeOut(double t, double b, double c, double d);
    static double easeInOut(double t, double b, double c, double d);
    static double easeIn(double t, double b, double c, double d, double a, double p = 0);
    static double easeOut(double t, double b, double c, double d, double a, double p = 0);
    static double easeInOut(double t, double b, double c, double d, double a, double p = 0);
};

} // namespace easing
} // namespace zorbel::actions
