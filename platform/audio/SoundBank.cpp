/*
 * Turns JSON sound descriptions into rendered clips that are looked up by name. Text passes
 * through nested parsers for the bank, each sound and each layer; they share one error string, and
 * the first failure ends the load. Rendering starts only after every recipe has parsed, and the
 * bank's members are replaced last. A bank read ahead of time can wait in a single static slot
 * until the default bank is asked for.
 */
#include "platform/audio/SoundBank.h"

#include "platform/core/Files.h"
#include "platform/core/Log.h"

#include <cmath>
#include <initializer_list>
#include <nlohmann/json.hpp>

namespace platform {

namespace {

using nlohmann::json;

// Overwrites whatever the string held, unlike Reader::Fail, which keeps the first message.
bool SetError(std::string& error, std::string message) {
    error = std::move(message);
    return false;
}

// Reads the fields of one JSON object, collecting the first error with its context.
class Reader {
public:
    // Holds references to the object and the error string, so both must outlive the reader. The
    // string must be empty at the start, because Ok() treats any text in it as a failure.
    Reader(const json& object, std::string context, std::string& error)
        : object_(object), context_(std::move(context)), error_(error) {}

    // Later failures leave the first message in place, so a caller may read several fields in a
    // row and test Ok() once at the end. Returns false so that callers can write return Fail(...).
    bool Fail(const std::string& message) {
        if (error_.empty()) error_ = context_ + ": " + message;
        return false;
    }
    bool Ok() const { return error_.empty(); }

    bool OnlyFields(std::initializer_list<const char*> allowed) {
        for (const auto& [key, value] : object_.items()) {
            bool known = false;
            for (const char* a : allowed)
                known = known || key == a;
            if (!known) return Fail("unknown field \"" + key + "\"");
        }
        return true;
    }

    // A number in [min, max]; `fallback` when the field is absent.
    float Number(const char* field, float fallback, float min, float max, const char* unit) {
        if (!object_.contains(field)) return fallback;
        const json& v = object_[field];
        if (!v.is_number()) {
            Fail(Quoted(field) + " must be a number (" + unit + "), got " + v.dump());
            return fallback;
        }
        const float f = v.get<float>();
        // Written as a negated range test so that NaN, for which both comparisons are false, is
        // rejected too.
        if (!(f >= min && f <= max)) {
            Fail(Quoted(field) + " must lie in [" + Format(min) + ", " + Format(max) + "] " + unit +
                 ", got " + v.dump());
            return fallback;
        }
        return f;
    }

    // A frequency in Hz or a note name; `fallback` when absent.
    float Frequency(const char* field, float fallback) {
        if (!object_.contains(field)) return fallback;
        const json& v = object_[field];
        // Values that are neither number nor string, such as true or null, leave this at -1 and so
        // fail the range test below.
        float hz = -1;
        if (v.is_number()) hz = v.get<float>();
        if (v.is_string() && !NoteFrequency(v.get<std::string>(), hz)) {
            Fail(Quoted(field) + " is not a note name such as \"A4\" or \"C#5\": " + v.dump());
            return fallback;
        }
        // Applies to notes as well: "C0" is a valid name but comes to about 16.35 Hz and is
        // rejected. The fallback skips this test, which lets an absent "to" yield 0.
        if (!(hz >= 20 && hz <= 20000)) {
            Fail(Quoted(field) + " must be a frequency from 20 to 20000 Hz or a note, got " + v.dump());
            return fallback;
        }
        return hz;
    }

    const json& object() const { return object_; }

private:
    // "field" in quotes. Built by appending: prepending to a temporary string trips GCC 12's
    // -Wrestrict at -O3 with a false positive.
    static std::string Quoted(const char* field) {
        std::string s(1, '"');
        s += field;
        s += '"';
        return s;
    }

    // Trims the six decimals of std::to_string for messages: 0.050000 becomes 0.05, and
    // 8000.000000 loses its zeros and then the point to become 8000.
    static std::string Format(float f) {
        std::string s = std::to_string(f);
        while (s.size() > 1 && s.back() == '0')
            s.pop_back();
        if (!s.empty() && s.back() == '.') s.pop_back();
        return s;
    }

