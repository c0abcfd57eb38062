#include "platform/backends/sdl_haptics/SdlRumbleHaptics.h"
#include "platform/haptics/Haptics.h"

#include <gtest/gtest.h>
#include <set>

using namespace platform;

namespace {

class HapticsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Haptics::SetEnabled(true);
        Haptics::SetBackend(&recorder);
    }
    void TearDown() override {
        Haptics::SetBackend(nullptr);
        Haptics::SetEnabled(true);
    }
    HapticRecorder recorder;
};

constexpr HapticType kAll[] = {HapticType::Light,   HapticType::Medium,  HapticType::Selection,
                               HapticType::Warning, HapticType::Success, HapticType::Failure};

} // namespace

TEST_F(HapticsTest, RequestsReachTheBackendInOrder) {
    Haptics::Play(HapticType::Light);
    Haptics::Play(HapticType::Warning);
    EXPECT_EQ(recorder.played, (std::vector<HapticType>{HapticType::Light, HapticType::Warning}));
}

TEST_F(HapticsTest, SilentWithTheSwitchOff) {
    Haptics::SetEnabled(false);
    EXPECT_FALSE(Haptics::IsEnabled());
    for (HapticType t : kAll)
        Haptics::Play(t);
    EXPECT_TRUE(recorder.played.empty());
    // Turning it back on does not replay what was dropped.
    Haptics::SetEnabled(true);
    EXPECT_TRUE(recorder.played.empty());
    Haptics::Play(HapticType::Success);
    EXPECT_EQ(recorder.played.size(), 1u);
}

TEST_F(HapticsTest, NoBackendIsHarmless) {
    Haptics::SetBackend(nullptr);
    Haptics::Play(HapticType::Medium);
    EXPECT_TRUE(recorder.played.empty());
}

TEST_F(HapticsTest, RecorderPassesRequestsOn) {
    HapticRecorder device;
    HapticRecorder dump(&device);
    Haptics::SetBackend(&dump);
    Haptics::Play(HapticType::Selection);
    EXPECT_EQ(device.played, (std::vector<HapticType>{HapticType::Selection}));
    EXPECT_EQ(dump.played, device.played);
}

TEST(Haptics, TypesHaveTheirNames) {
    std::set<std::string> names;
    for (HapticType t : kAll)
        names.insert(HapticTypeName(t));
    EXPECT_EQ(names,
              (std::set<std::string>{"Light", "Medium", "Selection", "Warning", "Success", "Failure"}));
}

TEST(SdlRumbleHaptics, EachTypeHasItsOwnFeelAndStrongerTypesLastLonger) {
    std::set<std::tuple<int, int, int>> distinct;
    for (HapticType t : kAll) {
        const auto r = SdlRumbleHaptics::RumbleFor(t);
        EXPECT_GT(r.milliseconds, 0u) << HapticTypeName(t);
        EXPECT_LE(r.milliseconds, 300u) << HapticTypeName(t);
        EXPECT_GT(r.lowFrequency + r.highFrequency, 0) << HapticTypeName(t);
        distinct.insert({r.lowFrequency, r.highFrequency, static_cast<int>(r.milliseconds)});
    }
    EXPECT_EQ(distinct.size(), std::size(kAll));
    EXPECT_LT(SdlRumbleHaptics::RumbleFor(HapticType::Selection).milliseconds,
              SdlRumbleHaptics::RumbleFor(HapticType::Medium).milliseconds);
    EXPECT_LT(SdlRumbleHaptics::RumbleFor(HapticType::Medium).milliseconds,
              SdlRumbleHaptics::RumbleFor(HapticType::Failure).milliseconds);
}

TEST(SdlRumbleHaptics, WithoutAControllerRequestsDoNothing) {
    SdlRumbleHaptics rumble;
    if (rumble.ControllerCount() > 0) GTEST_SKIP() << "a game controller is plugged in";
    for (HapticType t : kAll)
        rumble.Play(t);
    EXPECT_EQ(rumble.ControllerCount(), 0);
}
