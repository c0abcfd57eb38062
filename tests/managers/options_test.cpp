// The sound and vibration switches: read from the store, applied to the audio output and the
// haptic switch, shown by their on and off objects, and saved when flipped.
#include "Project/Scripts/Managers/Options.h"
#include "platform/audio/Audio.h"
#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/haptics/Haptics.h"
#include "platform/prefs/PlayerPrefs.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>

using Project::Scripts::Managers::Options;

namespace {

// These tests follow the two switches from saved number to visible and audible effect. Load builds
// a new scene with an Options component and its on and off objects, then runs one frame, after
// which the tests read the component, the objects and the static audio and haptic state. Recorders
// stand in for the output devices, so a sound or haptic that was held back shows up as an empty
// list. The preference store lasts for the whole test and outlives each Load, which is how a
// flipped switch can be checked after a reload.
class OptionsTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::PlayerPrefs::SetStore(std::make_unique<platform::MemoryPrefsStore>());
        platform::AudioListener::SetBackend(&audio);
        platform::AudioListener::SetPause(false);
        platform::Haptics::SetBackend(&haptics);
        platform::Haptics::SetEnabled(true);
    }
    // The backends point at members of this fixture, so they are detached here, before those
    // members are destroyed.
    void TearDown() override {
        platform::AudioListener::SetPause(false);
        platform::AudioListener::SetBackend(nullptr);
        platform::Haptics::SetEnabled(true);
        platform::Haptics::SetBackend(nullptr);
    }
    // A fresh scene with the options and their four objects, run to its first frame.
    Options& Load() {
        // A test may call Load more than once. Use only the reference from the latest call, since
        // the scene behind an earlier one has been reset; the store is left alone.
        runtime.ResetScene();
        Options& options = platform::GameObject::Create("Options").AddComponent<Options>();
        // Index 0 is the object shown while the switch is on, index 1 the one shown while it is
        // off.
        for (int i = 0; i < 2; ++i) {
            soundObjects[i] = &platform::GameObject::Create(i == 0 ? "SoundOn" : "SoundOff");
            vibrationObjects[i] = &platform::GameObject::Create(i == 0 ? "VibrationOn" : "VibrationOff");
            options.sounds[i] = soundObjects[i];
            options.vibrations[i] = vibrationObjects[i];
        }
        // The objects are assigned before this tick, so the first frame already finds them and the
        // state is applied when Load returns.
        runtime.Tick();
        return options;
    }

    platform::Runtime runtime;
    platform::AudioRecorder audio;
    platform::HapticRecorder haptics;
    std::array<platform::GameObject*, 2> soundObjects{};
    std::array<platform::GameObject*, 2> vibrationObjects{};
};

} // namespace

TEST_F(OptionsTest, NothingSavedMeansSoundAndVibrationOn) {
    Options& options = Load();
    EXPECT_TRUE(options.SoundsOn());
    EXPECT_TRUE(options.VibrationsOn());
    EXPECT_TRUE(soundObjects[0]->activeSelf());
    EXPECT_FALSE(soundObjects[1]->activeSelf());
    EXPECT_TRUE(vibrationObjects[0]->activeSelf());
    EXPECT_FALSE(vibrationObjects[1]->activeSelf());
    EXPECT_FALSE(platform::AudioListener::IsPaused());
    EXPECT_TRUE(platform::Haptics::IsEnabled());
}

TEST_F(OptionsTest, SavedValuesReadAsOnWhenNotZero) {
    struct Case {
        int saved;
        bool on;
    };
    // Only 0 means off. 5 and -1 are there to catch a reading that tests for exactly 1 or for a
    // positive number.
    const Case cases[] = {{0, false}, {1, true}, {5, true}, {-1, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.saved);
        platform::PlayerPrefs::SetInt("Sounds", c.saved);
        platform::PlayerPrefs::SetInt("Vibrations", c.saved);
        Options& options = Load();
        EXPECT_EQ(options.SoundsOn(), c.on);
        EXPECT_EQ(options.VibrationsOn(), c.on);
        EXPECT_EQ(platform::AudioListener::IsPaused(), !c.on);
        EXPECT_EQ(platform::Haptics::IsEnabled(), c.on);
        EXPECT_EQ(soundObjects[0]->activeSelf(), c.on);
        // The second object of the pair is the off one, hence the negation.
        EXPECT_EQ(vibrationObjects[1]->activeSelf(), !c.on);
    }
}

TEST_F(OptionsTest, ChangeSoundsSavesPausesAllAudioAndPersistsAcrossLoads) {
    Options& options = Load();
    options.ChangeSounds();

    // The default -7 is neither 0 nor 1, so a switch that was never saved cannot pass as a saved
    // one.
    EXPECT_EQ(platform::PlayerPrefs::GetInt("Sounds", -7), 0);
    EXPECT_TRUE(platform::AudioListener::IsPaused());
    EXPECT_FALSE(soundObjects[0]->activeSelf());
    EXPECT_TRUE(soundObjects[1]->activeSelf());
    // The source sits on an unrelated object, which shows that the pause covers the whole output
    // and not just sources known to Options.
    platform::GameObject::Create("Player").AddComponent<platform::AudioSource>().PlayOneShot(
        std::make_shared<platform::AudioClip>());
    EXPECT_TRUE(audio.played.empty());

    // The next scene load starts silent.
    platform::AudioListener::SetPause(false);
    // The pause was lifted by hand just before, so the pause found after this Load can only come
    // from the saved 0.
    Options& reloaded = Load();
    EXPECT_FALSE(reloaded.SoundsOn());
    EXPECT_TRUE(platform::AudioListener::IsPaused());

    reloaded.ChangeSounds();
    EXPECT_EQ(platform::PlayerPrefs::GetInt("Sounds", -7), 1);
    EXPECT_FALSE(platform::AudioListener::IsPaused());
    EXPECT_TRUE(soundObjects[0]->activeSelf());
}

TEST_F(OptionsTest, ChangeVibrationsSilencesEveryHapticAndSaves) {
    Options& options = Load();
    options.ChangeVibrations();

    EXPECT_EQ(platform::PlayerPrefs::GetInt("Vibrations", -7), 0);
    EXPECT_FALSE(platform::Haptics::IsEnabled());
    EXPECT_FALSE(vibrationObjects[0]->activeSelf());
    EXPECT_TRUE(vibrationObjects[1]->activeSelf());
    // This request is made while haptics are off and must be dropped, not kept for later: after
    // the second flip the recorder holds one entry, the Light one.
    platform::Haptics::Play(platform::HapticType::Success);
    EXPECT_TRUE(haptics.played.empty());

    options.ChangeVibrations();
    EXPECT_EQ(platform::PlayerPrefs::GetInt("Vibrations", -7), 1);
    platform::Haptics::Play(platform::HapticType::Light);
    EXPECT_EQ(haptics.played.size(), 1u);
}
