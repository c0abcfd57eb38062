// The ease curves of the tween engine and the shape of a punch.
#include "platform/tween/TweenCurves.h"
#include "platform/tween/Tween.h"

#include <cmath>

namespace platform {
namespace {

// Shapes time for the tween engine: Evaluate turns linear progress into eased progress, and
// PunchCurve turns it into a decaying swing around zero. Both are pure functions without shared
// state, so equal input gives equal output in any order of calls. The helpers hold one family of
// formulas each and rely on Evaluate to answer t at or beyond the ends before its switch picks a
// curve. Back and elastic eases leave [0, 1] on the way, so callers must cope with values below 0
// and above 1.
constexpr float kPi = 3.14159265358979f;

// Four parabolas that join at the value 1. Since n equals d * d, the first reaches 1 at t = 1 /
// 2.75; the second dips to 0.75 at 1.5 / 2.75 and is back at 1 at 2 / 2.75.
float OutBounce(float t) {
    constexpr float n = 7.5625f;
    constexpr float d = 2.75f;
    if (t < 1 / d) return n * t * t;
    if (t < 2 / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

// Five even flashes between the start (0) and the end (1).
float Flash(float t) {
    return (1 - std::cos(5 * kPi * t)) / 2;
}

float Pow(float base, int exponent) {
    float r = 1;
    for (int i = 0; i < exponent; ++i)
        r *= base;
    return r;
}

// Polynomial eases of one degree.
float InPoly(float t, int n) {
    return Pow(t, n);
}
float OutPoly(float t, int n) {
    return 1 - Pow(1 - t, n);
}
// The halves meet at 0.5: for degree 3 the first gives 4 * 0.125 and the second 1 - 1 / 2.
float InOutPoly(float t, int n) {
    return t < 0.5f ? Pow(2, n - 1) * Pow(t, n) : 1 - Pow(-2 * t + 2, n) / 2;
}

} // namespace

// The lower check is written as !(t > 0) so that NaN also gives 0 instead of spreading into
// positions and colors.
float Evaluate(Ease ease, float t) {
    // The ends are exact for every curve, so a finished tween lands exactly on its values.
    if (!(t > 0)) return 0;
    if (t >= 1) return 1;
    // Sets the depth of the overshoot: InBack dips to about -0.1 near t = 0.42.
    constexpr float back = 1.70158f;
    constexpr float backInOut = back * 1.525f;
    // One wave lasts 0.3 of the tween here, because the formulas multiply t by 10.
    constexpr float elastic = 2 * kPi / 3;
    constexpr float elasticInOut = 2 * kPi / 4.5f;
    switch (ease) {
    case Ease::Linear:
        return t;
    case Ease::InSine:
        return 1 - std::cos(t * kPi / 2);
    case Ease::OutSine:
        return std::sin(t * kPi / 2);
    case Ease::InOutSine:
        return -(std::cos(kPi * t) - 1) / 2;
    case Ease::InQuad:
        return InPoly(t, 2);
    case Ease::Unset: // the default of tweens that set none
    case Ease::OutQuad:
        return OutPoly(t, 2);
    case Ease::InOutQuad:
        return InOutPoly(t, 2);
    case Ease::InCubic:
        return InPoly(t, 3);
    case Ease::OutCubic:
        return OutPoly(t, 3);
    case Ease::InOutCubic:
        return InOutPoly(t, 3);
    case Ease::InQuart:
        return InPoly(t, 4);
    case Ease::OutQuart:
        return OutPoly(t, 4);
    case Ease::InOutQuart:
        return InOutPoly(t, 4);
    case Ease::InQuint:
        return InPoly(t, 5);
    case Ease::OutQuint:
        return OutPoly(t, 5);
    case Ease::InOutQuint:
        return InOutPoly(t, 5);
    case Ease::InExpo:
        return std::exp2(10 * t - 10);
    case Ease::OutExpo:
        return 1 - std::exp2(-10 * t);
    case Ease::InOutExpo:
        return t < 0.5f ? std::exp2(20 * t - 10) / 2 : (2 - std::exp2(-20 * t + 10)) / 2;
    case Ease::InCirc:
        return 1 - std::sqrt(1 - t * t);
    case Ease::OutCirc:
        return std::sqrt(1 - (t - 1) * (t - 1));
    case Ease::InOutCirc:
        return t < 0.5f ? (1 - std::sqrt(1 - 4 * t * t)) / 2
                        : (std::sqrt(1 - (-2 * t + 2) * (-2 * t + 2)) + 1) / 2;
    case Ease::InElastic:
        return -std::exp2(10 * t - 10) * std::sin((t * 10 - 10.75f) * elastic);
    case Ease::OutElastic:
        return std::exp2(-10 * t) * std::sin((t * 10 - 0.75f) * elastic) + 1;
    case Ease::InOutElastic:
        return t < 0.5f ? -(std::exp2(20 * t - 10) * std::sin((20 * t - 11.125f) * elasticInOut)) / 2
                        : std::exp2(-20 * t + 10) * std::sin((20 * t - 11.125f) * elasticInOut) / 2 + 1;
    case Ease::InBack:
        return (back + 1) * t * t * t - back * t * t;
    case Ease::OutBack: {
        const float u = t - 1;
        return 1 + (back + 1) * u * u * u + back * u * u;
    }
    case Ease::InOutBack: {
        const float u = 2 * t;
        return t < 0.5f ? u * u * ((backInOut + 1) * u - backInOut) / 2
                        : ((u - 2) * (u - 2) * ((backInOut + 1) * (u - 2) + backInOut) + 2) / 2;
    }
    case Ease::InBounce:
        return 1 - OutBounce(1 - t);
    case Ease::OutBounce:
        return OutBounce(t);
    case Ease::InOutBounce:
        return t < 0.5f ? (1 - OutBounce(1 - 2 * t)) / 2 : (1 + OutBounce(2 * t - 1)) / 2;
    case Ease::Flash:
        return Flash(t);
    case Ease::InFlash:
        // The peaks at t = 0.2, 0.6 and 1 reach 0.2, 0.6 and 1.
        return t * Flash(t);
    case Ease::OutFlash:
        return 1 - (1 - t) * (1 - Flash(t));
    case Ease::InOutFlash:
        return t < 0.5f ? 2 * t * Flash(2 * t) / 2 : 0.5f + (1 - (2 - 2 * t) * (1 - Flash(2 * t - 1))) / 2;
    }
    return t;
}

// With vibrato 3 there are four segments, and the extremes at t = 0.25, 0.5 and 0.75 are 1, -2/3 *
// elasticity and 1/3.
float PunchCurve(float t, int vibrato, float elasticity) {
    if (!(t > 0) || t >= 1) return 0;
    // Segments between extremes: out to the full punch, then `vibrato - 1` swings that alternate
    // sides and shrink linearly, then back to rest.
    const int segments = (vibrato < 1 ? 1 : vibrato) + 1;
    const float e = elasticity < 0 ? 0 : (elasticity > 1 ? 1 : elasticity);
    auto extreme = [&](int k) -> float {
        if (k <= 0 || k >= segments) return 0;
        const float amplitude = static_cast<float>(segments - k) / static_cast<float>(segments - 1);
        return (k % 2 == 1) ? amplitude : -e * amplitude;
    };
    const float scaled = t * static_cast<float>(segments);
    int k = static_cast<int>(scaled);
    // For t just below 1 the product can round up to `segments`, which would start a segment past
    // the end.
    if (k >= segments) k = segments - 1;
    const float u = scaled - static_cast<float>(k);
    const float from = extreme(k);
    const float to = extreme(k + 1);
    // The cosine is flat at both ends of a segment, so neighbouring swings join without a kink.
    return from + (to - from) * (1 - std::cos(kPi * u)) / 2;
}

} // namespace platform