    // "A4" = 440 Hz; sharps (#) and flats (b); octaves 0 to 9.
    static bool NoteFrequency(const std::string& note, float& hz) {
        static const int kSemitones[7] = {9, 11, 0, 2, 4, 5, 7}; // A B C D E F G from C
        if (note.size() < 2 || note.size() > 3) return false;
        // Clearing bit 0x20 turns an ASCII lower-case letter into upper case, so "a4" and "A4" are
        // the same note.
        const char letter = static_cast<char>(note[0] & ~0x20);
        if (letter < 'A' || letter > 'G') return false;
        int semitone = kSemitones[letter - 'A'];
        size_t i = 1;
        // Only the second character is tested for an accidental, so the first b of "bb4" is the
        // note and the second the flat.
        if (note[i] == '#' || note[i] == 'b') {
            semitone += note[i] == '#' ? 1 : -1;
            ++i;
        }
        // Exactly one octave digit must remain, which rejects "A#" and "A44".
        if (i + 1 != note.size() || note[i] < '0' || note[i] > '9') return false;
        const int octave = note[i] - '0';
        // Semitones from A4, with A being 9 above C. "C#5" gives (5 - 4) * 12 + 1 - 9 = 4, about
        // 554.4 Hz. "Cb4" gives -10, the same as "B3", because the octave is counted from the
        // written letter.
        const int fromA4 = (octave - 4) * 12 + semitone - 9;
        hz = 440.0f * std::exp2(static_cast<float>(fromA4) / 12.0f);
        return true;
    }

