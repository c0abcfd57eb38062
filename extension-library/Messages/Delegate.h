// Delegate: a copyable, comparable callable stored inside the object (never on the heap).
//
//   Delegate<R(Args...)>     holds a function, an object with a member function, or a function object
//   operator==               tells whether two delegates call the same thing (what RemoveListener needs)
//
// Equality, by the kind of callable held:
//   function pointer                       the same function
//   (object, member function)              the same object and the same member function
//   function object with operator==        that operator
//   stateless function object (lambda [])  the same type
//   other lambdas                          the same type and the same captured values; allowed when the
//                                          captures compare by their bytes (pointers, integers, `this`)
// Anything else (a lambda capturing a string, say) fails to compile with a message saying why.
// Callables are called as const: a listener keeps no state of its own between calls.
#pragma once

#include <concepts>
#include <cstddef>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

namespace Extensions {

template <class Signature, size_t Capacity = 48> class Delegate;

template <class R, class... Args, size_t Capacity> class Delegate<R(Args...), Capacity> {
public:
    Delegate() = default;
    Delegate(std::nullptr_t) {}

    // Any callable that can be compared (see the header).
    template <class F, class D = std::decay_t<F>>
    requires(!std::is_same_v<D, Delegate> && std::is_invocable_r_v<R, const D&, Args...>) Delegate(F&& f) {
        static_assert(sizeof(D) <= Capacity, "callable too large for a Delegate");
        static_assert(alignof(D) <= alignof(std::max_align_t));
        static_assert(Comparable<D>, "a listener must be comparable so that it can be removed again: use a "
                                     "function, an object with a member function, a lambda capturing only "
                                     "pointers or integers, or a function object with operator==");
        ::new (static_cast<void*>(storage_)) D(std::forward<F>(f));
        ops_ = &OpsFor<D>::table;
    }

    // `method` called on `object`; equal to another delegate of the same object and member function.
    template <class C, class M>
    requires std::is_member_function_pointer_v<M> Delegate(C& object, M method)
        : Delegate(MemberCall<C, M>{&object, method}) {}

    Delegate(const Delegate& other) { CopyFrom(other); }
    Delegate& operator=(const Delegate& other) {
        if (this != &other) {
            Reset();
            CopyFrom(other);
        }
        return *this;
    }
    ~Delegate() { Reset(); }

    explicit operator bool() const { return ops_ != nullptr; }
    R operator()(Args... args) const { return ops_->invoke(storage_, std::forward<Args>(args)...); }

    bool operator==(const Delegate& other) const {
        if (ops_ != other.ops_) return false; // one table per callable type
        return ops_ == nullptr || ops_->equals(storage_, other.storage_);
    }

    void Reset() {
        if (ops_) ops_->destroy(storage_);
        ops_ = nullptr;
    }

private:
    template <class D>
    static constexpr bool Comparable =
        std::equality_comparable<D> || std::is_empty_v<D> || std::has_unique_object_representations_v<D>;

    template <class C, class M> struct MemberCall {
        C* object;
        M method;
        R operator()(Args... args) const { return (object->*method)(std::forward<Args>(args)...); }
        bool operator==(const MemberCall& other) const {
            return object == other.object && method == other.method;
        }
    };

    struct Ops {
        R (*invoke)(const void* self, Args... args);
        void (*copy)(void* dst, const void* src);
        void (*destroy)(void* self);
        bool (*equals)(const void* a, const void* b);
    };

    template <class D> struct OpsFor {
        static bool Equals(const void* a, const void* b) {
            const D& x = *static_cast<const D*>(a);
            const D& y = *static_cast<const D*>(b);
            if constexpr (std::equality_comparable<D>)
                return x == y;
            else if constexpr (std::is_empty_v<D>)
                return true;
            else
                return std::memcmp(&x, &y, sizeof(D)) == 0;
        }
        static constexpr Ops table{
            [](const void* self, Args... args) -> R {
                return (*static_cast<const D*>(self))(std::forward<Args>(args)...);
            },
            [](void* dst, const void* src) { ::new (dst) D(*static_cast<const D*>(src)); },
            [](void* self) { static_cast<D*>(self)->~D(); },
            &Equals,
        };
    };

    void CopyFrom(const Delegate& other) {
        if (!other.ops_) return;
        other.ops_->copy(storage_, other.storage_);
        ops_ = other.ops_;
    }

    alignas(std::max_align_t) unsigned char storage_[Capacity] = {};
    const Ops* ops_ = nullptr;
};

} // namespace Extensions
