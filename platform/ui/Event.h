// Event<Args...>: a multicast event with two kinds of listeners, as interface controls need them.
// Scene listeners are wired by the scene builder (the designer's bindings); run-time listeners
// are added by code. RemoveAllListeners removes only the run-time ones.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace platform {

template <class... Args> class Event {
public:
    using Listener = std::function<void(Args...)>;
    using ListenerId = uint64_t;

    // A binding made by the scene; survives RemoveAllListeners.
    ListenerId AddSceneListener(Listener listener) { return Add(std::move(listener), true); }
    ListenerId AddListener(Listener listener) { return Add(std::move(listener), false); }
    void RemoveListener(ListenerId id) { std::erase_if(entries_, [&](const Entry& e) { return e.id == id; }); }
    void RemoveAllListeners() { std::erase_if(entries_, [](const Entry& e) { return !e.scene; }); }
    size_t ListenerCount() const { return entries_.size(); }
    size_t RuntimeListenerCount() const {
        size_t n = 0;
        for (const Entry& e : entries_) n += e.scene ? 0 : 1;
        return n;
    }

    // Calls every listener in the order added; listeners added or removed meanwhile take effect next time.
    void Invoke(Args... args) const {
        const std::vector<Entry> snapshot = entries_;
        for (const Entry& e : snapshot) e.listener(args...);
    }

private:
    struct Entry {
        ListenerId id;
        Listener listener;
        bool scene;
    };
    ListenerId Add(Listener listener, bool scene) {
        entries_.push_back({nextId_, std::move(listener), scene});
        return nextId_++;
    }
    std::vector<Entry> entries_;
    ListenerId nextId_ = 1;
};

} // namespace platform
