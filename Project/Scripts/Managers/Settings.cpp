#include "Project/Scripts/Managers/Settings.h"

#include "Project/Scripts/Managers/SaveKeys.h"

namespace Project::Scripts::Managers::Settings {

namespace {

struct Kept {
    bool reducedMotion = false;
    bool colourSafeKeys = false;
    bool batterySaver = false;
    bool reducedMotionDefault = false;
};

Kept& State() {
    static Kept kept;
    return kept;
}

} // namespace

void Load() {
    Kept& kept = State();
    kept.reducedMotion = SaveKeys::Get(SaveKeys::kReducedMotion, kept.reducedMotionDefault);
    kept.colourSafeKeys = SaveKeys::Get(SaveKeys::kColourSafeKeys);
    kept.batterySaver = SaveKeys::Get(SaveKeys::kBatterySaver);
}

bool ReducedMotion() {
    return State().reducedMotion;
}
void SetReducedMotion(bool on) {
    State().reducedMotion = on;
    SaveKeys::Set(SaveKeys::kReducedMotion, on);
}

bool ColourSafeKeys() {
    return State().colourSafeKeys;
}
void SetColourSafeKeys(bool on) {
    State().colourSafeKeys = on;
    SaveKeys::Set(SaveKeys::kColourSafeKeys, on);
}

bool BatterySaver() {
    return State().batterySaver;
}
void SetBatterySaver(bool on) {
    State().batterySaver = on;
    SaveKeys::Set(SaveKeys::kBatterySaver, on);
}

int FrameRate() {
    return State().batterySaver ? kBatterySaverFrameRate : kFrameRate;
}

void SetReducedMotionDefault(bool on) {
    State().reducedMotionDefault = on;
}
bool ReducedMotionDefault() {
    return State().reducedMotionDefault;
}

} // namespace Project::Scripts::Managers::Settings
