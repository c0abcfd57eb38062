#include "bench/TimedPrefsStore.h"

#include <algorithm>

namespace bench {

template <class F> void TimedPrefsStore::Timed(std::string_view key, F&& call) {
    const Clock::time_point begin = Clock::now();
    call();
    const Clock::time_point end = Clock::now();
    const double seconds = std::chrono::duration<double>(end - begin).count();
    ++frame_.writes;
    frame_.storeSeconds += seconds;
    frame_.longestCall = std::max(frame_.longestCall, seconds);
    if (key.starts_with("Circle")) {
        if (!frame_.touchedRings) frame_.ringFirst = begin;
        frame_.touchedRings = true;
        frame_.ringLast = end;
    }
}

void TimedPrefsStore::Set(std::string_view key, const platform::PrefValue& value) {
    Timed(key, [&] { inner_->Set(key, value); });
}

void TimedPrefsStore::Delete(std::string_view key) {
    Timed(key, [&] { inner_->Delete(key); });
}

void TimedPrefsStore::DeleteAll() {
    Timed("", [&] { inner_->DeleteAll(); });
}

} // namespace bench
