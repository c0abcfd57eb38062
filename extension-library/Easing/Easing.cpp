/*
 * Maps a progress value to an eased one with a closed formula per curve, picked by a switch. The
 * timed overload first advances the caller's currentTime and then uses the same switch, so the
 * only state lives with the caller. Most InOut curves squeeze the In shape into the first half and
 * the Out shape into the second, meeting at 0.5.
 */
#include "extension-library/Easing/Easing.h"

#include "extension-library/Easing/FloatMath.h"

#include <cmath>

namespace Extensions {
namespace {

float Pow2(float x) {
    return std::pow(2.0f, x);
}
// Thirteen quarter turns: the sine of this is 1, which lets the elastic curves end exactly on
// their target, apart from rounding.
constexpr float kElasticFrequency = 13 * Easing::HALF_PI; // 20.420353

} // namespace

float Easing::Interpolate(float p, EaseType easeType) {
    switch (easeType) {
    case EaseType::Linear:
        return Linear(p);
    case EaseType::QuadraticEaseIn:
        return QuadraticEaseIn(p);
    case EaseType::QuadraticEaseOut:
        return QuadraticEaseOut(p);
    case EaseType::QuadraticEaseInOut:
        return QuadraticEaseInOut(p);
    case EaseType::CubicEaseIn:
        return CubicEaseIn(p);
    case EaseType::CubicEaseOut:
        return CubicEaseOut(p);
    case EaseType::CubicEaseInOut:
        return CubicEaseInOut(p);
    case EaseType::QuarticEaseIn:
        return QuarticEaseIn(p);
    case EaseType::QuarticEaseOut:
        return QuarticEaseOut(p);
    case EaseType::QuarticEaseInOut:
        return QuarticEaseInOut(p);
    case EaseType::QuinticEaseIn:
        return QuinticEaseIn(p);
    case EaseType::QuinticEaseOut:
        return QuinticEaseOut(p);
    case EaseType::QuinticEaseInOut:
        return QuinticEaseInOut(p);
    case EaseType::SineEaseIn:
        return SineEaseIn(p);
    case EaseType::SineEaseOut:
        return SineEaseOut(p);
    case EaseType::SineEaseInOut:
        return SineEaseInOut(p);
    case EaseType::CircularEaseIn:
        return CircularEaseIn(p);
    case EaseType::CircularEaseOut:
        return CircularEaseOut(p);
    case EaseType::CircularEaseInOut:
        return CircularEaseInOut(p);
    case EaseType::ExponentialEaseIn:
        return ExponentialEaseIn(p);
    case EaseType::ExponentialEaseOut:
        return ExponentialEaseOut(p);
    case EaseType::ExponentialEaseInOut:
        return ExponentialEaseInOut(p);
    case EaseType::ElasticEaseIn:
        return ElasticEaseIn(p);
    case EaseType::ElasticEaseOut:
        return ElasticEaseOut(p);
    case EaseType::ElasticEaseInOut:
        return ElasticEaseInOut(p);
    case EaseType::BackEaseIn:
        return BackEaseIn(p);
    case EaseType::BackEaseOut:
        return BackEaseOut(p);
    case EaseType::BackEaseInOut:
        return BackEaseInOut(p);
    case EaseType::BounceEaseIn:
        return BounceEaseIn(p);
    case EaseType::BounceEaseOut:
        return BounceEaseOut(p);
    case EaseType::BounceEaseInOut:
        return BounceEaseInOut(p);
    }
    return p; // a value outside the enumeration
}

float Easing::Interpolate(float& currentTime, float duration, float deltaTime, bool reverse,
                          EaseType easeType) {
    if (std::isnan(deltaTime)) {
        // No step to take: the time stays.
    } else if (!(duration > 0)) {
        // No time to run through (also a NaN duration): the run is over at once, at its end.
        const bool backward = reverse ? deltaTime > 0 : deltaTime < 0;
        currentTime = backward ? 0.0f : 1.0f;
    } else {
        // Duration 2, delta 0.5 and reverse give a step of -0.25, taking a currentTime of 0.6 to
        // 0.35.
        float step = deltaTime / duration;
        if (reverse) step = -step;
        const float from = std::isnan(currentTime) ? 0.0f : currentTime;
        // The step can still be NaN here, for instance with an infinite delta over an infinite
        // duration.
        if (!std::isnan(step)) currentTime = Clamp01(from + step);
    }
    return Interpolate(currentTime, easeType);
}

float Easing::Linear(float p) {
    return p;
}

float Easing::QuadraticEaseIn(float p) {
    return p * p;
}
float Easing::QuadraticEaseOut(float p) {
    // Equals 1 - (1 - p)^2; 0.5 gives 0.75.
    return -(p * (p - 2));
}
float Easing::QuadraticEaseInOut(float p) {
    // Both parabolas give 0.5 at p = 0.5, so the curve has no jump there.
    return p < 0.5f ? 2 * p * p : (-2 * p * p) + (4 * p) - 1;
}

float Easing::CubicEaseIn(float p) {
    return p * p * p;
}
float Easing::CubicEaseOut(float p) {
    const float f = p - 1;
    // f runs from -1 to 0 and its cube stays negative, so adding 1 climbs from 0 to 1; p = 0.5
    // gives 0.875.
    return f * f * f + 1;
}
float Easing::CubicEaseInOut(float p) {
    if (p < 0.5f) return 4 * p * p * p;
    // Maps the second half to -1..0; at p = 0.5 the result is 0.5 * -1 + 1 = 0.5, where the first
    // half ends.
    const float f = 2 * p - 2;
    return 0.5f * f * f * f + 1;
}

float Easing::QuarticEaseIn(float p) {
    return p * p * p * p;
}
float Easing::QuarticEaseOut(float p) {
    const float f = p - 1;
    // An even power would lose the sign of f, so the last factor is 1 - p, which is -f; p = 0.5
    // gives 0.9375.
    return f * f * f * (1 - p) + 1;
}
float Easing::QuarticEaseInOut(float p) {
    if (p < 0.5f) return 8 * p * p * p * p;
    const float f = p - 1;
    return -8 * f * f * f * f + 1;
}

float Easing::QuinticEaseIn(float p) {
    return p * p * p * p * p;
}
float Easing::QuinticEaseOut(float p) {
    const float f = p - 1;
    return f * f * f * f * f + 1;
}
float Easing::QuinticEaseInOut(float p) {
    if (p < 0.5f) return 16 * p * p * p * p * p;
    const float f = 2 * p - 2;
    return 0.5f * f * f * f * f * f + 1;
}

float Easing::SineEaseIn(float p) {
    // The quarter wave from -1 up to 0, raised by 1.
    return std::sin((p - 1) * HALF_PI) + 1;
}
float Easing::SineEaseOut(float p) {
    return std::sin(p * HALF_PI);
}
float Easing::SineEaseInOut(float p) {
    return 0.5f * (1 - std::cos(p * PI));
}

float Easing::CircularEaseIn(float p) {
    // A quarter circle: 0.6 gives 1 - 0.8 = 0.2. Beyond |p| = 1 the root's argument is negative
    // and the result is NaN.
    return 1 - std::sqrt(1 - p * p);
}
float Easing::CircularEaseOut(float p) {
    return std::sqrt((2 - p) * p);
}
float Easing::CircularEaseInOut(float p) {
    if (p < 0.5f) return 0.5f * (1 - std::sqrt(1 - 4 * (p * p)));
    // The root's argument goes from 0 at p = 0.5 to 1 at p = 1; p = 0.7 gives 0.5 * (0.8 + 1) =
    // 0.9.
    return 0.5f * (std::sqrt(-((2 * p) - 3) * ((2 * p) - 1)) + 1);
}

float Easing::ExponentialEaseIn(float p) {
    // The power alone would give 2^-10, about 0.001, at p = 0 instead of 0.
    return p == 0.0f ? p : Pow2(10 * (p - 1));
}
float Easing::ExponentialEaseOut(float p) {
    // Without the special case p = 1 would end at 1 - 2^-10, about 0.999.
    return Approximately(p, 1.0f) ? p : 1 - Pow2(-10 * p);
}
float Easing::ExponentialEaseInOut(float p) {
    if (Approximately(p, 0.0f) || Approximately(p, 1.0f)) return p;
    if (p < 0.5f) return 0.5f * Pow2((20 * p) - 10);
    return -0.5f * Pow2((-20 * p) + 10) + 1;
}

float Easing::ElasticEaseIn(float p) {
    // The power grows from 2^-10 to 1 and scales the sine, so the swings widen towards the end and
    // go below 0 on the way.
    return std::sin(kElasticFrequency * p) * Pow2(10 * (p - 1));
}
float Easing::ElasticEaseOut(float p) {
    // At p = 0 the sine is -1 and the power 1, which gives 0; the swings then fade around 1 and
    // overshoot it.
    return std::sin(-kElasticFrequency * (p + 1)) * Pow2(-10 * p) + 1;
}
float Easing::ElasticEaseInOut(float p) {
    if (p < 0.5f) return 0.5f * std::sin(kElasticFrequency * (2 * p)) * Pow2(10 * ((2 * p) - 1));
    // 2p - 1 restarts the Out shape at 0 for the second half; at p = 0.5 this is 0.5 * (-1 + 2) =
    // 0.5.
    return 0.5f * (std::sin(-kElasticFrequency * ((2 * p - 1) + 1)) * Pow2(-10 * (2 * p - 1)) + 2);
}

float Easing::BackEaseIn(float p) {
    // The sine term pulls the curve below 0 first: p = 0.5 gives 0.125 - 0.5 = -0.375.
    return p * p * p - p * std::sin(p * PI);
}
float Easing::BackEaseOut(float p) {
    const float f = 1 - p;
    // BackEaseIn mirrored, so it overshoots 1: p = 0.5 gives 1.375.
    return 1 - (f * f * f - f * std::sin(f * PI));
}
float Easing::BackEaseInOut(float p) {
    if (p < 0.5f) {
        const float f = 2 * p;
        return 0.5f * (f * f * f - f * std::sin(f * PI));
    }
    // f falls from 1 to 0 over the second half; p = 0.75 gives f = 0.5 and a result of 1.1875.
    const float f = 1 - (2 * p - 1);
    return 0.5f * (1 - (f * f * f - f * std::sin(f * PI))) + 0.5f;
}

float Easing::BounceEaseIn(float p) {
    // BounceEaseOut turned round in both time and value, so the small bounces come first.
    return 1 - BounceEaseOut(1 - p);
}
float Easing::BounceEaseOut(float p) {
    // Four parabolas that meet at the value 1, at p = 4/11, 8/11 and 9/10. Changing a coefficient
    // or a limit alone would make the curve jump there.
    if (p < 4 / 11.0f) return (121 * p * p) / 16.0f;
    if (p < 8 / 11.0f) return (363 / 40.0f * p * p) - (99 / 10.0f * p) + 17 / 5.0f;
    if (p < 9 / 10.0f) return (4356 / 361.0f * p * p) - (35442 / 1805.0f * p) + 16061 / 1805.0f;
    return (54 / 5.0f * p * p) - (513 / 25.0f * p) + 268 / 25.0f;
}
float Easing::BounceEaseInOut(float p) {
    if (p < 0.5f) return 0.5f * BounceEaseIn(p * 2);
    return 0.5f * BounceEaseOut(p * 2 - 1) + 0.5f;
}

} // namespace Extensions
