// Sound effects: the numbering, the pitch rule and its consequences, one-shots through one source.
#include "Project/Scripts/Managers/SfxManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using Project::Scripts::Managers::SfxManager;

namespace {

// The tests play sounds through an SfxManager with named clips and read back what reached a
// recording audio output. PlaySfx takes a number, a flag that resets the pitch and a flag that
// reverses the step; repeating the last number moves the pitch by 0.1, another number starts at 1.
// The manager keeps pitch and last number between calls, so the order of the calls in a test
// decides the expected values. The fixture assigns the clips before the first frame, since the
// numbered list is built then. Pause, backend and history are static and are reset around each
// test.
platform::AudioClipPtr Clip(std::string name) {
    auto clip = std::make_shared<platform::AudioClip>();
    clip->name = std::move(name);
    clip->samples.assign(441, 0.0f);
    return clip;
}

class SfxManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::AudioListener::SetBackend(&recorder);
        platform::AudioListener::SetPause(false);
        SfxManager::ClearHistory();
        platform::GameObject& go = platform::GameObject::Create("SfxManager");
        source = &go.AddComponent<platform::AudioSource>();
        sfx = &go.AddComponent<SfxManager>();
        sfx->itemTapSound = Clip("tap");
        sfx->wrongTapSound = Clip("wrong");
        sfx->levelEndSound = Clip("level end");
        sfx->onMergeSound = Clip("merge");
        sfx->onPrestigeSound = Clip("prestige");
        sfx->onCircleChangedSound = Clip("ring changed");
        sfx->onGameStuckSound = Clip("stuck");
        sfx->buttonTapSound = Clip("button");
        runtime.Tick(); // first frame: the list is built
    }
    // The listener points at the fixture's recorder, so it is detached before that member is
    // destroyed.
    void TearDown() override {
        platform::AudioListener::SetPause(false);
        platform::AudioListener::SetBackend(nullptr);
    }
    std::vector<float> Pitches() const {
        std::vector<float> p;
        for (const auto& played : recorder.played)
            p.push_back(played.pitch);
        return p;
    }

    platform::Runtime runtime;
    platform::AudioRecorder recorder;
    platform::AudioSource* source = nullptr;
    SfxManager* sfx = nullptr;
};

// The size check comes first and leaves this helper on a mismatch, so the loop cannot run past the
// shorter list. The tolerance is needed because repeated steps of 0.1 are not exact in float.
void ExpectPitches(const std::vector<float>& actual, const std::vector<float>& expected) {
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < actual.size(); ++i)
        EXPECT_NEAR(actual[i], expected[i], 1e-5f) << "sound " << i;
}

} // namespace

TEST_F(SfxManagerTest, NumbersFollowTheListOrderNotTheFieldOrder) {
    for (int i = 0; i <= 6; ++i)
        sfx->PlaySfx(i, true, false);
    std::vector<std::string> clips;
    for (const auto& played : recorder.played)
        clips.push_back(played.clip);
    // The fixture fills merge before prestige, yet prestige is number 3 and merge is 4. Callers
    // pass these numbers, so reordering the list would swap their sounds.
    const std::vector<std::string> expected{"tap",   "wrong",        "level end", "prestige",
                                            "merge", "ring changed", "stuck"};
    EXPECT_EQ(clips, expected);
}

TEST_F(SfxManagerTest, ChainedMergesClimbAndATapInBetweenBringsThemBackToOne) {
    // The last number is 0 after loading, so the first 4 is a change and plays at 1; the repeats
    // give 1.1 and 1.2. The tap then makes 0 the last number, and the final 4 is a change again.
    sfx->PlaySfx(4, false, false);
    sfx->PlaySfx(4, false, false);
    sfx->PlaySfx(4, false, false);
    sfx->PlaySfx(0, true, false);
    sfx->PlaySfx(4, false, false);
    ExpectPitches(Pitches(), {1.0f, 1.1f, 1.2f, 1.0f, 1.0f});
}

