// Every text of the interface against what is drawn behind it: at least 4.5:1 (WCAG 2, relative
// luminance), on every screen a player meets.
//
// A text's colour, blended over what lies under the middle of its box (the board's background,
// then each shape drawn before it there, icons aside), is compared with that. Light text with a
// dark rim of at least 5 % of its size (buttons, badges) is read against its rim: it is then
// compared with the rim blended over the same.
#include "tests/board/ColourScience.h"
#include "tests/reward/RewardSceneFixture.h"

#include "FPSCounter/Runtime/FPSCounter.h"
#include "platform/core/Application.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/render/DrawList.h"
#include "platform/ui/CanvasDrawer.h"
#include "platform/ui/Theme.h"

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace reward_test {
namespace {

using colour_science::ContrastRatio;
using colour_science::Over;
using platform::Color;

constexpr double kLeast = 4.5;
constexpr float kRimShare = 0.05f;

class ContrastTest : public RewardSceneTest {
protected:
    void TearDown() override {
        platform::Application::developerMode = true;
        RewardSceneTest::TearDown();
    }

    // Checks every text drawn now; returns the texts seen.
    std::set<std::string> CheckScreen(const char* screen) {
        SCOPED_TRACE(screen);
        platform::DrawList list;
        platform::CanvasDrawer::Draw(list);
        std::set<std::string> seen;
        for (size_t i = 0; i < list.ui.size(); ++i) {
            if (list.ui[i].kind != platform::UiItem::Kind::Text) continue;
            const platform::UiText& text = list.ui[i].text;
            const glm::vec2 middle = (text.min + text.max) * 0.5f;
            Color behind = Data().board.background;
            for (size_t j = 0; j < i; ++j) {
                const platform::UiItem& item = list.ui[j];
                if (item.kind != platform::UiItem::Kind::Quad ||
                    item.quad.shape == platform::SpriteShape::Icon)
                    continue;
                const platform::UiQuad& q = item.quad;
                if (middle.x >= q.min.x && middle.x <= q.max.x && middle.y >= q.min.y && middle.y <= q.max.y)
                    behind = Over(q.color, behind);
            }
            const bool rimmed = text.outlineWidth >= kRimShare * text.pixelSize && text.outlineColor.a > 0;
            const Color ground = rimmed ? Over(text.outlineColor, behind) : behind;
            const double ratio = ContrastRatio(Over(text.color, ground), ground);
            EXPECT_GE(ratio, kLeast) << "\"" << text.text << "\"" << (rimmed ? " on its rim" : "");
            seen.insert(text.text);
        }
        return seen;
    }
};

bool Saw(const std::set<std::string>& seen, const std::string& part) {
    for (const std::string& text : seen)
        if (text.find(part) != std::string::npos) return true;
    return false;
}

TEST_F(ContrastTest, EveryTextOnEveryScreenStandsOutFromItsBackground) {
    platform::Application::developerMode = true;
    // Less than any upgrade: every tile greyed.
    const auto& data = Data();
    platform::PlayerPrefs::SetInt(
        "Currency", std::min({data.rowLevelPrices->PriceOf(1), data.columnLevelPrices->PriceOf(1),
                              data.minItemLevelPricing->PriceOf(1)}) -
                        1);
    Load();
    std::set<std::string> seen = CheckScreen("play");
    ASSERT_TRUE(Press("SettingsButton"));
    Tick();
    for (const std::string& t : CheckScreen("settings"))
        seen.insert(t);
    ASSERT_TRUE(Press("CloseSettingsButton"));
    ASSERT_TRUE(Press("DebugButton"));
    Tick();
    for (const std::string& t : CheckScreen("debug panel"))
        seen.insert(t);
    ASSERT_TRUE(Press("CloseDebugButton"));
    Game().Success();
    Tick(40);
    for (const std::string& t : CheckScreen("level won"))
        seen.insert(t);
    platform::GameObject* won = Ui().SucceedPanel.Get();
    won->SetActive(false);
    OpenPanel();
    ASSERT_TRUE(Press("RowButton")); // refused: "NOT ENOUGH MONEY" on a greyed tile
    Tick(3);
    for (const std::string& t : CheckScreen("upgrades"))
        seen.insert(t);

    for (const char* text :
         {"Level 1", "Tap a key to send it to a ring", "SETTINGS", "Colours for colour blindness",
          "RESET SAVED DATA", "DEBUG PANEL", "Last Action", "LEVEL COMPLETE!",
          "Your keys on the rings are worth", "TAP TO COLLECT", "UPGRADES",
          "They stay with you for every level", "NOT ENOUGH MONEY", "Lvl.1", "NEXT LEVEL"})
        EXPECT_TRUE(Saw(seen, text)) << "not checked: " << text;
}

TEST_F(ContrastTest, TheFrameCountersColoursReadOnItsWell) {
    // The counter's well is the interface's ink.
    const Color well = platform::ui::Theme::Default().ink;
    for (const Color c : {Extensions::FPSCounter::GreenColor, Extensions::FPSCounter::OrangeColor,
                          Extensions::FPSCounter::RedColor})
        EXPECT_GE(ContrastRatio(c, well), kLeast);
}

TEST_F(ContrastTest, TheCheckFailsTheColoursPlayersCouldNotRead) {
    // The level text of a greyed tile before (ink at 72 % on the old grey, 2.8:1) and the old
    // secondary text on a card (3.3:1).
    const Color ink = platform::ui::Theme::Default().ink;
    const Color oldGrey{0.62f, 0.6f, 0.68f, 1};
    EXPECT_NEAR(ContrastRatio(Over({ink.r, ink.g, ink.b, 0.72f}, oldGrey), oldGrey), 2.8, 0.05);
    EXPECT_LT(ContrastRatio({0.56f, 0.52f, 0.68f, 1}, platform::ui::Theme::Default().panel), 3.3);
    EXPECT_GE(ContrastRatio(platform::ui::Theme::Default().mutedInk, platform::ui::Theme::Default().panel),
              kLeast);
}

} // namespace
} // namespace reward_test
