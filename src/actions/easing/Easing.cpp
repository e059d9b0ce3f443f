/*
 * Computes eased values from the time t, the start value b, the change c and the duration d. Most
 * families describe just an accelerating curve over the unit range; mirroring it gives the
 * decelerating form, and joining two halves gives the combined one. Elastic works from a swinging
 * wave instead and has its end points fixed separately. `find` turns a name from a script into one
 * of these functions.
 */
#include "actions/easing/Easing.h"

#include <array>
#include <cmath>
#include <numbers>

namespace zorbel::actions::easing {
namespace {

using std::numbers::pi;

constexpr double DEFAULT_OVERSHOOT = 1.70158;

/// Four parabolas, each lower than the one before.
double bounceOut(double u) {
    const auto parabola = [u](double middle, double low) {
        // 7.5625 is 2.75 squared, so each arc equals (2.75u - middle) squared plus low, and
        // neighbours meet at 1. At u = 2/2.75 the second arc gives 0.25 + 0.75 and the third
        // 0.0625 + 0.9375.
        return 7.5625 * (u - middle / 2.75) * (u - middle / 2.75) + low;
    };
    if (u < 1 / 2.75) {
        return parabola(0, 0);
    }
    if (u < 2 / 2.75) {
        return parabola(1.5, 0.75);
    }
    return u < 2.5 / 2.75 ? parabola(2.25, 0.9375) : parabola(2.625, 0.984375);
}

/// The accelerating form of a curve, from (0, 0) to (1, 1). The other two forms are its mirror images.
double rise(Curve curve, double u) {
    switch (curve) {
    case Curve::Straight: break;
    case Curve::Quad: return u * u;
    case Curve::Cubic: return u * u * u;
    case Curve::Quart: return u * u * u * u;
    case Curve::Quint: return u * u * u * u * u;
    case Curve::Sine: return 1 - std::cos(u * pi / 2);
    // The power is still 1/1024 at u = 0, so zero is set by hand. `easeOut` relies on this to land
    // on b + c, as it asks for `rise` at 0 when t equals d.
    case Curve::Expo: return u == 0 ? 0 : std::exp2(10 * (u - 1));
    // Needs u within -1 to 1; beyond that the root is of a negative number and the result is NaN.
    case Curve::Circ: return 1 - std::sqrt(1 - u * u);
    case Curve::Bounce: return 1 - bounceOut(1 - u);
    }
    return u;
}

template <class Rise>
double inThenOut(double u, Rise rising) {
    // Each half runs the curve at double speed and half height. For Quad, u = 0.25 gives 0.25 / 2
    // = 0.125 and u = 0.75 gives 1 - 0.125 = 0.875.
    return u < 0.5 ? rising(2 * u) / 2 : 1 - rising(2 - 2 * u) / 2;
}

double overshootOf(double s) {
    // NaN stands for an overshoot that was not given. Zero is a real choice and leaves a plain
    // cubic.
    return std::isnan(s) ? DEFAULT_OVERSHOOT : s;
}

double backRise(double u, double s) {
    // Dips below 0 before it rises: with the default overshoot the lowest point is about -0.1,
    // near u = 0.42.
    return u * u * ((s + 1) * u - s);
}

class Wave {
public:
    Wave(double c, double d, double a, double p, double defaultPeriod)
        : _duration(d), _period(p == 0 || std::isnan(p) ? d * defaultPeriod : p), _amplitude(c), _phase(_period / 4) {
        // An amplitude smaller than the change is ignored, which also keeps c / a within the range
        // of `asin`. The phase is chosen so that the swing at w = 0 is -c. With c = 100 and a =
        // 200 it is a twelfth of the period, and 200 * sin(-30 degrees) is -100.
        if (a != 0 && a >= std::abs(c)) {
            _amplitude = a;
            _phase = _period / (2 * pi) * std::asin(c / a);
        }
    }

