// HapticLog: records every haptic request that passes the global switch, then hands it on to the
// backend that was installed before it (rumble, browser vibration, or none). State dumps read it.
// Played() holds the last kHistory requests, oldest first: a long session neither grows it nor
// allocates per request.
#pragma once

#include "platform/haptics/Haptics.h"

#include <cstddef>
#include <vector>

namespace Project::Scripts::Managers {

class HapticLog : public platform::HapticBackend {
public:
    // Puts the log in front of the current backend; does nothing when it is already there.
    static void Install();
    static constexpr size_t kHistory = 256;
    static const std::vector<platform::HapticType>& Played();
    static void Clear();

    void Play(platform::HapticType type) override;

private:
    platform::HapticBackend* next_ = nullptr;
    std::vector<platform::HapticType> played_;
};

} // namespace Project::Scripts::Managers
