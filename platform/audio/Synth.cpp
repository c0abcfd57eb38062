/*
 * Computes clip samples from a recipe. Each layer is generated sample by sample as oscillator,
 * low-pass filter, gain and envelope, and is added into one shared buffer sized to the latest
 * layer end. Only then is the mix scaled to its peak and faded at both ends, so layer gains set
 * the balance between layers and not the final loudness.
 */
#include "platform/audio/Synth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace platform {

namespace {

constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;

// Smooths the jump of a square or saw wave (polyBLEP) so the edges do not alias into a buzz.
float PolyBlep(float phase, float step) {
    // Just after the jump the correction runs from -1 up to 0. At phase 0 it turns a square's +1
    // into 0, the midpoint of the edge.
    if (phase < step) {
        const float t = phase / step;
        return t + t - t * t - 1.0f;
    }
    if (phase > 1.0f - step) {
        const float t = (phase - 1.0f) / step;
        return t * t + t + t + 1.0f;
    }
    return 0.0f;
}

// Level at t seconds into the layer. Stages of zero length are passed over by the strict
// comparisons, so an attack of 0 never divides by zero.
float Envelope(const SynthLayer& layer, float t) {
    if (t < 0 || t >= layer.length()) return 0.0f;
    if (t < layer.attack) return t / layer.attack;
    t -= layer.attack;
    if (t < layer.hold) return 1.0f;
    t -= layer.hold;
    if (layer.release <= 0) return 0.0f;
    const float x = t / layer.release;
    // A natural, mostly exponential decay that still reaches zero at the end.
    return std::exp(-4.0f * x) * (1.0f - x);
}

// A xorshift generator: the state must not start at 0, or it would stay there. Dividing by 2^31
// and subtracting 1 maps the 32-bit state onto -1 to 1.
struct NoiseSource {
    uint32_t state;
    float Next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return static_cast<float>(state) / 2147483648.0f - 1.0f;
    }
};

void RenderLayer(const SynthLayer& layer, size_t index, int sampleRate, std::vector<float>& out) {
    const float rate = static_cast<float>(sampleRate);
    const size_t first = static_cast<size_t>(std::max(0.0f, layer.start) * rate);
    const size_t count = static_cast<size_t>(layer.length() * rate);
    const float endFrequency = layer.endFrequency > 0 ? layer.endFrequency : layer.frequency;
    // The seed depends only on the layer's index, so moving a noise layer within the recipe
    // changes its samples.
    NoiseSource noise{0x9E3779B9u ^ static_cast<uint32_t>(index * 0x85EBCA6Bu + 1)};
    // Share of the gap to the input that the filter closes per sample. A 1000 Hz cut-off at 44100
    // Hz gives about 0.13; 1 passes the input through unchanged.
    const float filterAlpha =
        layer.lowpass > 0 ? 1.0f - std::exp(-kTwoPi * std::min(layer.lowpass, rate * 0.45f) / rate) : 1.0f;
    float phase = 0, filtered = 0;
    for (size_t i = 0; i < count && first + i < out.size(); ++i) {
        const float t = static_cast<float>(i) / rate;
        const float progress = layer.length() > 0 ? t / layer.length() : 0.0f;
        // Halfway from 440 to 880 Hz the exponential sweep is at about 622 Hz, the linear one at
        // 660.
        float frequency = layer.exponentialSweep
                              ? layer.frequency * std::pow(endFrequency / layer.frequency, progress)
                              : layer.frequency + (endFrequency - layer.frequency) * progress;
        if (layer.vibratoDepth != 0 && layer.vibratoRate > 0)
            frequency *= std::exp2(layer.vibratoDepth / 12.0f * std::sin(kTwoPi * layer.vibratoRate * t));
        // Half a cycle per sample is the highest frequency the sample rate can represent.
        const float step = std::min(frequency / rate, 0.5f);
        float v = 0;
        switch (layer.wave) {
        case Waveform::Sine:
            v = std::sin(kTwoPi * phase);
            break;
        case Waveform::Triangle:
            v = 1.0f - 4.0f * std::abs(phase - 0.5f);
            break;
        case Waveform::Square: {
            const float duty = std::clamp(layer.duty, 0.05f, 0.95f);
            v = phase < duty ? 1.0f : -1.0f;
            v += PolyBlep(phase, step);
            // Shifts the phase so that the falling edge at duty lands on 0, where the same
            // correction applies with opposite sign.
            v -= PolyBlep(std::fmod(phase + 1.0f - duty, 1.0f), step);
            break;
        }
        case Waveform::Saw:
            v = 2.0f * phase - 1.0f - PolyBlep(phase, step);
            break;
        case Waveform::Noise:
            v = noise.Next();
            break;
        }
        // Phase is accumulated rather than computed from t, so a changing frequency causes no
        // jumps. The wrap keeps it in the 0 to 1 range the waveforms expect.
        phase += step;
        phase -= std::floor(phase);
        filtered += (v - filtered) * filterAlpha;
        out[first + i] += filtered * layer.gain * Envelope(layer, t);
    }
}

} // namespace

float SoundRecipe::length() const {
    float end = 0;
    for (const SynthLayer& l : layers)
        end = std::max(end, std::max(0.0f, l.start) + l.length());
    return end;
}

AudioClipPtr Synth::Render(const SoundRecipe& recipe, int sampleRate) {
    auto clip = std::make_shared<AudioClip>();
    clip->name = recipe.name;
    clip->sampleRate = sampleRate;
    if (sampleRate <= 0) return clip;
    // Rounded up to whole samples. A recipe without layers has length 0 and gives an empty clip.
    clip->samples.assign(static_cast<size_t>(std::ceil(recipe.length() * static_cast<float>(sampleRate))),
                         0.0f);
    for (size_t i = 0; i < recipe.layers.size(); ++i)
        RenderLayer(recipe.layers[i], i, sampleRate, clip->samples);

    std::vector<float>& s = clip->samples;
    float peak = 0;
    for (float v : s)
        peak = std::max(peak, std::abs(v));
    // An all-zero mix is left alone, which avoids dividing by 0.
    if (peak > 0) {
        const float scale = std::clamp(recipe.volume, 0.0f, 1.0f) / peak;
        for (float& v : s)
            v *= scale;
    }
    // Fades of a few milliseconds: a sound that starts or stops mid-wave would click.
    const size_t fadeIn = std::min(s.size() / 2, static_cast<size_t>(sampleRate / 1000));
    // At 44100 Hz the fades take 44 and 176 samples. The cap at half the clip keeps them from
    // overlapping in very short sounds.
    const size_t fadeOut = std::min(s.size() / 2, static_cast<size_t>(sampleRate * 4 / 1000));
    for (size_t i = 0; i < fadeIn; ++i)
        s[i] *= static_cast<float>(i) / static_cast<float>(fadeIn);
    for (size_t i = 0; i < fadeOut; ++i)
        s[s.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(fadeOut);
    return clip;
}

} // namespace platform