    /// The swing at w durations from the moment at which it is widest; it grows for `growth` 1 and dies for -1.
    [[nodiscard]] double at(double w, double growth) const {
        return _amplitude * std::exp2(10 * growth * w) * std::sin((w * _duration - _phase) * 2 * pi / _period);
    }

private:
    double _duration;
    double _period;
    double _amplitude;
    double _phase;
};

/// A wave never quite dies, so its two ends are pinned.
double pinned(double t, double b, double c, double d, double between) {
    if (t == 0) {
        return b;
    }
    return t == d ? b + c : between;
}

struct Row {
    std::string_view name;
    Easing in;
    Easing out;
    Easing inOut;
};

template <class Equations>
constexpr Row row(std::string_view name) {
    // The type of the `Row` fields selects the four-argument overload where a family has several.
    return {name, Equations::easeIn, Equations::easeOut, Equations::easeInOut};
}

} // namespace

template <Curve Shape>
double Family<Shape>::easeIn(double t, double b, double c, double d) {
    return Shape == Curve::Straight ? c * t / d + b : c * rise(Shape, t / d) + b;
}

template <Curve Shape>
double Family<Shape>::easeOut(double t, double b, double c, double d) {
    // A straight line is its own mirror image, so the same formula serves.
    if (Shape == Curve::Straight || t == 0) {
        return easeIn(t, b, c, d);
    }
    return c * (1 - rise(Shape, 1 - t / d)) + b;
}

template <Curve Shape>
double Family<Shape>::easeInOut(double t, double b, double c, double d) {
    return c * inThenOut(t / d, [](double u) { return rise(Shape, u); }) + b;
}

// The member templates are defined in this source file, so code elsewhere links against these
// instantiations. A new curve needs its own line.
template struct Family<Curve::Straight>;
template struct Family<Curve::Quad>;
template struct Family<Curve::Cubic>;
template struct Family<Curve::Quart>;
template struct Family<Curve::Quint>;
template struct Family<Curve::Sine>;
template struct Family<Curve::Expo>;
template struct Family<Curve::Circ>;
template struct Family<Curve::Bounce>;

double Back::easeIn(double t, double b, double c, double d) {
    return easeIn(t, b, c, d, DEFAULT_OVERSHOOT);
}

double Back::easeOut(double t, double b, double c, double d) {
    return easeOut(t, b, c, d, DEFAULT_OVERSHOOT);
}

double Back::easeInOut(double t, double b, double c, double d) {
    return easeInOut(t, b, c, d, DEFAULT_OVERSHOOT);
}

double Back::easeIn(double t, double b, double c, double d, double s) {
    return c * backRise(t / d, overshootOf(s)) + b;
}

double Back::easeOut(double t, double b, double c, double d, double s) {
    return c * (1 - backRise(1 - t / d, overshootOf(s))) + b;
}

double Back::easeInOut(double t, double b, double c, double d, double s) {
    // `inThenOut` halves the height and so the dip. The factor 1.525 deepens it to about -0.2 for
    // the default overshoot, which brings the halved dip back to about -0.1.
    return c * inThenOut(t / d, [s](double u) { return backRise(u, overshootOf(s) * 1.525); }) + b;
}

double Elastic::easeIn(double t, double b, double c, double d) {
    // The fifth argument selects the longer overload; an amplitude of 0 makes the wave use c.
    return easeIn(t, b, c, d, 0);
}

double Elastic::easeOut(double t, double b, double c, double d) {
    return easeOut(t, b, c, d, 0);
}

double Elastic::easeInOut(double t, double b, double c, double d) {
    return easeInOut(t, b, c, d, 0);
}

double Elastic::easeIn(double t, double b, double c, double d, double a, double p) {
    return pinned(t, b, c, d, b - Wave(c, d, a, p, 0.3).at(t / d - 1, 1));
}

double Elastic::easeOut(double t, double b, double c, double d, double a, double p) {
    return pinned(t, b, c, d, Wave(c, d, a, p, 0.3).at(t / d, -1) + c + b);
}

double Elastic::easeInOut(double t, double b, double c, double d, double a, double p) {
    const Wave wave(c, d, a, p, 0.45);
    // w runs from -1 to 1. At the middle the wave is -c, so both branches give b + c / 2 and the
    // halves join without a jump.
    const double w = 2 * t / d - 1;
    return pinned(t, b, c, d, w < 0 ? b - wave.at(w, 1) / 2 : wave.at(w, -1) / 2 + c + b);
}

Easing find(std::string_view name) {
    static constexpr std::array ROWS{
        row<None>("None."),     row<Linear>("Linear."),   row<Quad>("Quad."),   row<Regular>("Regular."),
        row<Cubic>("Cubic."),   row<Quart>("Quart."),     row<Quint>("Quint."), row<Strong>("Strong."),
        row<Sine>("Sine."),     row<Expo>("Expo."),       row<Circ>("Circ."),   row<Back>("Back."),
        row<Bounce>("Bounce."), row<Elastic>("Elastic."),
    };
    for (const auto& family : ROWS) {
        // A family that does not match yields an empty view, which equals none of the three names.
        // "Quad.easeOut" loses its first five characters and selects `out`.
        const auto function = name.starts_with(family.name) ? name.substr(family.name.size()) : std::string_view();
        if (function == "easeIn") {
            return family.in;
        }
        if (function == "easeOut") {
            return family.out;
        }
        if (function == "easeInOut") {
            return family.inOut;
        }
    }
    // `easeNone` has no column in the table, so it is matched by its full name. Unknown names give
    // null, which `setEasing` ignores.
    return name == "Linear.easeNone" ? Linear::easeNone : nullptr;
}

} // namespace zorbel::actions::easing
