// The preference store's array and boolean encodings, and how reads of bad values fail.
#include "platform/core/Log.h"
#include "platform/prefs/PlayerPrefs.h"

#include <algorithm>
#include <array>
#include <gtest/gtest.h>
#include <memory>

namespace {

using platform::PlayerPrefs;
namespace enc = platform::prefs_encoding;

class PrefsTest : public ::testing::Test {
protected:
    // Each test starts with an empty store, so the key "k", which several tests use, carries
    // nothing over.
    void SetUp() override { PlayerPrefs::SetStore(std::make_unique<platform::MemoryPrefsStore>()); }
    void TearDown() override { PlayerPrefs::SetStore(nullptr); }

    // Lets a test compare raw bytes instead of Base64 text. A failed decode is reported with the
    // text but does not stop the test.
    static std::vector<uint8_t> Bytes(const std::string& base64) {
        std::vector<uint8_t> bytes;
        EXPECT_TRUE(enc::Base64Decode(base64, bytes)) << base64;
        return bytes;
    }
};

struct IntArrayCase {
    std::vector<int32_t> values;
    std::string text;
};

// The bytes are the marker 0x01 and then each value as four little-endian bytes, with no count. In
// {3, -1, 5} the 03 after the marker is the first value, not a length: 1 + 3 * 4 = 13 bytes. The
// length follows from the size, so an empty array is the marker alone, "AQ==".
TEST_F(PrefsTest, PrefsIntArraysEncodeAndDecodeBothWays) {
    const std::vector<IntArrayCase> cases = {
        {{3, -1, 5}, "AQMAAAD/////BQAAAA=="},
        {{}, "AQ=="},
        {{INT32_MIN, INT32_MAX}, "AQAAAID///9/"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(enc::EncodeIntArray(c.values), c.text);
        // Writing and reading are checked apart: first the text that SetIntArray stores, then a
        // read of the literal text. A matching mistake in encoder and decoder would pass a plain
        // round trip.
        PlayerPrefs::SetIntArray("k", c.values);
        EXPECT_EQ(PlayerPrefs::GetString("k"), c.text);
        PlayerPrefs::SetString("k", c.text);
        EXPECT_EQ(PlayerPrefs::GetIntArray("k"), c.values) << c.text;
    }
    EXPECT_EQ(Bytes("AQMAAAD/////BQAAAA=="),
              (std::vector<uint8_t>{0x01, 0x03, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0x05, 0, 0, 0}));
}

struct BoolArrayCase {
    std::vector<bool> values;
    std::vector<uint8_t> bytes;
};

// The bytes are the marker 0x02, the count as four little-endian bytes, then the values packed
// eight to a byte, lowest bit first. In the last case values 1 and 8 are true: value 1 sets bit 1
// of the first byte (0x02), value 8 sets bit 0 of the second (0x01). The count is needed because
// the last byte may be partly used, so an empty array still takes five bytes.
TEST_F(PrefsTest, PrefsBoolArraysEncodeAndDecodeBothWays) {
    const std::vector<BoolArrayCase> cases = {
        {{true, false, false}, {0x02, 0x03, 0, 0, 0, 0x01}},
        {std::vector<bool>(9, true), {0x02, 0x09, 0, 0, 0, 0xFF, 0x01}},
        {{}, {0x02, 0, 0, 0, 0}},
        {{false, true, false, false, false, false, false, false, true}, {0x02, 0x09, 0, 0, 0, 0x02, 0x01}},
    };
    for (const auto& c : cases) {
        // std::vector<bool> is not contiguous: copy into plain bools for the span.
        const std::unique_ptr<bool[]> plain(new bool[c.values.size() + 1]);
        std::copy(c.values.begin(), c.values.end(), plain.get());
        const std::span<const bool> values(plain.get(), c.values.size());
        EXPECT_EQ(Bytes(enc::EncodeBoolArray(values)), c.bytes);
        PlayerPrefs::SetBoolArray("k", values);
        EXPECT_EQ(PlayerPrefs::GetBoolArray("k"), c.values);
    }
    // The loop compares decoded bytes, so this pins the Base64 text itself, and the read below
    // starts from that literal.
    EXPECT_EQ(enc::EncodeBoolArray(std::array<bool, 3>{true, false, false}), "AgMAAAAB");
    PlayerPrefs::SetString("k", "AgMAAAAB");
    EXPECT_EQ(PlayerPrefs::GetBoolArray("k"), (std::vector<bool>{true, false, false}));
}

// A missing key is a normal state and stays silent, unlike a stored value that cannot be decoded,
// which logs an error.
TEST_F(PrefsTest, PrefsAbsentArraysReadEmptyWithoutALogLine) {
    platform::ScopedLogCapture log;
    EXPECT_TRUE(PlayerPrefs::GetIntArray("missing").empty());
    EXPECT_TRUE(PlayerPrefs::GetBoolArray("missing").empty());
    EXPECT_TRUE(log.Lines().empty());
}

enum class Reader { IntArray, BoolArray };

struct CorruptCase {
    const char* what;
    Reader reader;
    std::string stored; // Base64 text, or "int:" for an integer value
    std::string line;   // the one error line expected, with K for the key
};

// The expected lines also fix the order of the checks. For integers the size comes before the
// marker: "AgMAAAAB" is six bytes, which is not 1 + 4n, so it is corrupt although its marker is
// wrong too, while "AgMAAAA=" is five bytes, passes the size check and fails on its marker 0x02.
// For booleans, "AgkAAAD/" claims 9 values, which need two bytes of bits, but holds one, and
// "Av////8B" holds the count -1.
TEST_F(PrefsTest, PrefsCorruptArraysLogOneErrorLineAndReadEmpty) {
    const std::vector<CorruptCase> cases = {
        {"six bytes", Reader::IntArray, "AQIDBAUG", "Corrupt preference file for K"},
        {"three bytes", Reader::IntArray, "AQID", "Corrupt preference file for K"},
        {"empty text", Reader::IntArray, "", "Corrupt preference file for K"},
        {"a boolean array", Reader::IntArray, "AgMAAAAB", "Corrupt preference file for K"},
        {"wrong marker", Reader::IntArray, "AgMAAAA=", "K is not a Int32 array"},
        {"invalid Base64", Reader::IntArray, "AQ=!", "Corrupt preference file for K"},
        {"unpadded Base64", Reader::IntArray, "AQ", "Corrupt preference file for K"},
        {"an integer value", Reader::IntArray, "int:", "Corrupt preference file for K"},
        {"four bytes", Reader::BoolArray, "AgMAAA==", "Corrupt preference file for K"},
        {"no bytes", Reader::BoolArray, "", "Corrupt preference file for K"},
        {"an integer array", Reader::BoolArray, "AQMAAAD/////BQAAAA==", "K is not a boolean array"},
        {"invalid Base64", Reader::BoolArray, "Ag*MAAAAB", "Corrupt preference file for K"},
        {"count beyond its bits", Reader::BoolArray, "AgkAAAD/", "Corrupt preference file for K"},
        {"negative count", Reader::BoolArray, "Av////8B", "Corrupt preference file for K"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string key = "Circle0Values";
        // Stores a value of the wrong type under the key, which has to read as corrupt and not as
        // absent.
        if (c.stored == "int:")
            PlayerPrefs::SetInt(key, 5);
        else
            PlayerPrefs::SetString(key, c.stored);
        // The capture starts after the write, so the count below covers the read alone.
        platform::ScopedLogCapture log;
        const bool empty = c.reader == Reader::IntArray ? PlayerPrefs::GetIntArray(key).empty()
                                                        : PlayerPrefs::GetBoolArray(key).empty();
        EXPECT_TRUE(empty);
        std::string expected = c.line;
        // Replaces the first capital K, so a line in the table must have no other capital K before
        // its placeholder.
        expected.replace(expected.find('K'), 1, key);
        // Has to be an ASSERT: with no line logged, Lines()[0] below would read past the end.
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_EQ(log.Lines()[0].text, expected);
        EXPECT_EQ(log.Lines()[0].level, platform::LogLevel::Error);
    }
}

// A stored integer decides the result whatever the default is: 2 and -1 read false even with the
// default true. The default counts once the key is gone.
TEST_F(PrefsTest, PrefsBooleanReadsTrueOnlyForExactlyOne) {
    const std::vector<std::pair<int32_t, bool>> cases = {{1, true}, {0, false}, {2, false}, {-1, false}};
    for (const auto& [stored, expected] : cases) {
        PlayerPrefs::SetInt("b", stored);
        EXPECT_EQ(PlayerPrefs::GetBool("b", true), expected) << stored;
        EXPECT_EQ(PlayerPrefs::GetBool("b", false), expected) << stored;
    }
    PlayerPrefs::DeleteKey("b");
    EXPECT_TRUE(PlayerPrefs::GetBool("b", true));
    EXPECT_FALSE(PlayerPrefs::GetBool("b", false));
    PlayerPrefs::SetBool("b", true);
    EXPECT_EQ(PlayerPrefs::GetInt("b"), 1);
    PlayerPrefs::SetBool("b", false);
    // The default 9 tells a stored 0 from a missing key.
    EXPECT_EQ(PlayerPrefs::GetInt("b", 9), 0);
}

TEST_F(PrefsTest, PrefsValuesReadWithDefaultsHasDeleteAndDeleteAll) {
    EXPECT_EQ(PlayerPrefs::GetInt("Currency", 7), 7);
    EXPECT_FALSE(PlayerPrefs::HasKey("Currency"));
    // A negative value, different from the default 7, shows that the stored number comes back with
    // its sign.
    PlayerPrefs::SetInt("Currency", -25);
    PlayerPrefs::SetString("Name", "ring");
    EXPECT_TRUE(PlayerPrefs::HasKey("Currency"));
    EXPECT_EQ(PlayerPrefs::GetInt("Currency", 7), -25);
    EXPECT_EQ(PlayerPrefs::GetString("Name"), "ring");
    EXPECT_EQ(PlayerPrefs::GetInt("Name", 3), 3) << "a value of the other type reads as the default";
    EXPECT_EQ(PlayerPrefs::GetString("Currency", "d"), "d");
    PlayerPrefs::DeleteKey("Currency");
    // Deleting a key that was never set must do nothing; Name has to survive both deletes.
    PlayerPrefs::DeleteKey("Absent");
    EXPECT_FALSE(PlayerPrefs::HasKey("Currency"));
    EXPECT_TRUE(PlayerPrefs::HasKey("Name"));
    PlayerPrefs::DeleteAll();
    EXPECT_TRUE(PlayerPrefs::Store().Keys().empty());
}

} // namespace
