// The browser build's sound and vibration outputs: what reaches the page for each request.
#include "FakePage.h"

#include "web/src/WebAudio.h"
#include "web/src/WebVibrationHaptics.h"

#include <gtest/gtest.h>

namespace {

platform::AudioClipPtr MakeClip(const char* name, size_t samples, int rate = 44100) {
    auto clip = std::make_shared<platform::AudioClip>();
    clip->name = name;
    clip->sampleRate = rate;
    clip->samples.assign(samples, 0.25f);
    return clip;
}

TEST(WebAudio, WebAudioHandsAClipOverOnceAndPlaysEachShotAtItsPitch) {
    FakePage page;
    web::WebAudio audio;
    const auto merge = MakeClip("merge", 100, 22050);
    audio.PlayOneShot(merge, 1.0f, 1.0f);
    audio.PlayOneShot(merge, 1.2f, 0.5f);
    ASSERT_EQ(page.clips.size(), 1u);
    const auto& [id, clip] = *page.clips.begin();
    EXPECT_EQ(clip.samples, merge->samples);
    EXPECT_EQ(clip.sampleRate, 22050);
    ASSERT_EQ(page.plays.size(), 2u);
    EXPECT_EQ(page.plays[1].clip, id);
    EXPECT_FLOAT_EQ(page.plays[1].pitch, 1.2f);
    EXPECT_FLOAT_EQ(page.plays[1].volume, 0.5f);
}

TEST(WebAudio, WebAudioReleasesTheBufferOfAClipThatIsGone) {
    FakePage page;
    web::WebAudio audio;
    auto first = MakeClip("first", 10);
    audio.PlayOneShot(first, 1, 1);
    first.reset();
    audio.PlayOneShot(MakeClip("second", 10), 1, 1);
    EXPECT_EQ(page.clips.size(), 1u);
    EXPECT_EQ(page.clips.begin()->first, 2);
}

TEST(WebAudio, WebAudioPlaysNothingWithoutSoundOrForAnEmptyClip) {
    FakePage page;
    web::WebAudio audio;
    audio.PlayOneShot(nullptr, 1, 1);
    audio.PlayOneShot(MakeClip("silence", 0), 1, 1);
    audio.PlayOneShot(MakeClip("no rate", 10, 0), 1, 1);
    page.audioMissing = true;
    audio.PlayOneShot(MakeClip("tap", 10), 1, 1);
    EXPECT_TRUE(page.plays.empty());
    audio.SetPaused(true);
    audio.SetPaused(false);
    EXPECT_EQ(page.pauses, (std::vector<int32_t>{1, 0}));
}

TEST(WebAudio, WebAudioLetsGoOfEveryBufferWhenItGoes) {
    FakePage page;
    const auto clip = MakeClip("tap", 10);
    {
        web::WebAudio audio;
        audio.PlayOneShot(clip, 1, 1);
        EXPECT_EQ(page.clips.size(), 1u);
    }
    EXPECT_TRUE(page.clips.empty());
}

TEST(WebVibration, WebVibrationEveryTypeVibratesAndNotificationsArePatterns) {
    using platform::HapticType;
    FakePage page;
    web::WebVibrationHaptics haptics;
    const HapticType all[] = {HapticType::Selection, HapticType::Light,   HapticType::Medium,
                              HapticType::Warning,   HapticType::Success, HapticType::Failure};
    for (HapticType type : all)
        haptics.Play(type);
    ASSERT_EQ(page.vibrations.size(), std::size(all));
    for (size_t i = 0; i < std::size(all); ++i) {
        const std::vector<int32_t>& pattern = page.vibrations[i];
        ASSERT_FALSE(pattern.empty()) << platform::HapticTypeName(all[i]);
        for (int32_t ms : pattern)
            EXPECT_GT(ms, 0) << platform::HapticTypeName(all[i]);
        // Vibrations and pauses alternate, so a pattern ends on a vibration: an odd length.
        EXPECT_EQ(pattern.size() % 2, 1u) << platform::HapticTypeName(all[i]);
        EXPECT_EQ(pattern.size() > 1, i >= 3) << platform::HapticTypeName(all[i]);
    }
    // Heavier taps last longer.
    EXPECT_LT(page.vibrations[0][0], page.vibrations[1][0]);
    EXPECT_LT(page.vibrations[1][0], page.vibrations[2][0]);
}

} // namespace
