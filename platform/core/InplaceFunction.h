// InplaceFunction: a copyable callable stored inside the object, never on the heap.
// Captures larger than the capacity fail to compile, which keeps hot paths allocation free.
#pragma once

#include <cstddef>
#include <new>
#include <type_traits>
#include <utility>

namespace platform {

template <class Signature, size_t Capacity = 48> class InplaceFunction;

template <class R, class... Args, size_t Capacity> class InplaceFunction<R(Args...), Capacity> {
public:
    InplaceFunction() = default;
    InplaceFunction(std::nullptr_t) {}

    template <class F, class D = std::decay_t<F>>
        requires(!std::is_same_v<D, InplaceFunction> && std::is_invocable_r_v<R, D&, Args...>)
    InplaceFunction(F&& f) {
        static_assert(sizeof(D) <= Capacity, "capture too large for InplaceFunction");
        static_assert(alignof(D) <= alignof(std::max_align_t));
        ::new (static_cast<void*>(storage_)) D(std::forward<F>(f));
        invoke_ = [](void* s, Args... args) -> R { return (*static_cast<D*>(s))(std::forward<Args>(args)...); };
        manage_ = [](void* dst, const void* src) {
            if (src)
                ::new (dst) D(*static_cast<const D*>(src));
            else
                static_cast<D*>(dst)->~D();
        };
    }

    InplaceFunction(const InplaceFunction& other) { CopyFrom(other); }
    InplaceFunction& operator=(const InplaceFunction& other) {
        if (this != &other) {
            Reset();
            CopyFrom(other);
        }
        return *this;
    }
    ~InplaceFunction() { Reset(); }

    explicit operator bool() const { return invoke_ != nullptr; }
    R operator()(Args... args) const { return invoke_(const_cast<unsigned char*>(storage_), std::forward<Args>(args)...); }

    void Reset() {
        if (manage_) manage_(storage_, nullptr);
        invoke_ = nullptr;
        manage_ = nullptr;
    }

private:
    void CopyFrom(const InplaceFunction& other) {
        if (!other.invoke_) return;
        other.manage_(storage_, other.storage_);
        invoke_ = other.invoke_;
        manage_ = other.manage_;
    }

    alignas(std::max_align_t) unsigned char storage_[Capacity] = {};
    R (*invoke_)(void*, Args...) = nullptr;
    void (*manage_)(void* dst, const void* src) = nullptr;
};

using Callback = InplaceFunction<void()>;

} // namespace platform
