// A runtime with a template object under an inactive parent, as a scene keeps its templates.
#pragma once

#include "extension-library/Pooling/PoolingManager.h"

#include "platform/core/Log.h"
#include "platform/core/Runtime.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

namespace pooling_test {

// Counts how often instances woke up; the template itself must never wake through a pool.
struct Probe : platform::Behaviour<Probe> {
    static inline int awakened = 0;
    void Awake() override { ++awakened; }
};

// Notes each raised event with the frame it came in.
struct EventJournal {
    struct Entry {
        std::string what;
        const Extensions::PoolableObject* object;
        int frame;
        double time;
    };
    std::vector<Entry> entries;

    void Watch(const Extensions::PoolableHandle& obj) {
        watched.push_back({this, obj.get()});
        Watcher& w = watched.back();
        obj->OnUseEvent.Add({w, &Watcher::Used});
        obj->OnReleasedEvent.Add({w, &Watcher::Released});
    }
    size_t Count(const std::string& what, const Extensions::PoolableHandle& obj) const {
        size_t n = 0;
        for (const Entry& e : entries)
            n += e.what == what && e.object == obj.get();
        return n;
    }

private:
    struct Watcher {
        EventJournal* journal;
        const Extensions::PoolableObject* object;
        void Used() { journal->Note("use", object); }
        void Released() { journal->Note("released", object); }
    };
    void Note(const char* what, const Extensions::PoolableObject* object) {
        entries.push_back({what, object, platform::Time::frameCount, platform::Time::time});
    }
    std::deque<Watcher> watched;
};

class PoolingTest : public ::testing::Test {
protected:
    PoolingTest() {
        Probe::awakened = 0;
        templates.SetActive(false);
        prefab.transform().SetParent(&templates.transform(), false);
        prefab.AddComponent<Probe>();
    }
    Extensions::PoolingManager& Manager() { return *Extensions::PoolingManager::Instance(); }

    platform::Runtime runtime;
    platform::ScopedLogCapture log;
    platform::GameObject& templates = platform::GameObject::Create("Templates");
    platform::GameObject& prefab = platform::GameObject::Create("Key");
};

} // namespace pooling_test
