#include "platform/render/RichText.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

struct RunCase {
    std::string text;
    bool bold;
    bool hasColor;
    Color color;
};

void ExpectRuns(std::string_view input, const std::vector<RunCase>& expected) {
    const std::vector<TextRun> runs = ParseRichText(input);
    ASSERT_EQ(runs.size(), expected.size()) << input;
    for (size_t i = 0; i < runs.size(); ++i) {
        EXPECT_EQ(runs[i].text, expected[i].text) << input << " run " << i;
        EXPECT_EQ(runs[i].bold, expected[i].bold) << input << " run " << i;
        EXPECT_EQ(runs[i].hasColor, expected[i].hasColor) << input << " run " << i;
        if (expected[i].hasColor) {
            EXPECT_EQ(runs[i].color, expected[i].color) << input << " run " << i;
        }
    }
}

constexpr Color kRed{1, 0, 0, 1};

} // namespace

TEST(RichText, BoldTagsMakeBoldRuns) {
    ExpectRuns("Toggle to <b>On</b>!",
               {{"Toggle to ", false, false, {}}, {"On", true, false, {}}, {"!", false, false, {}}});
}

TEST(RichText, ColourTagsColourTheirRuns) {
    ExpectRuns("<color=#FF0000>hi</color> there", {{"hi", false, true, kRed}, {" there", false, false, {}}});
    ExpectRuns("<color=#00FF0080>half</color>", {{"half", false, true, {0, 1, 0, 128.0f / 255.0f}}});
}

TEST(RichText, TagsNest) {
    ExpectRuns("<color=#FF0000>a<b>b</b></color>", {{"a", false, true, kRed}, {"b", true, true, kRed}});
}

TEST(RichText, UnknownOrMalformedTagsShowAsText) {
    ExpectRuns("<i>x</i>", {{"<i>x</i>", false, false, {}}});
    ExpectRuns("<color=#GG0000>x</color>", {{"<color=#GG0000>x</color>", false, false, {}}});
    ExpectRuns("a </b> b", {{"a </b> b", false, false, {}}});
    ExpectRuns("1 < 2 > 0", {{"1 < 2 > 0", false, false, {}}});
    ExpectRuns("open <b", {{"open <b", false, false, {}}});
}

TEST(RichText, AnUnclosedTagRunsToTheEnd) {
    ExpectRuns("<b>all bold", {{"all bold", true, false, {}}});
}

TEST(RichText, WithRichTextOffTagsAreText) {
    const std::vector<TextRun> runs = ParseRichText("<b>x</b>", false);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].text, "<b>x</b>");
    EXPECT_FALSE(runs[0].bold);
}

TEST(RichText, StripKeepsTheVisibleCharacters) {
    EXPECT_EQ(StripRichText("Last Action\nToggle <b>On</b> <i>!</i>"), "Last Action\nToggle On <i>!</i>");
}
