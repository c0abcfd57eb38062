// CallableList<R(Args...)>: an ordered list of comparable callables of one signature.
//
//   CallableList(callable)     a list of one entry; an empty callable makes an empty list
//   a + b                      the entries of a, then those of b (a combined list)
//   Add(callable)              appends; an empty callable adds nothing
//   Remove(callable)           takes out the last entry equal to it; nothing when there is none
//   Invoke(args...)            calls every entry in order; yields the result of the last one
//   AllApprove(args...)        calls entries in order until one returns false (bool lists only)
//
// The entries are shared and replaced whole on every change, so an invocation always runs over
// the list as it was when it began: entries that add, remove or replace entries (themselves
// included) change the next invocation, never the running one. Add and Remove swap the list in
// with an atomic compare-and-swap, retried until no other thread changed it in between. A build
// without threads (the browser's) has no atomic shared_ptr access and needs none: there the list
// is read and swapped plainly.
#pragma once

#include "extension-library/Messages/Delegate.h"

#include <atomic>
#include <cstddef>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

namespace Extensions {

template <class Signature> class CallableList;

template <class R, class... Args> class CallableList<R(Args...)> {
public:
    using Callable = Delegate<R(Args...)>;

    CallableList() = default;
    CallableList(std::nullptr_t) {}
    // One entry, from anything a Delegate accepts (function, lambda, object and member function).
    template <class F>
    requires(!std::is_same_v<std::decay_t<F>, CallableList> && std::is_constructible_v<Callable, F&&>)
        CallableList(F&& callable) {
        Callable one(std::forward<F>(callable));
        if (one) entries_ = std::make_shared<const Entries>(Entries{std::move(one)});
    }
    template <class C, class M>
    requires std::is_member_function_pointer_v<M> CallableList(C& object, M method)
        : CallableList(Callable(object, method)) {}

    CallableList(const CallableList& other) : entries_(other.Snapshot()) {}
    CallableList& operator=(const CallableList& other) {
        Store(other.Snapshot());
        return *this;
    }

    friend CallableList operator+(const CallableList& a, const CallableList& b) {
        const auto x = a.Snapshot();
        const auto y = b.Snapshot();
        if (!x) return b;
        if (!y) return a;
        Entries joined(*x);
        joined.insert(joined.end(), y->begin(), y->end());
        return CallableList(std::make_shared<const Entries>(std::move(joined)));
    }

    void Add(const Callable& callable) {
        if (!callable) return;
        Update([&](const Entries* old) -> Change {
            Entries next = old ? *old : Entries{};
            next.push_back(callable);
            return std::make_shared<const Entries>(std::move(next));
        });
    }

    void Remove(const Callable& callable) {
        Update([&](const Entries* old) -> Change {
            if (!old) return std::nullopt;
            for (size_t i = old->size(); i-- > 0;) {
                if (!((*old)[i] == callable)) continue;
                if (old->size() == 1) return Change(nullptr); // an empty list is the same as none
                Entries next(*old);
                next.erase(next.begin() + static_cast<std::ptrdiff_t>(i));
                return std::make_shared<const Entries>(std::move(next));
            }
            return std::nullopt;
        });
    }

    bool Empty() const { return Snapshot() == nullptr; }
    explicit operator bool() const { return !Empty(); }
    size_t Count() const {
        const auto s = Snapshot();
        return s ? s->size() : 0;
    }

    // Every entry in order with the same arguments; the last entry's result (a default value when empty).
    R Invoke(Args... args) const {
        const auto s = Snapshot();
        if constexpr (std::is_void_v<R>) {
            if (s)
                for (const Callable& c : *s)
                    c(args...);
        } else {
            R result{};
            if (s)
                for (const Callable& c : *s)
                    result = c(args...);
            return result;
        }
    }
    R operator()(Args... args) const { return Invoke(args...); }

    // True when every entry returns true; stops at the first false, so later entries are not called.
    bool AllApprove(Args... args) const requires std::is_same_v<R, bool> {
        const auto s = Snapshot();
        if (s)
            for (const Callable& c : *s)
                if (!c(args...)) return false;
        return true;
    }

private:
    using Entries = std::vector<Callable>;
    explicit CallableList(std::shared_ptr<const Entries> entries) : entries_(std::move(entries)) {}

#if defined(_LIBCPP_HAS_NO_THREADS)
    std::shared_ptr<const Entries> Snapshot() const {
        return entries_;
    }
    void Store(std::shared_ptr<const Entries> next) {
        entries_ = std::move(next);
    }
    bool CompareExchange(std::shared_ptr<const Entries>& expected,
                         const std::shared_ptr<const Entries>& next) {
        if (entries_ != expected) {
            expected = entries_;
            return false;
        }
        entries_ = next;
        return true;
    }
#else
    std::shared_ptr<const Entries> Snapshot() const {
        return std::atomic_load(&entries_);
    }
    void Store(std::shared_ptr<const Entries> next) {
        std::atomic_store(&entries_, std::move(next));
    }
    bool CompareExchange(std::shared_ptr<const Entries>& expected,
                         const std::shared_ptr<const Entries>& next) {
        return std::atomic_compare_exchange_weak(&entries_, &expected, next);
    }
#endif

    // The next list, or nothing when the list stays as it is.
    using Change = std::optional<std::shared_ptr<const Entries>>;

    // Compare-and-swap loop: `change` builds the next list from the current one (it may run again).
    template <class F> void Update(F&& change) {
        std::shared_ptr<const Entries> old = Snapshot();
        for (;;) {
            Change next = change(old.get());
            if (!next) return;
            if (CompareExchange(old, *next)) return;
        }
    }

    std::shared_ptr<const Entries> entries_;
};

} // namespace Extensions
