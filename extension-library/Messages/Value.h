// Value<T>: an observable value with a current and a previous value, an optional filter, and
// change listeners that hear about real changes only.
//
//   Set(v)                 stores (through the filter) and notifies when the value changed
//   SetAndForceUpdate(v)   stores and always notifies
//   SetAndDontUpdate(v)    stores and never notifies
//   Is(v)                  whether the current value equals v (never for a null current value)
//
// Every set moves the current value into the previous one. Change is judged by T's operator==,
// asked of the previous value; floating-point NaN counts as equal to NaN, so a value stuck at NaN
// is not reported again and again. For a type that can hold null (Nullable.h: pointers, optionals,
// shared pointers, platform::Ref) a null value equals only another null and is never compared:
// null to null is no change, null to a value always is.
#pragma once

#include "extension-library/Messages/ListenerList.h"
#include "extension-library/Messages/Nullable.h"

#include <concepts>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

template <class T> class Value {
public:
    // Maps (previous value, incoming value) to the value to store instead of the incoming one.
    using Filter = std::function<T(const T& previousValue, const T& newValue)>;
    using Listener = typename Extensions::ListenerList<T>::Listener;

    // Current and previous value are T's default.
    Value() : currentValue(), previousValue() {}
    // Current and previous value are both `initialValue`.
    explicit Value(T initialValue) : currentValue(initialValue), previousValue(std::move(initialValue)) {}

    void AddChangeListener(Listener callback) { set.Add(std::move(callback)); }
    void RemoveChangeListener(const Listener& callback) { set.Remove(callback); }
    // Replaces the filter; an empty one (nullptr) clears it.
    void SetFilter(Filter newFilter) {
        filter = newFilter ? std::make_shared<const Filter>(std::move(newFilter)) : nullptr;
    }

    const T& Get() const { return currentValue; }
    const T& CurrentValue() const { return currentValue; }
    const T& GetPreviousValue() const { return previousValue; }
    const T& PreviousValue() const { return previousValue; }

    void Set(T value) {
        Store(std::move(value));
        if (set.Empty()) return;
        const bool previousNull = IsNull(previousValue);
        if (previousNull && IsNull(currentValue)) return;
        if (!previousNull && Equal(previousValue, currentValue)) return;
        Notify();
    }

    void SetAndForceUpdate(T value) {
        Store(std::move(value));
        if (!set.Empty()) Notify();
    }

    void SetAndDontUpdate(T value) { Store(std::move(value)); }

    // False for a null current value, also when `value` is null.
    bool Is(const T& value) const { return !IsNull(currentValue) && Equal(currentValue, value); }

private:
    static bool IsNull(const T& v) { return Extensions::Nullable<T>::IsNull(v); }

    static bool Equal(const T& a, const T& b) {
        static_assert(std::equality_comparable<T>, "Value<T> tells changes with T's operator==");
        if constexpr (std::is_floating_point_v<T>)
            return a == b || (a != a && b != b);
        else
            return a == b;
    }

    void Store(T value) {
        previousValue = std::move(currentValue);
        currentValue = std::move(value);
        // Held by a local handle: a filter that replaces the filter must not destroy itself mid-call.
        if (const std::shared_ptr<const Filter> f = filter) currentValue = (*f)(previousValue, currentValue);
    }

    void Notify() const {
        // Listeners get a copy: one that sets this value again must not change what the others hear.
        const T sent = currentValue;
        set.Invoke(sent);
    }

    Extensions::ListenerList<T> set;
    std::shared_ptr<const Filter> filter;
    T currentValue;
    T previousValue;
};
