#include "bench/TimedPrefsStore.h"

#include <algorithm>

namespace bench {

namespace {
bool RingKey(std::string_view key) {
    return key.starts_with("Circle");
}
} // namespace

template <class F> void TimedPrefsStore::Timed(bool ringCall, F&& call) {
    const Clock::time_point begin = Clock::now();
    call();
    const Clock::time_point end = Clock::now();
    const double seconds = std::chrono::duration<double>(end - begin).count();
    ++frame_.writes;
    frame_.storeSeconds += seconds;
    frame_.longestCall = std::max(frame_.longestCall, seconds);
    if (!ringCall) return;
    if (!frame_.touchedRings) frame_.ringFirst = begin;
    frame_.touchedRings = true;
    frame_.ringLast = end;
}

void TimedPrefsStore::Set(std::string_view key, const platform::PrefValue& value) {
    batchTouchedRings_ = batchTouchedRings_ || RingKey(key);
    Timed(RingKey(key), [&] { inner_->Set(key, value); });
}

void TimedPrefsStore::Delete(std::string_view key) {
    batchTouchedRings_ = batchTouchedRings_ || RingKey(key);
    Timed(RingKey(key), [&] { inner_->Delete(key); });
}

void TimedPrefsStore::DeleteAll() {
    Timed(false, [&] { inner_->DeleteAll(); });
}

void TimedPrefsStore::BeginBatch() {
    batchTouchedRings_ = false;
    inner_->BeginBatch();
}

void TimedPrefsStore::EndBatch() {
    Timed(batchTouchedRings_, [&] { inner_->EndBatch(); });
    batchTouchedRings_ = false;
}

} // namespace bench
