// List utilities over any random-access list (std::vector, std::array, std::deque, ...).
// Each takes the list by reference or, where a missing list is allowed, by pointer (null = missing).
//
//   Shuffle(list)          in place, every order equally likely
//   GetRandom(list)        a uniformly drawn element; T's default for a missing or empty list
//   IsNullOrEmpty(list)    true for a missing list or one with no element
//   ForEach(range, action) calls action once per element, in order
#pragma once

#include "platform/core/Random.h"

#include <cstddef>
#include <limits>
#include <utility>

namespace Extensions::ListExtensions {

// For i from 0 to count - 2, swaps element i with one drawn from [i, count). Lists of fewer than
// two elements are left as they are.
template <class List> void Shuffle(List& ts) {
    using std::swap;
    const size_t count = ts.size();
    if (count < 2) return;
    // The platform draws ints; a list beyond that size is shuffled over its first INT_MAX elements.
    const int n = count > static_cast<size_t>(std::numeric_limits<int>::max())
                      ? std::numeric_limits<int>::max()
                      : static_cast<int>(count);
    for (int i = 0; i < n - 1; ++i) {
        const int r = platform::Random::Range(i, n);
        if (r != i) swap(ts[static_cast<size_t>(i)], ts[static_cast<size_t>(r)]);
    }
}
template <class List> void Shuffle(List* ts) {
    if (ts) Shuffle(*ts);
}

template <class List> bool IsNullOrEmpty(const List* ts) {
    return ts == nullptr || ts->size() == 0;
}
template <class List> bool IsNullOrEmpty(const List& ts) {
    return ts.size() == 0;
}

template <class List> typename List::value_type GetRandom(const List& ts) {
    if (ts.size() == 0) return typename List::value_type{};
    const size_t count = ts.size();
    const int n = count > static_cast<size_t>(std::numeric_limits<int>::max())
                      ? std::numeric_limits<int>::max()
                      : static_cast<int>(count);
    return ts[static_cast<size_t>(platform::Random::Range(0, n))];
}
template <class List> typename List::value_type GetRandom(const List* ts) {
    return ts ? GetRandom(*ts) : typename List::value_type{};
}

// An exception thrown by action ends the loop and reaches the caller.
template <class Range, class Action> void ForEach(Range&& array, Action&& action) {
    for (auto&& element : array)
        action(element);
}

} // namespace Extensions::ListExtensions