TEST_F(SfxManagerTest, FirstSoundOfASceneLoad) {
    struct Case {
        const char* name;
        int number;
        float pitch;
    };
    // The last number starts at 0, so the tap sound counts as a repeat.
    const Case cases[] = {{"tap", 0, 1.1f}, {"wrong tap", 1, 1.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new scene and manager per case, because playing any sound replaces the initial last
        // number. The fixture's own `sfx` and `source` are not used after this.
        runtime.ResetScene();
        recorder.played.clear();
        platform::GameObject& go = platform::GameObject::Create("SfxManager");
        go.AddComponent<platform::AudioSource>();
        SfxManager& fresh = go.AddComponent<SfxManager>();
        fresh.itemTapSound = Clip("tap");
        fresh.wrongTapSound = Clip("wrong");
        runtime.Tick();
        fresh.PlaySfx(c.number, true, false);
        ExpectPitches(Pitches(), {c.pitch});
    }
}

TEST_F(SfxManagerTest, ResetRepeatsStayAtOnePointOneAndReverseRepeatsFall) {
    // With the reset flag the pitch goes back to 1 before the repeat adds its 0.1, so such repeats
    // cannot climb past 1.1. The reverse flag subtracts instead: 1, 0.9, 0.8.
    sfx->PlaySfx(1, true, false);  // 1
    sfx->PlaySfx(1, true, false);  // reset to 1, repeat: 1.1
    sfx->PlaySfx(1, true, false);  // 1.1 again
    sfx->PlaySfx(5, false, false); // 1
    sfx->PlaySfx(5, false, true);  // 0.9
    sfx->PlaySfx(5, false, true);  // 0.8
    ExpectPitches(Pitches(), {1.0f, 1.1f, 1.1f, 1.0f, 0.9f, 0.8f});
}

TEST_F(SfxManagerTest, InterfaceSoundsPlayAtTheCurrentPitchWithoutTouchingTheRule) {
    sfx->PlaySfx(4, false, false);
    sfx->PlaySfx(4, false, false); // 1.1
    sfx->PlayButtonSound();        // at 1.1
    // If the button sound had been noted as the last sound, this merge would count as a change and
    // play at 1 instead of 1.2.
    sfx->PlaySfx(4, false, false); // still a repeat of 4: 1.2
    sfx->ResetPitch();
    EXPECT_FLOAT_EQ(source->pitch, 1.0f);
    // The overload that takes a clip goes by the source's current pitch, which ResetPitch has just
    // put back to 1.
    sfx->PlaySfx(sfx->buttonTapSound); // at 1
    ExpectPitches(Pitches(), {1.0f, 1.1f, 1.1f, 1.2f, 1.0f});
    EXPECT_EQ(recorder.played[2].clip, "button");
}

TEST_F(SfxManagerTest, OneShotsOverlapThroughTheOneSource) {
    sfx->PlaySfx(0, true, false);
    sfx->PlaySfx(4, false, false);
    sfx->PlaySfx(3, true, false);
    // All three reach the output in the same frame: nothing waits for a sound to end.
    ASSERT_EQ(recorder.played.size(), 3u);
    // No tick runs between the calls, so equal times show that the third sound was not queued
    // behind the first.
    EXPECT_EQ(recorder.played[0].time, recorder.played[2].time);
}

TEST_F(SfxManagerTest, HistoryKeepsNumberAndPitchAndMarksSoundsUnderThePause) {
    // The tap's number equals the initial last number, so even this first sound is a repeat and is
    // logged at 1.1.
    sfx->PlaySfx(0, true, false);
    platform::AudioListener::SetPause(true);
    sfx->PlaySfx(0, true, false);

    const auto& history = SfxManager::History();
    ASSERT_EQ(history.size(), 2u);
    EXPECT_EQ(history[0].number, 0);
    EXPECT_NEAR(history[0].pitch, 1.1f, 1e-5f);
    EXPECT_FALSE(history[0].muted);
    EXPECT_TRUE(history[1].muted);
    EXPECT_EQ(recorder.played.size(), 1u); // nothing reaches the output under the pause
}

TEST_F(SfxManagerTest, AnUnknownNumberPlaysNothingAndIsReported) {
    platform::ScopedLogCapture log;
    // The list ends at 6, so 7 is the first number past it; the button sound has a field but no
    // number. -1 covers the other end, where a check of the upper bound alone would index before
    // the list.
    sfx->PlaySfx(7, false, false);
    sfx->PlaySfx(-1, false, false);
    EXPECT_TRUE(recorder.played.empty());
    EXPECT_TRUE(log.Contains("SfxManager: no sound number 7", platform::LogLevel::Warning));
}
