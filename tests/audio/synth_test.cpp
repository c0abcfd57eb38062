#include "platform/audio/Synth.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace platform;

namespace {

// Rising zero crossings per second over [from, to) seconds of the clip.
float MeasureFrequency(const AudioClip& clip, float from, float to) {
    const auto a = static_cast<size_t>(from * static_cast<float>(clip.sampleRate));
    const auto b = static_cast<size_t>(to * static_cast<float>(clip.sampleRate));
    int crossings = 0;
    for (size_t i = a + 1; i < b; ++i)
        crossings += clip.samples[i - 1] < 0 && clip.samples[i] >= 0 ? 1 : 0;
    return static_cast<float>(crossings) / (to - from);
}

float Peak(const AudioClip& clip, float from = 0, float to = 1e9f) {
    float peak = 0;
    for (size_t i = 0; i < clip.samples.size(); ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(clip.sampleRate);
        if (t >= from && t < to) peak = std::max(peak, std::abs(clip.samples[i]));
    }
    return peak;
}

SoundRecipe Tone(Waveform wave, float frequency, float hold) {
    SoundRecipe r;
    r.name = "tone";
    r.volume = 0.8f;
    SynthLayer l;
    l.wave = wave;
    l.frequency = frequency;
    l.attack = 0.01f;
    l.hold = hold;
    l.release = 0.05f;
    r.layers.push_back(l);
    return r;
}

} // namespace

TEST(Synth, RendersTheRecipesLengthAtItsPeakVolume) {
    const AudioClipPtr clip = Synth::Render(Tone(Waveform::Sine, 440, 0.5f), 44100);
    EXPECT_EQ(clip->name, "tone");
    EXPECT_NEAR(clip->length(), 0.56f, 1.0f / 44100);
    EXPECT_NEAR(Peak(*clip), 0.8f, 1e-3f);
    // Faded in and out: no click at either end.
    EXPECT_LT(std::abs(clip->samples.front()), 1e-3f);
    EXPECT_LT(std::abs(clip->samples.back()), 1e-3f);
}

TEST(Synth, OscillatorsPlayTheirFrequency) {
    for (const Waveform wave : {Waveform::Sine, Waveform::Triangle, Waveform::Square, Waveform::Saw}) {
        const AudioClipPtr clip = Synth::Render(Tone(wave, 440, 1), 44100);
        EXPECT_NEAR(MeasureFrequency(*clip, 0.1f, 0.9f), 440.0f, 3.0f) << static_cast<int>(wave);
    }
}

TEST(Synth, SweepsMoveFromTheStartToTheEndFrequency) {
    SoundRecipe r = Tone(Waveform::Sine, 300, 1);
    r.layers[0].attack = 0;
    r.layers[0].release = 0.001f;
    r.layers[0].endFrequency = 1200;
    const AudioClipPtr clip = Synth::Render(r, 44100);
    EXPECT_NEAR(MeasureFrequency(*clip, 0.0f, 0.1f), 300 * std::pow(4.0f, 0.05f), 12.0f);
    EXPECT_NEAR(MeasureFrequency(*clip, 0.9f, 1.0f), 300 * std::pow(4.0f, 0.95f), 30.0f);
}

TEST(Synth, LayersStartAtTheirOffset) {
    SoundRecipe r = Tone(Waveform::Sine, 440, 0.1f);
    SynthLayer late = r.layers[0];
    late.start = 0.3f;
    r.layers.push_back(late);
    const AudioClipPtr clip = Synth::Render(r, 44100);
    EXPECT_NEAR(clip->length(), 0.46f, 1e-3f);
    EXPECT_LT(Peak(*clip, 0.17f, 0.29f), 1e-4f); // the gap between the two notes is silent
    EXPECT_GT(Peak(*clip, 0.32f, 0.40f), 0.5f);
}

TEST(Synth, NoiseIsTheSameOnEveryRender) {
    SoundRecipe r = Tone(Waveform::Noise, 440, 0.1f);
    r.layers[0].lowpass = 2000;
    EXPECT_EQ(Synth::Render(r)->samples, Synth::Render(r)->samples);
}
