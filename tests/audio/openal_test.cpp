/*
 * Runs the OpenAL backend without a sound card: a loopback device renders the mix into a buffer,
 * and the tests measure that buffer or count the playing voices. A generated sine gives a known
 * pitch and level, read back by counting zero crossings and by the root mean square. The last test
 * asks for a device that does not exist and expects a silent backend, not a null one.
 */
#include "platform/audio/Audio.h"
#include "platform/backends/openal/OpenAlAudio.h"
#include "platform/core/Log.h"

#include <cmath>
#include <gtest/gtest.h>
#include <numbers>

using namespace platform;

namespace {

constexpr int kRate = 44100;

AudioClipPtr Sine(float frequency, float seconds) {
    auto clip = std::make_shared<AudioClip>();
    clip->name = "sine";
    clip->sampleRate = kRate;
    clip->samples.resize(static_cast<size_t>(seconds * kRate));
    for (size_t i = 0; i < clip->samples.size(); ++i)
        clip->samples[i] =
            0.5f * std::sin(2 * std::numbers::pi_v<float> * frequency * static_cast<float>(i) / kRate);
    return clip;
}

// Counts the steps from below zero to zero or above, one for each cycle of a sine, and divides by
// the window's length in seconds.
float RisingCrossingsPerSecond(const std::vector<float>& s, size_t from, size_t to) {
    int crossings = 0;
    for (size_t i = from + 1; i < to; ++i)
        crossings += s[i - 1] < 0 && s[i] >= 0 ? 1 : 0;
    return static_cast<float>(crossings) * kRate / static_cast<float>(to - from);
}

// A sine of amplitude 0.5 gives 0.5 / sqrt(2), about 0.35. The buffer must not be empty, as its
// size is the divisor.
float Rms(const std::vector<float>& s) {
    double sum = 0;
    for (float v : s)
        sum += static_cast<double>(v) * v;
    return static_cast<float>(std::sqrt(sum / static_cast<double>(s.size())));
}

} // namespace

TEST(OpenAlAudio, LoopbackRendersAClipAtItsPitch) {
    auto audio = OpenAlAudio::OpenLoopback(kRate);
    ASSERT_NE(audio, nullptr) << "OpenAL Soft without ALC_SOFT_loopback";
    audio->PlayOneShot(Sine(440, 1.0f), 1.1f, 1.0f);
    std::vector<float> out(kRate / 2);
    ASSERT_TRUE(audio->Render(out.data(), static_cast<int>(out.size())));
    // Skip the first 50 ms, where the mixer ramps the source in.
    const float measured = RisingCrossingsPerSecond(out, kRate / 20, out.size());
    // 440 Hz at pitch 1.1 is 484 Hz. The window is 19845 samples, 0.45 s, so one crossing more or
    // less shifts the result by about 2.2 Hz, within the tolerance of 3.
    EXPECT_NEAR(measured, 484.0f, 3.0f);
}

TEST(OpenAlAudio, OneShotsOverlapAndThePauseHoldsThem) {
    auto audio = OpenAlAudio::OpenLoopback(kRate);
    ASSERT_NE(audio, nullptr);
    const AudioClipPtr clip = Sine(440, 1.0f);
    audio->PlayOneShot(clip, 1.0f, 1.0f);
    audio->PlayOneShot(clip, 1.5f, 1.0f);
    EXPECT_EQ(audio->PlayingCount(), 2);
    std::vector<float> out(kRate / 10);
    audio->SetPaused(true);
    EXPECT_EQ(audio->PlayingCount(), 0);
    audio->Render(out.data(), static_cast<int>(out.size()));
    EXPECT_LT(Rms({out.begin() + kRate / 20, out.end()}), 1e-4f);
    audio->PlayOneShot(clip, 1.0f, 1.0f); // dropped while paused
    audio->SetPaused(false);
    EXPECT_EQ(audio->PlayingCount(), 2);
    audio->Render(out.data(), static_cast<int>(out.size()));
    EXPECT_GT(Rms({out.begin() + kRate / 20, out.end()}), 0.1f);
}

TEST(OpenAlAudio, ABusyPoolGivesWayToTheNewestSound) {
    auto audio = OpenAlAudio::OpenLoopback(kRate);
    ASSERT_NE(audio, nullptr);
    const AudioClipPtr clip = Sine(440, 1.0f);
    for (int i = 0; i < OpenAlAudio::kVoices + 5; ++i)
        audio->PlayOneShot(clip, 1.0f, 0.1f);
    // Nothing is rendered here, so no voice gets to play to its end: the count shows that the pool
    // stays at its size.
    EXPECT_EQ(audio->PlayingCount(), OpenAlAudio::kVoices);
}

TEST(OpenAlAudio, WithoutADeviceItLogsOneLineAndRunsSilent) {
    ScopedLogCapture log;
    auto audio = OpenAlAudio::Open("No Such Device (keyrings test)");
    ASSERT_NE(audio, nullptr);
    EXPECT_TRUE(audio->IsSilent());
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].level, LogLevel::Info);
    EXPECT_NE(log.Lines()[0].text.find("running silent"), std::string::npos);
    audio->PlayOneShot(Sine(440, 0.1f), 1.0f, 1.0f);
    audio->SetPaused(true);
    EXPECT_EQ(audio->PlayingCount(), 0);
    EXPECT_EQ(log.Lines().size(), 1u);
}
