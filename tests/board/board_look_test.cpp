// The board's look where players tripped: rings at least a few pixels thick on any screen, numbers
// that stay on their keys, and entry indicators that point at the ring.
#include "tests/board/GameSceneFixture.h"

#include "Project/Scripts/Core/BoardMarks.h"
#include "app/render/FontAtlas.h"
#include "app/render/TextLayout.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/Label.h"
#include "platform/render/Renderer.h"

#include <string>

namespace board_test {
namespace {

class BoardLookTest : public GameSceneTest {
protected:
    void TearDown() override {
        platform::Screen::width = 540;
        platform::Screen::height = 1170;
        GameSceneTest::TearDown();
    }
    // A ring's tube as drawn: its thickness on screen, in pixels.
    float TubePixels(const Circle& ring) {
        const platform::Transform& mesh = *ring.meshTransform;
        const auto* renderer = mesh.gameObject().GetComponent<platform::SkinnedMeshRenderer>();
        const float tube = (LayoutData().ringTubeRadius + renderer->GetBlendShapeWeight(0) / 100.0f) *
                           mesh.GetLossyScale().x;
        const platform::Camera& camera = *platform::Camera::main();
        const glm::vec3 a = camera.WorldToScreenPoint(mesh.GetPosition());
        const glm::vec3 b = camera.WorldToScreenPoint(mesh.GetPosition() + glm::vec3(0, 2 * tube, 0));
        return std::abs(b.y - a.y);
    }
};

TEST_F(BoardLookTest, EveryRingIsAtLeastItsLeastThicknessOnAnyScreenAndNoThinnerRingIsThickened) {
    const float least = Data().board.ringMinimumTubePixels;
    ASSERT_GT(least, 0);
    const glm::ivec2 screens[] = {{540, 1170}, {270, 585}, {1080, 2340}, {1536, 2048}};
    Load();
    for (const glm::ivec2 screen : screens) {
        SCOPED_TRACE(std::to_string(screen.x) + "x" + std::to_string(screen.y));
        platform::Screen::width = screen.x;
        platform::Screen::height = screen.y;
        Tick();
        for (const auto& ring : LevelInPlay().circles) {
            if (!ring->gameObject().activeInHierarchy()) continue; // not drawn
            const float drawn = TubePixels(*ring);
            EXPECT_GE(drawn, least - 1e-3f) << ring->name();
            // A tube the designer made thick enough keeps its thickness.
            const float weight = ring->meshTransform->gameObject()
                                     .GetComponent<platform::SkinnedMeshRenderer>()
                                     ->GetBlendShapeWeight(0);
            if (weight > 0) {
                EXPECT_NEAR(drawn, least, 1e-2f) << ring->name();
            }
        }
    }
    // At the phone's size the outer ring is thick already, and the inner ones are not.
    platform::Screen::width = 540;
    platform::Screen::height = 1170;
    Tick();
    const auto weight = [&](size_t i) {
        return Ring(i)
            .meshTransform->gameObject()
            .GetComponent<platform::SkinnedMeshRenderer>()
            ->GetBlendShapeWeight(0);
    };
    EXPECT_EQ(weight(0), 0);
    EXPECT_GT(weight(3), 0);
}

TEST_F(BoardLookTest, AKeysNumberStaysOnItsKey) {
    frontend::FontAtlas atlas;
    std::string error;
    ASSERT_TRUE(atlas.Load(error)) << error;
    Load();
    Tick(2);
    const Item& key = *Front(0);
    const platform::Label& label = *key.levelText;
    const float face = Data().board.keyBoxSize.x; // the label's units are the box's
    ASSERT_GT(label.maxWidth, 0);
    EXPECT_LT(label.maxWidth, face);
    frontend::TextStyle style;
    style.lineHeight = label.fontSize;
    style.bold = label.bold;
    for (const int level : {1, 9, 10, 12, 99, 100, 999}) {
        SCOPED_TRACE(level);
        const frontend::TextBlock block = frontend::LayoutText(atlas, std::to_string(level), style);
        const float fit = frontend::FitToWidth(block, label.maxWidth);
        EXPECT_LE(block.Width() * fit, label.maxWidth + 1e-5f);
        if (block.Width() <= label.maxWidth) {
            EXPECT_EQ(fit, 1); // a short number keeps its size
        }
    }
    // Two digits are wider than the limit: the rule is what keeps them on the key.
    EXPECT_GT(frontend::LayoutText(atlas, "10", style).Width(), label.maxWidth);
}

TEST_F(BoardLookTest, AnEntryIndicatorIsAChevronPointingAtItsRing) {
    Load();
    Tick(2);
    const Level::IndicatorSlots& group = LevelInPlay().indicatorSlotsList.front();
    const platform::Camera& camera = *platform::Camera::main();
    const glm::vec3 ringCentre = camera.WorldToScreenPoint(Ring(0).transform().GetPosition());
    for (const auto& indicator : *group.slots) {
        const auto* renderer = indicator->GetComponent<platform::Renderer>();
        const platform::Mesh& mesh = *renderer->mesh;
        // From the middle of its shape, its point (the vertex nearest the ring's centre) lies
        // towards the ring's centre: the chevron points at the ring.
        glm::vec2 middle{0}, point{0};
        float best = 1e9f;
        for (const glm::vec3& p : mesh.positions) {
            const glm::vec2 s(camera.WorldToScreenPoint(indicator->transform().TransformPoint(p)));
            middle += s / static_cast<float>(mesh.positions.size());
            const float d = glm::distance(s, glm::vec2(ringCentre));
            if (d < best) best = d, point = s;
        }
        const glm::vec2 inward = glm::normalize(glm::vec2(ringCentre) - middle);
        EXPECT_GT(glm::dot(glm::normalize(point - middle), inward), 0.99f) << indicator->name();
        EXPECT_FALSE(renderer->DrawnMaterial()->lit); // a glow: its colour as it is
    }
}

} // namespace
} // namespace board_test
