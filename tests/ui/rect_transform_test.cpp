#include "platform/core/Runtime.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransformUtility.h"
#include "platform/ui/UiBuilder.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

// A 1000 x 500 root element with its pivot at its centre, at the world origin.
class RectLayout : public ::testing::Test {
protected:
    Runtime runtime;
    GameObject& root = GameObject::Create("Root", std::make_unique<RectTransform>());
    RectTransform& rootRect = static_cast<RectTransform&>(root.transform());

    void SetUp() override { rootRect.SetRootSize({1000, 500}); }

    RectTransform& Child(const ui::Place& place) { return ui::CreateRect(root, "Child", place); }
};

struct LayoutCase {
    const char* name;
    ui::Place place;
    Rect expected; // in the root's space (origin at the root's centre)
};

void ExpectRect(const Rect& actual, const Rect& expected, const char* name) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f) << name;
    EXPECT_NEAR(actual.y, expected.y, 1e-3f) << name;
    EXPECT_NEAR(actual.width, expected.width, 1e-3f) << name;
    EXPECT_NEAR(actual.height, expected.height, 1e-3f) << name;
}

} // namespace

TEST_F(RectLayout, AnchorsPivotPositionAndSizePlaceTheElement) {
    const LayoutCase cases[] = {
        {"centred", ui::Place::Center({100, 50}), {-50, -25, 100, 50}},
        {"centred and moved", ui::Place::Center({100, 50}, {30, -10}), {-20, -35, 100, 50}},
        {"pinned to the top right",
         ui::Place::At(ui::Anchor::TopRight, {100, 50}, {-10, -10}),
         {390, 190, 100, 50}},
        {"pinned to the bottom left",
         ui::Place::At(ui::Anchor::BottomLeft, {100, 50}),
         {-500, -250, 100, 50}},
        {"pivot differs from the anchor",
         {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {100, 50}},
         {0, 0, 100, 50}},
        {"stretched with margins", ui::Place::Fill(10, 20, 30, 40), {-490, -220, 970, 430}},
        {"top band", ui::Place::TopBand(80, 16), {-484, 154, 968, 80}},
        {"bottom band", ui::Place::BottomBand(80), {-500, -250, 1000, 80}},
        {"lower half of the rows", ui::Place::Rows(0, 0.5f), {-500, -250, 1000, 250}},
        {"stretch narrower than its margins collapses", ui::Place::Fill(600), {0, 0, 0, 0}},
    };
    for (const LayoutCase& c : cases) {
        RectTransform& child = Child(c.place);
        rootRect.LayoutChildren();
        const Rect local = child.rect();
        const glm::vec2 at = glm::vec2(child.GetLocalPosition());
        ExpectRect({at.x + local.x, at.y + local.y, local.width, local.height}, c.expected, c.name);
        if (c.expected.width == 0) {
            // Collapsed, not inverted: the size never goes below zero.
            EXPECT_EQ(local.width, 0) << c.name;
        }
    }
}

TEST_F(RectLayout, NestedElementsLayOutInTheirParentsRectangle) {
    RectTransform& card = Child(ui::Place::Fill(100));
    RectTransform& title = ui::CreateRect(card, "Title", ui::Place::TopBand(50, 10));
    rootRect.LayoutChildren();
    const Rect r = title.WorldRect();
    // The card spans (-400, -150) to (400, 150); the title strip hangs 10 below its top edge.
    ExpectRect(r, {-390, 90, 780, 50}, "title");
}

TEST_F(RectLayout, MovingThroughTheTransformIsKept) {
    RectTransform& hand = Child(ui::Place::Center({40, 40}));
    rootRect.LayoutChildren();
    hand.SetPosition({120, -60, 0});
    rootRect.LayoutChildren();
    EXPECT_EQ(hand.anchoredPosition, glm::vec2(120, -60));
    EXPECT_EQ(glm::vec2(hand.GetPosition()), glm::vec2(120, -60));
    // An anchored-position change (a tween) is kept too.
    hand.anchoredPosition = {5, 6};
    rootRect.LayoutChildren();
    EXPECT_EQ(glm::vec2(hand.GetLocalPosition()), glm::vec2(5, 6));
}

TEST_F(RectLayout, ScaleOfAnElementScalesItsWorldRectangle) {
    RectTransform& badge = Child(ui::Place::Center({100, 40}));
    badge.SetLocalScale({1.5f, 1.5f, 1});
    rootRect.LayoutChildren();
    ExpectRect(badge.WorldRect(), {-75, -30, 150, 60}, "scaled badge");
}

