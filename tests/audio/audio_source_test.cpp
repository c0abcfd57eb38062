/*
 * Checks what an AudioSource sends to the listener's backend, with a recorder in place of a sound
 * device. The pause and the backend belong to AudioListener and are shared by the whole process,
 * so the fixture sets both before a test and clears them after it. Sounds asked for while paused,
 * disabled or inactive are dropped at once, not queued.
 */
#include "platform/audio/Audio.h"
#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

AudioClipPtr Clip(const char* name) {
    auto clip = std::make_shared<AudioClip>();
    clip->name = name;
    // A clip without samples plays nothing, so this one needs some; their values are not checked.
    clip->samples.assign(100, 0.5f);
    return clip;
}

// A source on a fresh scene, playing into a recorder, with the pause off.
class AudioSourceTest : public ::testing::Test {
protected:
    void SetUp() override {
        AudioListener::SetPause(false);
        AudioListener::SetBackend(&recorder);
    }
    void TearDown() override {
        // The backend goes first: SetPause reaches the current backend, and a recorder local to
        // the test body no longer exists here.
        AudioListener::SetBackend(nullptr);
        AudioListener::SetPause(false);
    }
    Runtime runtime;
    AudioRecorder recorder;
    AudioSource& source = GameObject::Create("Sfx").AddComponent<AudioSource>();
    AudioClipPtr tap = Clip("tap");
    AudioClipPtr merge = Clip("merge");
};

} // namespace

TEST_F(AudioSourceTest, RecorderSeesThePitchOfEachOneShot) {
    source.pitch = 1;
    source.PlayOneShot(merge);
    source.pitch = 1.1f;
    source.PlayOneShot(merge);
    runtime.Tick();
    source.pitch = 1.2f;
    source.PlayOneShot(tap, 0.5f);
    ASSERT_EQ(recorder.played.size(), 3u);
    EXPECT_EQ(recorder.played[0].clip, "merge");
    EXPECT_FLOAT_EQ(recorder.played[0].pitch, 1.0f);
    EXPECT_FLOAT_EQ(recorder.played[1].pitch, 1.1f);
    EXPECT_EQ(recorder.played[2].clip, "tap");
    EXPECT_FLOAT_EQ(recorder.played[2].pitch, 1.2f);
    EXPECT_FLOAT_EQ(recorder.played[2].volume, 0.5f);
    EXPECT_DOUBLE_EQ(recorder.played[0].time, 0.0);
    // One tick separates this sound from the first two, which come before any tick in the test.
    EXPECT_NEAR(recorder.played[2].time, Time::kFixedDelta, 1e-9);
}

TEST_F(AudioSourceTest, NothingPlaysUnderTheGlobalPause) {
    AudioListener::SetPause(true);
    EXPECT_TRUE(recorder.paused);
    source.PlayOneShot(tap);
    source.PlayOneShot(merge);
    EXPECT_TRUE(recorder.played.empty());
    // Lifting the pause does not bring the dropped sounds back.
    AudioListener::SetPause(false);
    EXPECT_FALSE(recorder.paused);
    EXPECT_TRUE(recorder.played.empty());
    source.PlayOneShot(tap);
    EXPECT_EQ(recorder.played.size(), 1u);
}

TEST_F(AudioSourceTest, ANewBackendTakesTheCurrentPause) {
    AudioListener::SetPause(true);
    AudioRecorder other;
    AudioListener::SetBackend(&other);
    EXPECT_TRUE(other.paused);
}

TEST_F(AudioSourceTest, DisabledSourcesAndEmptyClipsPlayNothing) {
    source.PlayOneShot(nullptr);
    source.PlayOneShot(std::make_shared<AudioClip>());
    source.SetEnabled(false);
    source.PlayOneShot(tap);
    // Enabled again, so that the inactive object alone can silence the next call.
    source.SetEnabled(true);
    source.gameObject().SetActive(false);
    source.PlayOneShot(tap);
    EXPECT_TRUE(recorder.played.empty());
}

TEST_F(AudioSourceTest, RecorderPassesSoundsAndThePauseOn) {
    // Declared first, so that it outlives the recorder that is given its address.
    AudioRecorder device;
    AudioRecorder dump(&device);
    AudioListener::SetBackend(&dump);
    source.PlayOneShot(tap);
    AudioListener::SetPause(true);
    ASSERT_EQ(device.played.size(), 1u);
    EXPECT_EQ(dump.played.size(), 1u);
    EXPECT_TRUE(device.paused);
}
