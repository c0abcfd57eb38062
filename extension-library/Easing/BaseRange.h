// BaseRange<T>: a value range with a lower and an upper bound that interpolates, draws random
// values, clamps and tests membership. IntRange, FloatRange, Vector2Range and Vector3Range are
// the kinds. No order of the bounds is enforced: min may exceed max.
#pragma once

namespace Extensions {

template <class T> class BaseRange {
public:
    BaseRange() = default;
    BaseRange(T minValue, T maxValue) : min(minValue), max(maxValue) {}
    virtual ~BaseRange() = default;

    T min{};
    T max{};

    // min + clamp01(time) * (max - min); a NaN time counts as 0.
    virtual T Get(float time) const = 0;
    // A random value from the range (see each kind for which ends are included).
    virtual T Get() const = 0;
    // min below min, max above max, else val (per component for vectors).
    virtual T Clamp(T val) const = 0;
    // Clamps in place; nothing for a null pointer.
    virtual void Clamp(T* val) const = 0;
    // min < val < max (every component).
    virtual bool IsInRangeExclusive(T val) const = 0;
    // min <= val <= max (every component).
    virtual bool IsInRangeInclusive(T val) const = 0;
};

} // namespace Extensions