    const json& object_;
    std::string context_;
    std::string& error_;
};

// Leaves wave untouched when it returns false.
bool ParseWave(const json& v, Waveform& wave) {
    if (!v.is_string()) return false;
    const std::string s = v.get<std::string>();
    if (s == "sine")
        wave = Waveform::Sine;
    else if (s == "triangle")
        wave = Waveform::Triangle;
    else if (s == "square")
        wave = Waveform::Square;
    else if (s == "saw")
        wave = Waveform::Saw;
    else if (s == "noise")
        wave = Waveform::Noise;
    else
        return false;
    return true;
}

// Fills the layer from one JSON object. Failures in OnlyFields, Number and Frequency do not stop
// the parse; they stay in the shared error and are picked up by the final Ok(), so an unknown
// field is reported ahead of anything wrong found after it.
bool ParseLayer(const json& j, const std::string& context, SynthLayer& layer, std::string& error) {
    if (!j.is_object()) return SetError(error, context + ": must be an object");
    Reader r(j, context, error);
    r.OnlyFields({"wave", "frequency", "to", "sweep", "start", "attack", "hold", "release", "gain", "duty",
                  "vibrato", "lowpass"});
    if (!j.contains("wave")) return r.Fail("missing \"wave\" (sine, triangle, square, saw or noise)");
    if (!ParseWave(j["wave"], layer.wave))
        return r.Fail("\"wave\" must be one of sine, triangle, square, saw, noise; got " + j["wave"].dump());
    if (layer.wave != Waveform::Noise && !j.contains("frequency")) return r.Fail("missing \"frequency\"");
    // Noise may omit the frequency and then gets 440, which keeps the sweep arithmetic in the
    // renderer valid.
    layer.frequency = r.Frequency("frequency", 440);
    // Absent means 0, which the renderer takes as no sweep. An explicit 0 is an error, since given
    // values must be at least 20 Hz.
    layer.endFrequency = r.Frequency("to", 0);
    if (j.contains("sweep")) {
        const json& s = j["sweep"];
        if (s == "exponential")
            layer.exponentialSweep = true;
        else if (s == "linear")
            layer.exponentialSweep = false;
        else
            return r.Fail("\"sweep\" must be \"exponential\" or \"linear\", got " + s.dump());
    }
    layer.start = r.Number("start", 0, 0, 10, "seconds");
    layer.attack = r.Number("attack", 0.005f, 0, 5, "seconds");
    layer.hold = r.Number("hold", 0, 0, 5, "seconds");
    layer.release = r.Number("release", 0.1f, 0, 5, "seconds");
    layer.gain = r.Number("gain", 1, 0, 10, "");
    layer.duty = r.Number("duty", 0.5f, 0.05f, 0.95f, "of the period");
    layer.lowpass = r.Number("lowpass", 0, 0, 20000, "Hz");
    if (j.contains("vibrato")) {
        const json& v = j["vibrato"];
        if (!v.is_object()) return r.Fail("\"vibrato\" must be an object with \"rate\" and \"depth\"");
        // A second reader over the nested object writes to the same error string, so its failures
        // also make r.Ok() false.
        Reader vr(v, context + ", vibrato", error);
        vr.OnlyFields({"rate", "depth"});
        layer.vibratoRate = vr.Number("rate", 0, 0, 50, "Hz");
        layer.vibratoDepth = vr.Number("depth", 0, 0, 12, "semitones");
    }
    // The defaults add up to 0.105 seconds, so this is reached only when the data sets the times
    // to 0. It waits for Ok() because a rejected field holds its fallback rather than the given
    // value.
    if (r.Ok() && layer.length() <= 0) return r.Fail("the layer is silent: attack + hold + release is 0");
    return r.Ok();
}

bool ParseSound(const std::string& name, const json& j, const std::string& context, SoundRecipe& recipe,
                std::string& error) {
    if (!j.is_object()) return SetError(error, context + ": must be an object");
    Reader r(j, context, error);
    r.OnlyFields({"volume", "layers"});
    recipe.name = name;
    recipe.volume = r.Number("volume", 0.7f, 0.01f, 1, "");
    if (!r.Ok()) return false;
    if (!j.contains("layers") || !j["layers"].is_array() || j["layers"].empty())
        return r.Fail("\"layers\" must be a non-empty array");
    for (size_t i = 0; i < j["layers"].size(); ++i) {
        SynthLayer layer;
        // Layers are numbered from 1 in messages.
        if (!ParseLayer(j["layers"][i], context + ", layer " + std::to_string(i + 1), layer, error))
            return false;
        recipe.layers.push_back(layer);
    }
    // The field limits alone do not ensure this: a start of 4.5 with 0.6 seconds of attack, hold
    // and release ends at 5.1.
    if (recipe.length() > 5) return r.Fail("longer than 5 seconds: effects are meant to be short");
    return true;
}

} // namespace

bool SoundBank::LoadFromJson(std::string_view text, std::string_view sourceName, std::string& error) {
    error.clear();
    const std::string source(sourceName);
    // With exceptions turned off, malformed text gives a discarded value instead of throwing.
    const json root = json::parse(text, nullptr, false);
    if (root.is_discarded()) return SetError(error, source + ": not valid JSON");
    if (!root.is_object()) return SetError(error, source + ": the top level must be an object");
    Reader r(root, source, error);
    r.OnlyFields({"sampleRate", "sounds"});
    // A fractional rate is accepted and truncated, so 22050.5 becomes 22050.
    const int sampleRate = static_cast<int>(r.Number("sampleRate", 44100, 8000, 96000, "Hz"));
    if (!r.Ok()) return false;
    if (!root.contains("sounds") || !root["sounds"].is_object() || root["sounds"].empty())
        return r.Fail("\"sounds\" must be an object with at least one sound");

    // Recipes and clips are built in locals, so a bad sound halfway through leaves the members as
    // they were. Both lists keep the same order, so equal indexes belong to the same sound.
    std::vector<SoundRecipe> recipes;
    for (const auto& [name, value] : root["sounds"].items()) {
        SoundRecipe recipe;
        if (!ParseSound(name, value, source + ": sound \"" + name + "\"", recipe, error)) return false;
        recipes.push_back(std::move(recipe));
    }
    std::vector<AudioClipPtr> clips;
    for (const SoundRecipe& recipe : recipes)
        clips.push_back(Synth::Render(recipe, sampleRate));
    recipes_ = std::move(recipes);
    clips_ = std::move(clips);
    return true;
}

bool SoundBank::LoadFile(const std::string& path, std::string& error) {
    const auto text = Files::ReadText(path);
    if (!text) return SetError(error, path + ": cannot be read");
    return LoadFromJson(*text, path, error);
}

namespace {
// The ready flag tells an empty slot from a bank that was prepared but failed to load; the failed
// one is still used, with its error, and not read again.
struct PreparedBank {
    bool ready = false;
    SoundBank bank;
    std::string error;
};
// Nothing here locks the slot, so Prepared and LoadDefault must not run at the same time.
PreparedBank& Waiting() {
    static PreparedBank prepared;
    return prepared;
}
} // namespace

SoundBank SoundBank::ReadDefault(std::string& error) {
    SoundBank bank;
    // The result can be ignored: on failure the bank stays empty and the error text tells the
    // caller.
    bank.LoadFile(Files::Join(Resources::AssetsPath(), "sounds.json"), error);
    return bank;
}

void SoundBank::Prepared(SoundBank bank, std::string error) {
    Waiting() = {true, std::move(bank), std::move(error)};
}

SoundBank SoundBank::LoadDefault() {
    // Taking the value out resets the slot, so a prepared bank is used once and a further
    // LoadDefault reads the file again.
    PreparedBank prepared = std::exchange(Waiting(), PreparedBank{});
    if (!prepared.ready) prepared.bank = ReadDefault(prepared.error);
    if (!prepared.error.empty()) Debug::LogError("Sounds: " + prepared.error);
    // The bank is a member of a local, which return would copy without the explicit move.
    return std::move(prepared.bank);
}

// Linear search. The returned pointer shares ownership, so a clip stays valid after the bank is
// reloaded or destroyed.
AudioClipPtr SoundBank::Get(std::string_view name) const {
    for (const AudioClipPtr& clip : clips_)
        if (clip->name == name) return clip;
    return nullptr;
}

} // namespace platform
