// Event<Args...>: a multicast event with two kinds of listeners, as interface controls need them.
// Scene listeners are wired by the scene builder (the designer's bindings); run-time listeners
// are added by code. RemoveAllListeners removes only the run-time ones.
//
// Listeners are called in the order they were added, each the same stored object every time (a
// listener may keep state). Listeners added during an Invoke are first called by the next one;
// listeners removed during an Invoke are not called by it any more.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>

namespace platform {

template <class... Args> class Event {
public:
    using Listener = std::function<void(Args...)>;
    using ListenerId = uint64_t;

    Event() = default;
    // A copy (an instantiated control) has the same listeners and is not invoking.
    Event(const Event& other) : entries_(other.entries_), nextId_(other.nextId_) { Compact(); }
    Event& operator=(const Event& other) {
        if (this != &other) {
            for (Entry& e : entries_)
                e.removed = true;
            for (const Entry& e : other.entries_)
                if (!e.removed) entries_.push_back(e);
            Compact();
            nextId_ = other.nextId_;
        }
        return *this;
    }

    // A binding made by the scene; survives RemoveAllListeners.
    ListenerId AddSceneListener(Listener listener) { return Add(std::move(listener), true); }
    ListenerId AddListener(Listener listener) { return Add(std::move(listener), false); }
    void RemoveListener(ListenerId id) {
        for (Entry& e : entries_)
            if (e.id == id) e.removed = true;
        Compact();
    }
    void RemoveAllListeners() {
        for (Entry& e : entries_)
            if (!e.scene) e.removed = true;
        Compact();
    }
    size_t ListenerCount() const {
        size_t n = 0;
        for (const Entry& e : entries_)
            n += e.removed ? 0 : 1;
        return n;
    }
    size_t RuntimeListenerCount() const {
        size_t n = 0;
        for (const Entry& e : entries_)
            n += e.removed || e.scene ? 0 : 1;
        return n;
    }

    void Invoke(Args... args) const {
        // Entries are only marked while invoking and new ones go to the end of a deque, so the
        // first `count` entries stay where they are, even when a listener changes the event.
        const size_t count = entries_.size();
        ++invoking_;
        for (size_t i = 0; i < count; ++i) {
            const Entry& e = entries_[i];
            if (!e.removed) e.listener(args...);
        }
        --invoking_;
        Compact();
    }

private:
    struct Entry {
        ListenerId id;
        Listener listener;
        bool scene;
        bool removed = false;
    };
    ListenerId Add(Listener listener, bool scene) {
        entries_.push_back({nextId_, std::move(listener), scene});
        return nextId_++;
    }
    // Drops removed entries once no Invoke is running.
    void Compact() const {
        if (invoking_ == 0) std::erase_if(entries_, [](const Entry& e) { return e.removed; });
    }

    mutable std::deque<Entry> entries_;
    mutable int invoking_ = 0;
    ListenerId nextId_ = 1;
};

} // namespace platform
