// The colour-safe keys: the arithmetic checked against published values, the shipped palette told
// apart under each dichromacy (where the designer's palette is not), and the palette on the board.
#include "tests/board/ColourScience.h"
#include "tests/board/GameSceneFixture.h"

#include "Project/Scripts/Core/BoardPalette.h"
#include "Project/Scripts/Managers/Settings.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/render/Label.h"
#include "platform/render/Renderer.h"

#include <string>
#include <vector>

namespace board_test {
namespace {

using namespace colour_science;
namespace Settings = Project::Scripts::Managers::Settings;

// Keys of two rings must look unlike at a glance: far above the just noticeable difference
// (about 1 to 2.3 in CIEDE2000), and apart from the board's background as well.
constexpr double kTellApart = 20;

// The least CIEDE2000 difference between two colours of `colours`, or between one of them and
// `background`, as seen with `vision`.
double LeastDifference(const std::vector<platform::Color>& colours, const platform::Color& background,
                       Vision vision) {
    double least = 1e9;
    for (size_t i = 0; i < colours.size(); ++i) {
        const Lab seen = Simulate(colours[i], vision);
        least = std::min(least, DeltaE2000(seen, Simulate(background, vision)));
        for (size_t j = i + 1; j < colours.size(); ++j)
            least = std::min(least, DeltaE2000(seen, Simulate(colours[j], vision)));
    }
    return least;
}

TEST(ColourScience, MatchesPublishedValues) {
    // CIEDE2000 test pairs of Sharma, Wu and Dalal (2005).
    const struct {
        Lab one, two;
        double expected;
    } pairs[] = {
        {{50, 2.6772, -79.7751}, {50, 0, -82.7485}, 2.0425},
        {{50, 3.1571, -77.2803}, {50, 0, -82.7485}, 2.8615},
        {{50, -1.3802, -84.2814}, {50, 0, -82.7485}, 1.0000},
        {{50, 0, 0}, {50, -1, 2}, 2.3669},
        {{50, 2.5, 0}, {73, 25, -18}, 27.1492},
        {{50, 2.5, 0}, {61, -5, 29}, 22.8977},
        {{50, 2.5, 0}, {56, -27, -3}, 31.9030},
        {{60.2574, -34.0099, 36.2677}, {60.4626, -34.1751, 39.4387}, 1.2644},
    };
    for (const auto& p : pairs) {
        EXPECT_NEAR(DeltaE2000(p.one, p.two), p.expected, 1e-4);
        EXPECT_NEAR(DeltaE2000(p.two, p.one), p.expected, 1e-4); // symmetric
    }
    // sRGB red in CIELAB, and white and black at the ends of the lightness scale.
    const Lab red = LabOf({1, 0, 0, 1});
    EXPECT_NEAR(red.L, 53.24, 0.01);
    EXPECT_NEAR(red.a, 80.09, 0.01);
    EXPECT_NEAR(red.b, 67.20, 0.01);
    EXPECT_NEAR(LabOf(platform::Color::White()).L, 100, 1e-3);
    EXPECT_NEAR(LabOf({0, 0, 0, 1}).L, 0, 1e-9);
    // A dichromat still sees white and black as they are; a protanope sees red and green alike
    // far more than anyone else does.
    for (const Vision v : kVisions) {
        EXPECT_NEAR(Simulate(platform::Color::White(), v).L, 100, 0.01) << VisionName(v);
        EXPECT_NEAR(Simulate(platform::Color::White(), v).a, 0, 0.05) << VisionName(v);
    }
    const platform::Color green{0, 0.5f, 0, 1};
    EXPECT_LT(
        DeltaE2000(Simulate({0.7f, 0.2f, 0, 1}, Vision::Protanopia), Simulate(green, Vision::Protanopia)),
        DeltaE2000(LabOf({0.7f, 0.2f, 0, 1}), LabOf(green)) / 3);
    // WCAG contrast: 21:1 for black on white, and grey #777777 just under 4.5:1 on white.
    EXPECT_NEAR(ContrastRatio({0, 0, 0, 1}, platform::Color::White()), 21, 1e-9);
    EXPECT_NEAR(ContrastRatio({0x77 / 255.0f, 0x77 / 255.0f, 0x77 / 255.0f, 1}, platform::Color::White()),
                4.48, 0.01);
}

class ColourSafeTest : public GameSceneTest {};

TEST_F(ColourSafeTest, TheShippedPaletteIsToldApartInEveryVisionAndTheDesignersIsNot) {
    const DesignerData& data = Data();
    const std::vector<platform::Color>& safe = data.board.colourSafeRings;
    ASSERT_GE(safe.size(), data.levels.front().rings.size() - 1)
        << "every ring a player meets has its own colour";
    std::vector<platform::Color> designers;
    for (const auto& ring : data.levels.front().rings)
        designers.push_back(ring.colour);
    double designersLeast = 1e9;
    for (const Vision v : kVisions) {
        SCOPED_TRACE(VisionName(v));
        EXPECT_GE(LeastDifference(safe, data.board.background, v), kTellApart);
        designersLeast = std::min(designersLeast, LeastDifference(designers, data.board.background, v));
    }
    // The check tells: two of the designer's ring colours (teal and orange) look nearly alike
    // with deuteranopia.
    EXPECT_LT(designersLeast, kTellApart);
}

TEST_F(ColourSafeTest, TheBoardTakesThePaletteAndShowsEachRingsBand) {
    platform::PlayerPrefs::SetInt(Settings::kColourSafeKeysKey, 1);
    Load();
    Tick(2);
    const DesignerData::LevelLayout& layout = LayoutData();
    const std::vector<platform::Color>& safe = Data().board.colourSafeRings;
    for (size_t i = 0; i < LevelInPlay().circles.size(); ++i) {
        Circle& ring = Ring(i);
        SCOPED_TRACE(ring.name());
        const platform::Color expected = safe[i % safe.size()];
        EXPECT_EQ(LevelInPlay().CircleDataOf(ring)->circleMaterial->color, expected);
        // The seeded keys on the second and third rings show it.
        for (const auto& key : ring.currentItems)
            if (key) {
                EXPECT_EQ(key->boxRenderer->DrawnMaterial()->color, expected);
            }
        // Its band, "min–max", beside its tube.
        const platform::Transform* band = ring.transform().Find(ring.name() + " Band");
        ASSERT_NE(band, nullptr);
        const auto* label = band->gameObject().GetComponent<platform::Label>();
        EXPECT_EQ(label->text, std::to_string(layout.rings[i].minLevel) + "\xE2\x80\x93" +
                                   std::to_string(layout.rings[i].maxLevel));
        EXPECT_EQ(band->gameObject().activeInHierarchy(), ring.gameObject().activeInHierarchy());
        if (!ring.gameObject().activeInHierarchy()) continue; // the last ring waits for the intro
        const float radius = layout.ringMeshRadius * ring.meshTransform->GetLossyScale().x;
        EXPECT_NEAR(
            glm::distance(glm::vec2(band->GetPosition()), glm::vec2(ring.meshTransform->GetPosition())),
            radius, 1e-3f);
    }
    // Off again: the designer's colours, on keys that were flashed red meanwhile too.
    Game().CantSnapItem(&Ring(1));
    Tick(3);
    Settings::SetColourSafeKeys(false);
    platform::FindObjectOfType<Project::Scripts::Core::BoardPalette>()->Apply();
    for (const auto& entry : layout.rings)
        for (const auto& ring : LevelInPlay().circles)
            if (ring->name() == entry.name) {
                EXPECT_EQ(LevelInPlay().CircleDataOf(*ring)->circleMaterial->color, entry.colour);
                for (const auto& key : ring->currentItems) {
                    if (key) {
                        EXPECT_EQ(key->boxRenderer->DrawnMaterial()->color, entry.colour) << ring->name();
                    }
                }
                EXPECT_EQ(ring->transform().Find(ring->name() + " Band")->gameObject().activeSelf(), false);
            }
}

} // namespace
} // namespace board_test
