/*
 * One process-wide log sits in the platform's haptic backend slot: a request is stored first, then
 * passed to the backend found at installation.
 */
#include "Project/Scripts/Managers/HapticLog.h"

namespace Project::Scripts::Managers {

namespace {
HapticLog& Instance() {
    static HapticLog log;
    return log;
}
} // namespace

void HapticLog::Install() {
    HapticLog& log = Instance();
    log.played_.reserve(kHistory);
    platform::HapticBackend* current = platform::Haptics::Backend();
    // A second installation stops here; otherwise the log would become its own next_ and Play
    // would recurse without end.
    if (current == &log) return;
    log.next_ = current;
    platform::Haptics::SetBackend(&log);
}

const std::vector<platform::HapticType>& HapticLog::Played() {
    return Instance().played_;
}
void HapticLog::Clear() {
    Instance().played_.clear();
}

void HapticLog::Play(platform::HapticType type) {
    if (played_.size() == kHistory) played_.erase(played_.begin());
    played_.push_back(type);
    if (next_) next_->Play(type);
}

} // namespace Project::Scripts::Managers
