// ListenerList: the listener list behind messages and observable values.
//
//   Add(listener)      appends
//   Remove(listener)   takes out the last entry equal to `listener`; nothing when there is none
//   Invoke(args...)    calls every entry in order with the same arguments
//
// An invocation works on the list as it was when it began: listeners that add or remove entries
// (themselves included) change the next invocation, never the running one. The entries are shared
// and copied on change, so an invocation allocates nothing.
#pragma once

#include "extension-library/Messages/Delegate.h"

#include <cstddef>
#include <memory>
#include <vector>

namespace Extensions {

template <class... Args> class ListenerList {
public:
    using Listener = Delegate<void(const Args&...)>;

    void Add(Listener listener) {
        if (!listener) return; // an empty callable is no listener
        auto next = entries_ ? std::make_shared<std::vector<Listener>>(*entries_)
                             : std::make_shared<std::vector<Listener>>();
        next->push_back(std::move(listener));
        entries_ = std::move(next);
    }

    void Remove(const Listener& listener) {
        if (!entries_) return;
        for (size_t i = entries_->size(); i-- > 0;) {
            if (!((*entries_)[i] == listener)) continue;
            if (entries_->size() == 1) {
                entries_.reset(); // an empty list is the same as none
                return;
            }
            auto next = std::make_shared<std::vector<Listener>>(*entries_);
            next->erase(next->begin() + static_cast<std::ptrdiff_t>(i));
            entries_ = std::move(next);
            return;
        }
    }

    void Clear() { entries_.reset(); }
    bool Empty() const { return entries_ == nullptr; }
    size_t Count() const { return entries_ ? entries_->size() : 0; }

    void Invoke(const Args&... args) const {
        const std::shared_ptr<const std::vector<Listener>> snapshot = entries_;
        if (!snapshot) return;
        for (const Listener& listener : *snapshot)
            listener(args...);
    }

private:
    std::shared_ptr<const std::vector<Listener>> entries_;
};

} // namespace Extensions
