/*
 * Checks how sound recipes written in JSON become audio clips. The text is parsed and checked, a
 * fault comes back as a message that begins with the file's name, and accepted recipes are kept
 * beside their clips, which are found by name. Loading is all or nothing. The default bank can
 * also be read on another thread, or handed over through Prepared, process-wide state that the
 * next LoadDefault takes, so each hand-over here is followed by a LoadDefault in the same test.
 */
#include "platform/audio/SoundBank.h"
#include "platform/core/Files.h"
#include "platform/core/Log.h"

#include <cmath>
#include <gtest/gtest.h>
#include <thread>

using namespace platform;

namespace {

// One faulty text with the words its error must hold. The message is a fragment, so the rest of
// the wording is free to change.
struct BadData {
    const char* why;
    const char* json;
    const char* message; // part of the error
};

} // namespace

TEST(SoundBank, BadDataIsRejectedWithAMessageNamingThePlace) {
    // Layers are counted from 1 in the messages. The drone's hold of 5 s and release of 1 s add up
    // to 6 s, over the limit of 5 for a whole sound.
    const BadData cases[] = {
        {"not JSON", "{ nope", "test.json: not valid JSON"},
        {"no sounds", R"({"sampleRate": 44100})", "\"sounds\" must be an object"},
        {"unknown top-level field", R"({"sound": {}})", "unknown field \"sound\""},
        {"sample rate out of range", R"({"sampleRate": 10, "sounds": {"a": {}}})",
         "\"sampleRate\" must lie in"},
        {"no layers", R"({"sounds": {"tap": {"volume": 0.5}}})",
         "sound \"tap\": \"layers\" must be a non-empty array"},
        {"unknown wave", R"({"sounds": {"tap": {"layers": [{"wave": "sawtooth", "frequency": 440}]}}})",
         "sound \"tap\", layer 1: \"wave\" must be one of sine, triangle, square, saw, noise; got "
         "\"sawtooth\""},
        {"missing frequency", R"({"sounds": {"tap": {"layers": [{"wave": "sine"}]}}})",
         "sound \"tap\", layer 1: missing \"frequency\""},
        {"bad note", R"({"sounds": {"tap": {"layers": [{"wave": "sine", "frequency": "H4"}]}}})",
         "\"frequency\" is not a note name"},
        {"frequency out of range", R"({"sounds": {"tap": {"layers": [{"wave": "sine", "frequency": 5}]}}})",
         "\"frequency\" must be a frequency from 20 to 20000 Hz"},
        {"negative release",
         R"({"sounds": {"tap": {"layers": [{"wave": "sine", "frequency": 440}, {"wave": "noise", "release": -1}]}}})",
         "sound \"tap\", layer 2: \"release\" must lie in [0, 5] seconds, got -1"},
        {"misspelt field", R"({"sounds": {"tap": {"layers": [{"wave": "noise", "relase": 0.1}]}}})",
         "unknown field \"relase\""},
        {"text where a number belongs",
         R"({"sounds": {"tap": {"layers": [{"wave": "noise", "gain": "loud"}]}}})",
         "\"gain\" must be a number"},
        {"silent layer", R"({"sounds": {"tap": {"layers": [{"wave": "noise", "attack": 0, "release": 0}]}}})",
         "the layer is silent"},
        {"bad vibrato",
         R"({"sounds": {"tap": {"layers": [{"wave": "sine", "frequency": 440, "vibrato": {"speed": 3}}]}}})",
         "sound \"tap\", layer 1, vibrato: unknown field \"speed\""},
        {"too long",
         R"({"sounds": {"drone": {"layers": [{"wave": "sine", "frequency": 440, "hold": 5, "release": 1}]}}})",
         "longer than 5 seconds"},
    };
    for (const BadData& c : cases) {
        SoundBank bank;
        std::string error;
        EXPECT_FALSE(bank.LoadFromJson(c.json, "test.json", error)) << c.why;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.why << ": " << error;
        // A backward search from position 0 can match only at the very start, so this checks the
        // prefix.
        EXPECT_EQ(error.rfind("test.json", 0), 0u) << c.why << ": " << error;
        EXPECT_EQ(bank.Count(), 0u) << c.why;
    }
}

TEST(SoundBank, NotesAndNumbersBothGiveFrequencies) {
    SoundBank bank;
    std::string error;
    ASSERT_TRUE(
        bank.LoadFromJson(R"({"sounds": {"a": {"layers": [{"wave": "sine", "frequency": "A4", "to": "C#5"}]},
                                                 "b": {"layers": [{"wave": "sine", "frequency": 261.6}]}}})",
                          "test.json", error))
        << error;
    ASSERT_EQ(bank.Recipes().size(), 2u);
    EXPECT_FLOAT_EQ(bank.Recipes()[0].layers[0].frequency, 440.0f);
    // C#5 lies four semitones above A4: 440 * 2^(4/12) = 554.37 Hz.
    EXPECT_NEAR(bank.Recipes()[0].layers[0].endFrequency, 554.37f, 0.01f);
    EXPECT_NE(bank.Get("b"), nullptr);
    EXPECT_EQ(bank.Get("c"), nullptr);
}

