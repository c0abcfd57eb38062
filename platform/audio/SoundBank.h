// SoundBank: the program's sound effects, synthesized at start from recipes in designer data.
//
// The data is JSON:
//   { "sampleRate": 44100,
//     "sounds": { "<name>": { "volume": 0.7,
//                             "layers": [ { "wave": "sine", "frequency": "E5", "to": 1320,
//                                           "attack": 0.002, "hold": 0, "release": 0.08 } ] } } }
// Layer fields: wave (sine, triangle, square, saw, noise), frequency (Hz or a note such as "A4",
// "C#5"; not for noise), to (end frequency), sweep ("exponential" or "linear"), start, attack,
// hold, release (seconds), gain, duty (square), vibrato { rate (Hz), depth (semitones) },
// lowpass (Hz). Unknown fields are errors, so a misspelt field cannot pass unnoticed.
#pragma once

#include "platform/audio/Synth.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

class SoundBank {
public:
    // Parses and renders every recipe. On bad data returns false with a message naming the
    // source, the sound, the layer and the field, and leaves the bank as it was.
    bool LoadFromJson(std::string_view text, std::string_view sourceName, std::string& error);
    bool LoadFile(const std::string& path, std::string& error);
    // The bank of assets/sounds.json; on failure logs the error and returns an empty bank. Takes
    // the bank handed to Prepared(), if there is one, instead of rendering it again.
    static SoundBank LoadDefault();
    // What LoadDefault makes, without logging, so it may run on another thread: rendering takes
    // a while, and a program can do it while it starts up. `error` is empty on success.
    static SoundBank ReadDefault(std::string& error);
    // Hands the next LoadDefault a bank made by ReadDefault, with its error.
    static void Prepared(SoundBank bank, std::string error);

    // The clip of that name, or nullptr.
    AudioClipPtr Get(std::string_view name) const;
    const std::vector<SoundRecipe>& Recipes() const { return recipes_; }
    size_t Count() const { return clips_.size(); }

private:
    std::vector<SoundRecipe> recipes_;
    std::vector<AudioClipPtr> clips_;
};

} // namespace platform
