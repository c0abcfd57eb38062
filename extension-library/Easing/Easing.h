// Easing: the 31 standard easing curves, chosen by Easing::EaseType, and a timed interpolation.
//
//   Interpolate(p, easeType)                                  the curve at p
//   Interpolate(currentTime, duration, deltaTime, reverse, easeType)
//                                                             advances currentTime, eases it
//   Linear ... BounceEaseInOut                                one function per curve
//
// All arithmetic is single precision. No curve clamps its input; on [0, 1] every curve runs
// from 0 to 1 (within float rounding).
#pragma once

namespace Extensions {

class Easing {
public:
    enum class EaseType : int {
        Linear = 0,
        QuadraticEaseIn = 1,
        QuadraticEaseOut = 2,
        QuadraticEaseInOut = 3,
        CubicEaseIn = 4,
        CubicEaseOut = 5,
        CubicEaseInOut = 6,
        QuarticEaseIn = 7,
        QuarticEaseOut = 8,
        QuarticEaseInOut = 9,
        QuinticEaseIn = 10,
        QuinticEaseOut = 11,
        QuinticEaseInOut = 12,
        SineEaseIn = 13,
        SineEaseOut = 14,
        SineEaseInOut = 15,
        CircularEaseIn = 16,
        CircularEaseOut = 17,
        CircularEaseInOut = 18,
        ExponentialEaseIn = 19,
        ExponentialEaseOut = 20,
        ExponentialEaseInOut = 21,
        ElasticEaseIn = 22,
        ElasticEaseOut = 23,
        ElasticEaseInOut = 24,
        BackEaseIn = 25,
        BackEaseOut = 26,
        BackEaseInOut = 27,
        BounceEaseIn = 28,
        BounceEaseOut = 29,
        BounceEaseInOut = 30,
    };

    static constexpr float PI = 3.1415927f;
    static constexpr float HALF_PI = 1.5707964f;

    // The curve of `easeType` at p; Linear and values outside 1..30 return p itself.
    static float Interpolate(float p, EaseType easeType);

    // Moves currentTime by deltaTime / duration (backwards when reverse), clamped to [0, 1] and
    // written back, and returns the curve at it. A duration that is not positive jumps to the end
    // of the run (1 forward, 0 backward); a NaN step leaves currentTime where it was, and a NaN
    // currentTime counts as 0.
    static float Interpolate(float& currentTime, float duration, float deltaTime, bool reverse = false,
                             EaseType easeType = EaseType::Linear);

    static float Linear(float p);
    static float QuadraticEaseIn(float p);
    static float QuadraticEaseOut(float p);
    static float QuadraticEaseInOut(float p);
    static float CubicEaseIn(float p);
    static float CubicEaseOut(float p);
    static float CubicEaseInOut(float p);
    static float QuarticEaseIn(float p);
    static float QuarticEaseOut(float p);
    static float QuarticEaseInOut(float p);
    static float QuinticEaseIn(float p);
    static float QuinticEaseOut(float p);
    static float QuinticEaseInOut(float p);
    static float SineEaseIn(float p);
    static float SineEaseOut(float p);
    static float SineEaseInOut(float p);
    static float CircularEaseIn(float p);
    static float CircularEaseOut(float p);
    static float CircularEaseInOut(float p);
    // p itself at exactly 0.
    static float ExponentialEaseIn(float p);
    // p itself when p is approximately 1 (within about 1e-6).
    static float ExponentialEaseOut(float p);
    // p itself when p is approximately 0 or 1.
    static float ExponentialEaseInOut(float p);
    static float ElasticEaseIn(float p);
    static float ElasticEaseOut(float p);
    static float ElasticEaseInOut(float p);
    static float BackEaseIn(float p);
    static float BackEaseOut(float p);
    static float BackEaseInOut(float p);
    static float BounceEaseIn(float p);
    static float BounceEaseOut(float p);
    static float BounceEaseInOut(float p);
};

} // namespace Extensions