TEST(SoundBank, AFailedLoadKeepsTheBankAsItWas) {
    SoundBank bank;
    std::string error;
    ASSERT_TRUE(
        bank.LoadFromJson(R"({"sounds": {"a": {"layers": [{"wave": "noise"}]}}})", "one.json", error));
    // The empty list of layers fails a load into a bank that already holds "a". Clearing the bank
    // before the new text is accepted would lose that sound.
    EXPECT_FALSE(bank.LoadFromJson(R"({"sounds": {"b": {"layers": []}}})", "two.json", error));
    EXPECT_NE(bank.Get("a"), nullptr);
}

TEST(SoundBank, AMissingFileIsReported) {
    SoundBank bank;
    std::string error;
    EXPECT_FALSE(bank.LoadFile("/nonexistent/sounds.json", error));
    EXPECT_EQ(error, "/nonexistent/sounds.json: cannot be read");
}

TEST(SoundBank, TheGamesEightSoundsAreShortDistinctAndAudible) {
    ScopedLogCapture log;
    const SoundBank bank = SoundBank::LoadDefault();
    // The message after << is evaluated just when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(log.Lines().empty()) << log.Lines().front().text;
    const char* names[] = {"itemTap", "wrongTap",    "levelEnd", "prestige",
                           "merge",   "ringChanged", "stuck",    "buttonTap"};
    std::vector<AudioClipPtr> clips;
    for (const char* name : names) {
        const AudioClipPtr clip = bank.Get(name);
        ASSERT_NE(clip, nullptr) << name;
        EXPECT_GT(clip->length(), 0.03f) << name;
        EXPECT_LT(clip->length(), 1.0f) << name;
        float peak = 0, energy = 0;
        for (float v : clip->samples) {
            peak = std::max(peak, std::abs(v));
            energy += v * v;
        }
        EXPECT_LE(peak, 1.0f) << name;
        // The root mean square guards against a nearly silent clip; a single loud click would be
        // enough to pass a check on the peak.
        EXPECT_GT(std::sqrt(energy / static_cast<float>(clip->samples.size())), 0.03f) << name;
        // Each clip is compared with those before it, so each pair is met once: 8 sounds make 28
        // comparisons.
        for (const AudioClipPtr& other : clips)
            EXPECT_NE(clip->samples, other->samples) << name << " vs " << other->name;
        clips.push_back(clip);
    }
    EXPECT_EQ(bank.Count(), 8u);
}

TEST(SoundBank, TheDefaultBankReadOnAnotherThreadIsTheOneLoadDefaultMakes) {
    std::string error;
    SoundBank read;
    // The join makes sure that both the bank and the error are written before this thread looks at
    // them.
    std::thread([&] { read = SoundBank::ReadDefault(error); }).join();
    EXPECT_EQ(error, "");
    const SoundBank made = SoundBank::LoadDefault();
    ASSERT_EQ(read.Count(), made.Count());
    for (const SoundRecipe& recipe : made.Recipes()) {
        ASSERT_NE(read.Get(recipe.name), nullptr) << recipe.name;
        // Equal sample for sample, so rendering has to give the same result each time, whichever
        // thread runs it.
        EXPECT_EQ(read.Get(recipe.name)->samples, made.Get(recipe.name)->samples) << recipe.name;
    }
}

TEST(SoundBank, LoadDefaultTakesAPreparedBankOnceWithItsError) {
    SoundBank beep;
    std::string error;
    ASSERT_TRUE(beep.LoadFromJson(R"({"sounds": {"beep": {"layers": [{"wave": "sine", "frequency": 440}]}}})",
                                  "beep.json", error));
    SoundBank::Prepared(std::move(beep), "");
    const SoundBank prepared = SoundBank::LoadDefault();
    EXPECT_EQ(prepared.Count(), 1u);
    EXPECT_NE(prepared.Get("beep"), nullptr);
    // Taken once: the next bank is made afresh.
    EXPECT_NE(SoundBank::LoadDefault().Get("itemTap"), nullptr);

    ScopedLogCapture log;
    // A prepared error does not lead to a fresh read: LoadDefault hands out the empty bank it was
    // given and logs the error with "Sounds: " in front.
    SoundBank::Prepared(SoundBank{}, "sounds.json: cannot be read");
    EXPECT_EQ(SoundBank::LoadDefault().Count(), 0u);
    EXPECT_TRUE(log.Contains("Sounds: sounds.json: cannot be read", LogLevel::Error));
}
