/*
 * Exercises the codec without files: Encode turns a record into a JSON tree, ToCbor and FromCbor
 * carry the tree through bytes, FromJsonText parses text, and Decode fills a record. Text that is
 * not valid UTF-8 must end in a DataError on the way out and on the way in, so neither side relies
 * on the other having checked it.
 */
#include "SaveFixture.h"

#include "extension-library/DataController/RecordCodec.h"

#include <cmath>

namespace {

using Extensions::DataError;
using Extensions::RecordCodec;
using save_test::Progress;
using save_test::Sample;

TEST(RecordCodec, RecognisesValidUtf8) {
    const struct {
        std::string text;
        bool valid;
    } cases[] = {
        {"", true},
        {"plain", true},
        {"Zo\xC3\xAB \xF0\x9F\x94\x91", true},
        {"\xC3", false},             // cut off
        {"\xC0\xAF", false},         // overlong
        {"\xED\xA0\x80", false},     // a surrogate
        {"\xF4\x90\x80\x80", false}, // beyond U+10FFFF
        {"\x80", false},             // a continuation byte alone
    };
    for (const auto& c : cases)
        EXPECT_EQ(RecordCodec::IsValidUtf8(c.text), c.valid) << c.text;
}

TEST(RecordCodec, CborKeepsNumbersJsonCanNot) {
    Progress p = Sample();
    p.ratio = std::numeric_limits<double>::infinity();
    Progress back;
    RecordCodec::Decode(RecordCodec::FromCbor(RecordCodec::ToCbor(RecordCodec::Encode(p))), back);
    EXPECT_EQ(back, p);
}

TEST(RecordCodec, BrokenUtf16IsRefused) {
    // The explicit length keeps the zero byte, where a plain literal would end the string.
    EXPECT_THROW(RecordCodec::FromJsonText(std::string("\xFF\xFE\x00\xD8", 4)),
                 DataError);                                                            // lone high surrogate
    EXPECT_THROW(RecordCodec::FromJsonText(std::string("\xFE\xFF\x00", 3)), DataError); // odd length
}

TEST(RecordCodec, TextThatIsNotUtf8IsRefusedOnBothSides) {
    Progress p;
    p.counters["bad\xFF"] = 1;
    EXPECT_THROW(RecordCodec::Encode(p), DataError);
    // Built by hand to get round Encode, which would refuse the text first; the reading side has
    // to catch it.
    nlohmann::json tree = {{"name", "\xFF"}};
    Progress back;
    EXPECT_THROW(RecordCodec::Decode(RecordCodec::FromCbor(RecordCodec::ToCbor(tree)), back), DataError);
}

} // namespace
