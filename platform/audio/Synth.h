// Synth: renders short sound effects from recipes, so the program ships no audio files.
//
// A recipe is a sum of layers. Each layer is an oscillator (sine, triangle, square, saw or
// noise) whose frequency sweeps from `frequency` to `endFrequency`, shaped by an envelope
// (linear attack, hold, smooth release), optionally with vibrato and a low-pass filter, and
// starting `start` seconds into the sound. The mix is scaled so that its peak is `volume`, with
// short fades at both ends against clicks. Noise is seeded per layer, so a recipe always
// renders the same samples.
#pragma once

#include "platform/audio/Audio.h"

#include <string>
#include <vector>

namespace platform {

enum class Waveform { Sine, Triangle, Square, Saw, Noise };

struct SynthLayer {
    Waveform wave = Waveform::Sine;
    float frequency = 440;        // Hz at the start
    float endFrequency = 0;       // Hz at the end of the layer; 0: no sweep
    bool exponentialSweep = true; // even steps in pitch rather than in Hz
    float start = 0;              // seconds after the sound begins
    float attack = 0.005f;        // seconds
    float hold = 0;               // seconds at full level
    float release = 0.1f;         // seconds of fade to silence
    float gain = 1;
    float duty = 0.5f;      // square: fraction of the period spent high
    float vibratoRate = 0;  // Hz
    float vibratoDepth = 0; // semitones
    float lowpass = 0;      // Hz cut-off of a gentle filter; 0: none

    float length() const { return attack + hold + release; }
};

struct SoundRecipe {
    std::string name;
    float volume = 0.7f; // peak level of the rendered clip, (0, 1]
    std::vector<SynthLayer> layers;

    float length() const;
};

struct Synth {
    static AudioClipPtr Render(const SoundRecipe& recipe, int sampleRate = 44100);
};

} // namespace platform