TEST(RectTransformUtility, ScreenPointsMapIntoCanvasElements) {
    const glm::ivec2 saved{Screen::width, Screen::height};
    Screen::width = 768;
    Screen::height = 1664;
    {
        Runtime runtime;
        GameObject& canvasObject = ui::CreateCanvas("Canvas");
        Canvas& canvas = *canvasObject.GetComponent<Canvas>();
        RectTransform& box = ui::CreateRect(canvasObject, "Box",
                                            ui::Place::At(ui::Anchor::BottomLeft, {200, 100}, {100, 100}));
        box.pivot = {0, 0};
        canvas.UpdateLayout(); // positions are readable right after building

        const float scale = 768.0f / 1536.0f;
        glm::vec2 local;
        // The screen centre is the canvas pivot: local (0, 0).
        ASSERT_TRUE(RectTransformUtility::ScreenPointToLocalPointInRectangle(*canvas.rectTransform(),
                                                                             {384, 832}, nullptr, local));
        EXPECT_NEAR(local.x, 0, 1e-3f);
        EXPECT_NEAR(local.y, 0, 1e-3f);
        // A pixel maps to 1 / scale canvas units.
        ASSERT_TRUE(RectTransformUtility::ScreenPointToLocalPointInRectangle(
            *canvas.rectTransform(), {384 + 10, 832}, nullptr, local));
        EXPECT_NEAR(local.x, 10 / scale, 1e-3f);

        // The box's bottom left corner sits at 100 units from the screen's corner.
        const glm::vec2 corner(100 * scale, 100 * scale);
        ASSERT_TRUE(RectTransformUtility::ScreenPointToLocalPointInRectangle(box, corner + glm::vec2(5, 5),
                                                                             nullptr, local));
        EXPECT_NEAR(local.x, 5 / scale, 1e-3f);
        EXPECT_NEAR(local.y, 5 / scale, 1e-3f);
        EXPECT_TRUE(RectTransformUtility::RectangleContainsScreenPoint(box, corner));
        EXPECT_TRUE(
            RectTransformUtility::RectangleContainsScreenPoint(box, corner + glm::vec2(200, 100) * scale));
        EXPECT_FALSE(RectTransformUtility::RectangleContainsScreenPoint(box, corner - glm::vec2(1, 0)));
        EXPECT_FALSE(
            RectTransformUtility::RectangleContainsScreenPoint(box, corner + glm::vec2(0, 100 * scale + 1)));

        // Mapping the local point back through the canvas gives the screen point (a hand following a finger).
        ASSERT_TRUE(RectTransformUtility::ScreenPointToLocalPointInRectangle(*canvas.rectTransform(),
                                                                             {300, 500}, nullptr, local));
        const glm::vec3 world = canvas.transform().TransformPoint({local, 0});
        EXPECT_NEAR(world.x, 300, 1e-3f);
        EXPECT_NEAR(world.y, 500, 1e-3f);
    }
    Screen::width = saved.x;
    Screen::height = saved.y;
}

TEST(RectTransformUtility, WithACameraTheRayMeetsTheRectanglesPlane) {
    Runtime runtime;
    GameObject& cameraObject = GameObject::Create("Camera");
    Camera& camera = cameraObject.AddComponent<Camera>();
    cameraObject.transform().SetPosition({0, 0, -10});
    GameObject& board = GameObject::Create("Board", std::make_unique<RectTransform>());
    auto& rect = static_cast<RectTransform&>(board.transform());
    rect.sizeDelta = {4, 4};

    const glm::vec3 screenCentre = camera.WorldToScreenPoint({0, 0, 0});
    glm::vec2 local;
    ASSERT_TRUE(RectTransformUtility::ScreenPointToLocalPointInRectangle(rect, glm::vec2(screenCentre),
                                                                         &camera, local));
    EXPECT_NEAR(local.x, 0, 1e-3f);
    EXPECT_NEAR(local.y, 0, 1e-3f);
    const glm::vec3 offCentre = camera.WorldToScreenPoint({1.5f, -1, 0});
    ASSERT_TRUE(
        RectTransformUtility::ScreenPointToLocalPointInRectangle(rect, glm::vec2(offCentre), &camera, local));
    EXPECT_NEAR(local.x, 1.5f, 1e-3f);
    EXPECT_NEAR(local.y, -1, 1e-3f);
    EXPECT_FALSE(RectTransformUtility::RectangleContainsScreenPoint(
        rect, glm::vec2(camera.WorldToScreenPoint({3, 0, 0})), &camera));
}
