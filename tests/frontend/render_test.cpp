// Rendering, checked by regions of real frames drawn offscreen (no golden images): the demo
// scene's keys, numbers, ring and platform; pixels against ray casts; blending order; blend
// shapes; text sharpness.
#include "OffscreenFixture.h"

#include "app/demo/DemoScenes.h"
#include "app/demo/RenderDemo.h"

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/render/Label.h"
#include "platform/render/Renderer.h"

#include <algorithm>

namespace {

using frontend::Rgb;
using frontend::RgbImage;
using platform::Color;
using platform::GameObject;

platform::Camera& MakeCamera(glm::vec3 position = {0, 0, -10}, glm::vec3 euler = {0, 0, 0},
                             Color background = {0, 0, 0, 1}) {
    GameObject& o = GameObject::Create("Camera");
    o.tag = "MainCamera";
    o.transform().SetPosition(position);
    o.transform().SetEulerAngles(euler);
    auto& camera = o.AddComponent<platform::Camera>();
    camera.backgroundColor = background;
    return camera;
}

// A flat quad in the XY plane facing a camera that looks along +Z.
platform::MeshPtr Quad(float half) {
    auto mesh = std::make_shared<platform::Mesh>();
    mesh->positions = {{-half, -half, 0}, {-half, half, 0}, {half, half, 0}, {half, -half, 0}};
    mesh->normals.assign(4, glm::vec3(0, 0, -1));
    mesh->indices = {0, 1, 2, 0, 2, 3};
    return mesh;
}

template <class R = platform::MeshRenderer>
R& MakeMesh(const std::string& name, platform::MeshPtr mesh, Color color, glm::vec3 position,
            bool lit = false) {
    GameObject& o = GameObject::Create(name);
    o.transform().SetPosition(position);
    auto& r = o.AddComponent<R>();
    r.mesh = std::move(mesh);
    r.SetSharedMaterial(platform::MakeMaterial(name, color, lit));
    return r;
}

glm::vec2 Project(glm::vec3 world) {
    return glm::vec2(platform::Camera::main()->WorldToScreenPoint(world));
}

Rgb PixelAt(const RgbImage& image, glm::vec3 world) {
    const glm::ivec2 p = ImagePixel(Project(world), image.height);
    return image.At(p.x, p.y);
}

// Chromaticity: colour with brightness divided out, so lighting does not hide the hue.
glm::vec3 Hue(Rgb c) {
    const glm::vec3 v(c.r, c.g, c.b);
    return v / std::max(1.0f, v.x + v.y + v.z);
}

} // namespace

class RenderDemoTest : public OffscreenFixture {
protected:
    void SetUp() override {
        OffscreenFixture::SetUp();
        frontend::demo::RegisterDemoScenes();
        platform::SceneManager::LoadNow(frontend::demo::kFirstDemoBuildIndex);
        runtime.Tick();
    }
    const platform::Transform& Find(const std::string& name) {
        return runtime.scene().Find(name)->transform();
    }
};

TEST_F(RenderDemoTest, KeysShowTheirColourWhereTheyStand) {
    const RgbImage image = Render(540, 1170);
    const Rgb background = ToRgb(platform::Camera::main()->backgroundColor);
    EXPECT_LT(Distance(image.At(3, 3), background), 3);
    EXPECT_LT(Distance(image.At(536, 1166), background), 3);

    // Each key's face, away from its number, is nearer in hue to its own colour than to any
    // other key's.
    std::vector<glm::vec3> hues;
    for (int n : frontend::demo::kDemoKeyNumbers) {
        const auto* r =
            runtime.scene().Find("Key " + std::to_string(n))->GetComponent<platform::MeshRenderer>();
        hues.push_back(Hue(ToRgb(r->DrawnMaterial()->color)));
    }
    for (size_t i = 0; i < hues.size(); ++i) {
        const platform::Transform& key = Find("Key " + std::to_string(frontend::demo::kDemoKeyNumbers[i]));
        SCOPED_TRACE("Key " + std::to_string(frontend::demo::kDemoKeyNumbers[i]));
        for (glm::vec3 local : {glm::vec3(0.4f, -0.42f, -0.6f), glm::vec3(-0.4f, 0.42f, -0.6f)}) {
            const Rgb seen = PixelAt(image, key.TransformPoint(local));
            EXPECT_GT(Distance(seen, background), 60);
            size_t nearest = 0;
            for (size_t k = 1; k < hues.size(); ++k)
                if (glm::length(Hue(seen) - hues[k]) < glm::length(Hue(seen) - hues[nearest])) nearest = k;
            EXPECT_EQ(nearest, i);
        }
    }
}

TEST_F(RenderDemoTest, NumbersAreDrawnLightOnTheCentreOfEachKeyFace) {
    const RgbImage image = Render(540, 1170);
    for (int n : frontend::demo::kDemoKeyNumbers) {
        SCOPED_TRACE("Key " + std::to_string(n));
        const platform::Transform& key = Find("Key " + std::to_string(n));
        const glm::vec2 lo = Project(key.TransformPoint({-0.45f, -0.45f, -0.6f}));
        const glm::vec2 hi = Project(key.TransformPoint({0.45f, 0.45f, -0.6f}));
        const glm::vec2 centre = Project(key.TransformPoint({0, 0, -0.6f}));
        int light = 0;
        glm::vec2 sum(0);
        for (int y = static_cast<int>(std::min(lo.y, hi.y)); y < static_cast<int>(std::max(lo.y, hi.y)); ++y)
            for (int x = static_cast<int>(std::min(lo.x, hi.x)); x < static_cast<int>(std::max(lo.x, hi.x));
                 ++x) {
                const Rgb c = image.At(x, image.height - 1 - y);
                if (std::min({c.r, c.g, c.b}) > 215) {
                    ++light;
                    sum += glm::vec2(x, y);
                }
            }
        const float face = std::abs(hi.x - lo.x);
        // Strokes of a number a little over half the key high, centred on the face.
        EXPECT_GT(light, face * face * 0.03f);
        EXPECT_LT(light, face * face * 0.5f);
        const glm::vec2 middle = sum / static_cast<float>(std::max(light, 1));
        EXPECT_NEAR(middle.x, centre.x, face * 0.08f);
        EXPECT_NEAR(middle.y, centre.y, face * 0.12f);
    }
}

TEST_F(RenderDemoTest, RingTitleAndTranslucentPlatformAreVisible) {
    const RgbImage image = Render(540, 1170);
    const Rgb background = ToRgb(platform::Camera::main()->backgroundColor);
    const glm::vec3 ring = Find("Ring").GetPosition();
    const Rgb top = PixelAt(image, ring + glm::vec3(0, 1.55f, -0.16f));
    EXPECT_GT(top.r, 150);
    EXPECT_GT(top.g, 110);
    EXPECT_LT(top.b, top.g); // gold, not grey
    EXPECT_LT(Distance(PixelAt(image, ring), background), 3) << "the ring's hole shows the background";

    // Half of the platform's light blue over the background: lighter and bluer, but not opaque.
    const glm::vec3 platformFront = Find("Platform").GetPosition() + glm::vec3(0, 0, -0.8f);
    const Rgb glass = PixelAt(image, platformFront);
    EXPECT_GT(glass.b, background.b + 40);
    EXPECT_LT(glass.r, 0.55f * 255 * 0.95f);

    // The title has light letters and the yellow of the coloured word.
    const glm::vec2 title = Project(Find("Title").GetPosition());
    int light = 0, yellow = 0;
    for (int y = static_cast<int>(title.y) - 30; y < static_cast<int>(title.y) + 30; ++y)
        for (int x = 30; x < 510; ++x) {
            const Rgb c = image.At(x, image.height - 1 - y);
            light += std::min({c.r, c.g, c.b}) > 215;
            yellow += c.r > 220 && c.g > 170 && c.b < 120;
        }
    EXPECT_GT(light, 400);
    EXPECT_GT(yellow, 300);
}

TEST_F(OffscreenFixture, WhatATapHitsIsWhatIsDrawnThere) {
    // Unlit boxes in exact colours: inside every silhouette the pixel has the colour of the box
    // the ray cast hits; where the ray hits nothing it has the background.
    MakeCamera({0.4f, -0.6f, -9}, {-4, 6, 0}, {0, 0, 0, 1});
    const Color colours[] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 0, 1}};
    const glm::vec3 places[] = {{-1.5f, 1.5f, 0}, {1.4f, 1.2f, 2}, {-1, -1.6f, 1}, {1.2f, -1.4f, -1}};
    for (int i = 0; i < 4; ++i) {
        auto& r =
            MakeMesh("Box" + std::to_string(i), platform::Mesh::Box({1.3f, 1, 1}, 0), colours[i], places[i]);
        r.transform().SetEulerAngles({15.0f * static_cast<float>(i), 35, 10});
        r.gameObject().AddComponent<platform::BoxCollider>().size = {1.3f, 1, 1};
    }
    for (glm::ivec2 size : {glm::ivec2(540, 1170), glm::ivec2(1000, 640), glm::ivec2(333, 333)}) {
        SCOPED_TRACE(std::to_string(size.x) + "x" + std::to_string(size.y));
        const RgbImage image = Render(size.x, size.y);
        const platform::Camera& camera = *platform::Camera::main();
        // Ray casts through the centres of every 8th pixel; a sample whose four neighbours hit
        // the same thing is inside a surface (not on an edge shared by two).
        constexpr int kStep = 8;
        const int columns = size.x / kStep, rows = size.y / kStep;
        std::vector<int> hits(static_cast<size_t>(columns * rows));
        for (int j = 0; j < rows; ++j)
            for (int i = 0; i < columns; ++i) {
                const glm::vec3 screen(static_cast<float>(i * kStep) + 0.5f,
                                       static_cast<float>(size.y - j * kStep) - 0.5f, 0);
                platform::RaycastHit hit;
                hits[static_cast<size_t>(j * columns + i)] =
                    platform::Physics::Raycast(camera.ScreenPointToRay(screen), hit)
                        ? hit.transform->gameObject().name().back() - '0'
                        : -1;
            }
        auto at = [&](int i, int j) { return hits[static_cast<size_t>(j * columns + i)]; };
        int checked = 0;
        for (int j = 1; j + 1 < rows; ++j)
            for (int i = 1; i + 1 < columns; ++i) {
                const int hit = at(i, j);
                if (at(i - 1, j) != hit || at(i + 1, j) != hit || at(i, j - 1) != hit || at(i, j + 1) != hit)
                    continue;
                const Rgb expected = hit < 0 ? Rgb{0, 0, 0} : ToRgb(colours[hit]);
                ASSERT_LT(Distance(image.At(i * kStep, j * kStep), expected), 2)
                    << "pixel " << i * kStep << "," << j * kStep << " hit " << hit;
                ++checked;
            }
        EXPECT_GT(checked, static_cast<int>(hits.size() / 2));
        EXPECT_GT(std::count_if(hits.begin(), hits.end(), [](int h) { return h >= 0; }),
                  static_cast<long>(hits.size() / 40));
    }
}

TEST_F(OffscreenFixture, TransparentSurfacesBlendFromBackToFront) {
    MakeCamera();
    // Made near first, so drawing in creation order would be the wrong order.
    MakeMesh("Near", Quad(1), {0, 0, 1, 0.5f}, {0, 0, 0});
    MakeMesh("Far", Quad(1), {1, 0, 0, 0.5f}, {0.5f, 0, 2});
    const RgbImage image = Render(200, 200);
    const Rgb both = PixelAt(image, {0.5f, 0, 0});
    // Blue over (red over black): blue 0.5, red 0.25.
    EXPECT_NEAR(both.b, 128, 4);
    EXPECT_NEAR(both.r, 64, 4);
    EXPECT_EQ(both.g, 0);
}

TEST_F(OffscreenFixture, BlendShapesDeformTheMeshWithoutClamping) {
    MakeCamera();
    auto mesh = Quad(1);
    // "Raise" lifts the top edge by one unit at weight 100.
    mesh->blendShapes.push_back({"Raise", {{0, 0, 0}, {0, 1, 0}, {0, 1, 0}, {0, 0, 0}}});
    auto& skinned = MakeMesh<platform::SkinnedMeshRenderer>("Pipe", mesh, {1, 1, 1, 1}, {0, 0, 0});
    const glm::vec3 above(0, 1.5f, 0), higher(0, 2.5f, 0);

    Rgb atRest = PixelAt(Render(300, 500), above);
    EXPECT_EQ(atRest, (Rgb{0, 0, 0}));
    skinned.SetBlendShapeWeight(mesh->GetBlendShapeIndex("Raise"), 100);
    RgbImage raised = Render(300, 500);
    EXPECT_EQ(PixelAt(raised, above), (Rgb{255, 255, 255}));
    EXPECT_EQ(PixelAt(raised, higher), (Rgb{0, 0, 0}));
    skinned.SetBlendShapeWeight(0, 200);
    EXPECT_EQ(PixelAt(Render(300, 500), higher), (Rgb{255, 255, 255}));
    skinned.SetBlendShapeWeight(0, 0);
    EXPECT_EQ(PixelAt(Render(300, 500), above), (Rgb{0, 0, 0}));
}

TEST_F(OffscreenFixture, LargeTextKeepsSharpEdges) {
    // Glyphs are rasterised about 64 pixels high; drawn five times larger, a bitmap would blur
    // its edges over several pixels. The distance field keeps them about a pixel wide.
    MakeCamera();
    GameObject& o = GameObject::Create("Big");
    auto& label = o.AddComponent<platform::Label>();
    label.text = "I";
    label.fontSize = 10; // the camera sees about 11.5 units high at distance 10
    label.color = Color::White();
    const RgbImage image = Render(400, 400);
    const int row = image.height / 2;
    int lit = 0, partial = 0;
    for (int x = 0; x < image.width; ++x) {
        const int v = image.At(x, row).r;
        lit += v > 230;
        partial += v > 25 && v <= 230;
    }
    EXPECT_GT(lit, 20);    // the stroke is there and wide
    EXPECT_LE(partial, 4); // two edges of about a pixel each
}

TEST_F(OffscreenFixture, ParticleBillboardsFaceTheCameraAndHideBehindSolids) {
    MakeCamera({3, 1, -8}, {5, -20, 0});
    MakeMesh("Wall", Quad(1), {0, 0, 1, 1}, {0, 0, 3})
        .transform()
        .SetRotation(platform::Camera::main()->transform().GetRotation());
    platform::DrawList& list = platform::DrawList::Frame();
    list.Clear();
    list.billboards.push_back({{0, 0, 0}, 1.0f, {1, 0, 0, 1}, 30});   // in front of the wall
    list.billboards.push_back({{0.4f, 0, 5}, 1.0f, {0, 1, 0, 1}, 0}); // behind it
    list.billboards.push_back({{-3, -2, 0}, 0.6f, {1, 1, 0, 1}, 0});  // in the open
    const RgbImage image = Render(300, 400);
    list.Clear();
    const Rgb front = PixelAt(image, {0, 0, 0});
    EXPECT_GT(front.r, 200);
    EXPECT_LT(front.b, 100) << "the particle covers the wall (its core is a little whitened)";
    EXPECT_EQ(PixelAt(image, {0.4f, 0, 5}), (Rgb{0, 0, 255})) << "the wall hides the particle behind it";
    const Rgb open = PixelAt(image, {-3, -2, 0});
    EXPECT_GT(open.r, 200);
    EXPECT_GT(open.g, 200);
    // A soft round dot: its edge fades out within the quad's half size, whichever way the camera turns.
    const platform::Transform& camera = platform::Camera::main()->transform();
    EXPECT_EQ(PixelAt(image, glm::vec3(-3, -2, 0) + camera.Right() * 0.29f + camera.Up() * 0.29f),
              (Rgb{0, 0, 0}));
}

// Panels: the picture under a veil is kept and used again while it would look the same, large
// boxes are drawn as edges plus a flat inside, and the interface's programs are warmed invisibly.
namespace {

platform::UiQuad Box(glm::vec2 min, glm::vec2 max, Color color, platform::SpriteShape shape, float radius = 0,
                     float shadow = 0, float border = 0, Color borderColor = Color::Clear()) {
    platform::UiQuad q;
    q.min = min;
    q.max = max;
    q.color = color;
    q.shape = shape;
    q.cornerRadius = radius;
    q.shadow = shadow;
    q.borderWidth = border;
    q.borderColor = borderColor;
    return q;
}

// A line of interface text, "HUD", in the box from `min` to `max`.
platform::UiText Hud(glm::vec2 min, glm::vec2 max) {
    platform::UiText t;
    t.min = min;
    t.max = max;
    t.text = "HUD";
    t.pixelSize = 40;
    t.color = {1, 1, 0.5f, 1};
    return t;
}

int LargestDifference(const RgbImage& a, const RgbImage& b) {
    int most = 0;
    for (size_t i = 0; i < a.pixels.size() && i < b.pixels.size(); ++i)
        most = std::max(most, std::abs(static_cast<int>(a.pixels[i]) - static_cast<int>(b.pixels[i])));
    return most;
}

} // namespace

TEST_F(OffscreenFixture, APanelReusesThePictureUnderItsVeilOnlyWhileItLooksTheSame) {
    using Under = frontend::FrameRenderer::Under;
    MakeCamera();
    platform::MeshRenderer& mesh = MakeMesh("Board", Quad(2), {1, 0, 0, 1}, {0, 0, 0});
    platform::DrawList& list = platform::DrawList::Frame();
    auto panel = [&](Color card) {
        list.Clear();
        list.AddQuad(Box({0, 0}, {200, 300}, {0, 0, 0.5f, 0.5f}, platform::SpriteShape::Rect)); // the veil
        list.AddQuad(Box({20, 200}, {180, 280}, card, platform::SpriteShape::RoundedRect, 12, 6));
    };
    const glm::vec3 boardPoint(0, -1, 0); // under the veil, beside the card
    panel({1, 1, 1, 1});
    const RgbImage first = Render(200, 300);
    EXPECT_EQ(renderer_->LastUnder(), Under::DrawnAndKept);

    // Only the card changes: the kept picture is used, and the card shows its new colour.
    panel({0, 1, 0, 1});
    const RgbImage cardChanged = Render(200, 300);
    EXPECT_EQ(renderer_->LastUnder(), Under::Reused);
    EXPECT_EQ(PixelAt(cardChanged, boardPoint), PixelAt(first, boardPoint));
    EXPECT_EQ(cardChanged.At(100, 60), (Rgb{0, 255, 0}));
    // Nothing changes: nothing is drawn, and the picture stays.
    const RgbImage again = Render(200, 300);
    EXPECT_EQ(renderer_->LastUnder(), Under::Unchanged);
    EXPECT_EQ(again.pixels, cardChanged.pixels);

    // What lies under the veil changes its look, or moves visibly: it is drawn again and shows.
    mesh.GetMaterial().color = {0, 1, 0, 1};
    const RgbImage recoloured = Render(200, 300);
    EXPECT_EQ(renderer_->LastUnder(), Under::DrawnAndKept);
    EXPECT_GT(PixelAt(recoloured, boardPoint).g, 100) << "the board's new colour shows through the veil";
    EXPECT_LT(PixelAt(recoloured, boardPoint).r, 20);
    Render(200, 300);
    EXPECT_EQ(renderer_->LastUnder(), Under::Unchanged);
    mesh.transform().SetPosition({3, 0, 0});
    const RgbImage moved = Render(200, 300);
    EXPECT_EQ(renderer_->LastUnder(), Under::DrawnAndKept);
    EXPECT_LT(PixelAt(moved, boardPoint).g, 20) << "the board moved away from under that point";

    // The veil's own look is part of the kept picture.
    list.ui.front().quad.color = {0.5f, 0, 0, 0.5f};
    Render(200, 300);
    EXPECT_EQ(renderer_->LastUnder(), Under::DrawnAndKept);

    // Without a veil the scene is drawn every frame and nothing is kept.
    list.Clear();
    Render(200, 300);
    EXPECT_EQ(renderer_->LastUnder(), Under::Drawn);
    list.Clear();
}

TEST_F(OffscreenFixture, LargeBoxesSplitIntoEdgesAndAFlatInsideLookAsDrawnWhole) {
    // Each box over a patterned background, drawn as edges plus flat inside and as one quad of
    // its own program: at most a rounding step apart anywhere (a gap, an overlap or an inside cut
    // too close to an edge, a border or a shadow would show as a wrong colour there).
    struct Case {
        const char* name;
        platform::UiQuad box;
    };
    using platform::SpriteShape;
    const Case cases[] = {
        {"opaque card with shadow",
         Box({30, 60}, {270, 330}, {1, 0.97f, 0.92f, 1}, SpriteShape::RoundedRect, 28, 18)},
        {"bordered tile", Box({40, 80}, {260, 200}, {0.8f, 0.8f, 0.9f, 1}, SpriteShape::RoundedRect, 20, 0, 4,
                              {0.2f, 0.1f, 0.4f, 1})},
        {"translucent with shadow",
         Box({30, 60}, {270, 330}, {0.2f, 0.6f, 1, 0.6f}, SpriteShape::RoundedRect, 24, 14)},
        {"veil", Box({0, 0}, {300, 400}, {0.36f, 0.31f, 0.8f, 0.55f}, SpriteShape::Rect)},
        {"circle", Box({50, 100}, {250, 300}, {1, 0.8f, 0.1f, 1}, SpriteShape::Circle, 0, 10)},
        {"off-pixel edges",
         Box({30.3f, 60.7f}, {269.6f, 330.2f}, {0.9f, 0.3f, 0.3f, 1}, SpriteShape::RoundedRect, 33.3f, 9.5f)},
    };
    MakeCamera({0, 0, -10}, {0, 0, 0}, {0.1f, 0.3f, 0.2f, 1});
    MakeMesh("Stripe", Quad(1), {1, 1, 0, 1}, {0, 0, 0});
    platform::DrawList& list = platform::DrawList::Frame();
    for (const Case& c : cases) {
        list.Clear();
        list.AddQuad(c.box);
        renderer_->Ui().splitBoxes = true;
        const RgbImage split = Render(300, 400);
        renderer_->Ui().splitBoxes = false;
        const RgbImage whole = Render(300, 400);
        EXPECT_LE(LargestDifference(split, whole), 1) << c.name;
        // The inside is the fill (over the background where translucent), not the background.
        const Rgb inside = split.At(150, 400 - 1 - 195);
        EXPECT_GT(Distance(inside, {26, 77, 51}), 40) << c.name;
    }
    renderer_->Ui().splitBoxes = true;
    list.Clear();
}

TEST_F(OffscreenFixture, OpaqueInsidesCutAroundLaterOnesLookAsDrawnWhole) {
    // A panel: a card, opaque tiles on it (one over another, one at fractional pixels, one past
    // the card's edge), a translucent box and text between and above, a bordered tile and a
    // translucent one on top. Cut where later opaque insides cover them, the earlier ones must
    // give the very pixels of drawing them whole (a piece too many, too few or off by a pixel
    // would show), and fill less.
    using platform::SpriteShape;
    MakeCamera({0, 0, -10}, {0, 0, 0}, {0.1f, 0.3f, 0.2f, 1});
    MakeMesh("Stripe", Quad(1), {1, 1, 0, 1}, {0, 0, 0});
    platform::DrawList& list = platform::DrawList::Frame();
    list.Clear();
    list.AddQuad(Box({10, 20}, {290, 380}, {1, 0.97f, 0.92f, 1}, SpriteShape::RoundedRect, 28, 18));
    list.AddQuad(Box({30, 40}, {270, 150}, {0.3f, 0.5f, 0.9f, 1}, SpriteShape::RoundedRect, 16, 10));
    list.AddQuad(
        Box({25.5f, 120.25f}, {200.75f, 260.5f}, {0.9f, 0.4f, 0.2f, 1}, SpriteShape::RoundedRect, 12));
    list.AddQuad(Box({60, 200}, {250, 300}, {0.2f, 0.8f, 0.4f, 0.5f}, SpriteShape::RoundedRect, 10, 6));
    list.AddText(Hud({40, 60}, {260, 110}));
    list.AddQuad(Box({180, 280}, {299, 399}, {0.6f, 0.2f, 0.7f, 1}, SpriteShape::Rect, 0, 0, 4,
                     {0.1f, 0.1f, 0.1f, 1}));
    list.AddQuad(Box({100, 160}, {280, 350}, {0.95f, 0.95f, 0.2f, 1}, SpriteShape::RoundedRect, 20, 8));
    list.AddQuad(Box({40, 300}, {160, 390}, {0.2f, 0.2f, 0.9f, 0.6f}, SpriteShape::RoundedRect, 14, 6));
    renderer_->Ui().cutHidden = false;
    const RgbImage whole = Render(300, 400);
    const double wholeFilled = renderer_->Ui().LastOpaquePixels();
    renderer_->Ui().cutHidden = true;
    const RgbImage cut = Render(300, 400);
    EXPECT_EQ(LargestDifference(cut, whole), 0);
    EXPECT_LT(renderer_->Ui().LastOpaquePixels(), wholeFilled * 0.8) << "the card's inside under the tiles";
    list.Clear();
}

TEST_F(OffscreenFixture, AVeilFoldedIntoThePictureLooksAsTheVeilBlendedOverIt) {
    // Under the veil: a lit solid whose highlight goes past white, a translucent mesh, a label,
    // particles and interface items (translucent, bordered, a glyph); above it, a card. Folded
    // into their drawing, the veil must give the pixels of its own blended quad within a
    // rounding step (a missed background, fragment or item, or colours veiled unclamped, would
    // be far off).
    using platform::SpriteShape;
    MakeCamera({0, 0, -10}, {0, 0, 0}, {0.1f, 0.3f, 0.2f, 1});
    MakeMesh("Solid", Quad(1.5f), {1, 1, 1, 1}, {-1, 1, 0}, true);
    // A light along +Z, onto the solid, bright enough that its colour passes white.
    GameObject::Create("Sun").AddComponent<platform::Light>().intensity = 2.5f;
    MakeMesh("Glass", Quad(1.2f), {0.2f, 0.5f, 1, 0.5f}, {0.5f, 0.3f, -1});
    GameObject& text = GameObject::Create("Label");
    text.transform().SetPosition({0, -2, -0.5f});
    auto& label = text.AddComponent<platform::Label>();
    label.text = "42";
    label.color = {1, 1, 1, 1};
    platform::DrawList& list = platform::DrawList::Frame();
    auto frame = [&](Color veil) {
        list.Clear();
        platform::Billboard dot;
        dot.position = {1.5f, -1, -2};
        dot.size = 1;
        dot.color = {1, 0.6f, 0.2f, 0.8f};
        list.billboards.push_back(dot);
        list.AddQuad(Box({10, 340}, {140, 390}, {0.9f, 0.2f, 0.3f, 0.7f}, SpriteShape::RoundedRect, 10, 6, 3,
                         {1, 1, 1, 1}));
        list.AddText(Hud({160, 340}, {290, 390}));
        list.AddQuad(Box({0, 0}, {300, 400}, veil, SpriteShape::Rect)); // the veil
        list.AddQuad(Box({40, 60}, {260, 200}, {1, 0.97f, 0.92f, 1}, SpriteShape::RoundedRect, 20, 12));
    };
    for (const Color veil : {Color{0.1f, 0.08f, 0.3f, 0.6f}, Color{1, 1, 1, 0.25f}, Color{0, 0, 0, 1}}) {
        frame(veil);
        renderer_->foldVeil = false;
        const RgbImage blended = Render(300, 400);
        renderer_->foldVeil = true;
        // Another look under the veil, so the folded picture is drawn, not reused; then back.
        label.text = "43";
        Render(300, 400);
        label.text = "42";
        const RgbImage folded = Render(300, 400);
        EXPECT_EQ(renderer_->LastUnder(), frontend::FrameRenderer::Under::DrawnAndKept);
        EXPECT_LE(LargestDifference(folded, blended), 2) << "veil alpha " << veil.a;
    }
    list.Clear();
}

TEST_F(OffscreenFixture, APicturePatchedWhereThingsChangedLooksAsDrawnWhole) {
    // Under a veil, a lit box with its number rocks and slides over a static board and beneath a
    // translucent pane, changing colour and number now and then, beside drifting particles and
    // another box that goes and comes back, and a shadowed button swells; the card above changes
    // too. Drawn again only around what changed, each frame must be the very picture of drawing it
    // all (a patch too small, a stale layer or card, or a pixel of the scissor left on would differ).
    using Under = frontend::FrameRenderer::Under;
    using platform::SpriteShape;
    std::string error;
    renderer_ = std::make_unique<frontend::FrameRenderer>();
    ASSERT_TRUE(renderer_->Init(0, error)) << error;
    frontend::FrameRenderer whole;
    ASSERT_TRUE(whole.Init(0, error)) << error;
    whole.redrawWhole = true;
    auto render = [&](frontend::FrameRenderer& r) {
        EXPECT_TRUE(r.Render(error)) << error;
        return r.Target().Read();
    };
    platform::Screen::width = 300;
    platform::Screen::height = 400;
    MakeCamera({0, 0, -10}, {0, 0, 0}, {0.1f, 0.3f, 0.2f, 1});
    MakeMesh("Board", Quad(3), {0.8f, 0.7f, 0.5f, 1}, {0, 0, 1}, true);
    MakeMesh("Pane", Quad(0.8f), {0.2f, 0.5f, 1, 0.5f}, {0.6f, 0.4f, -1});
    auto& key = MakeMesh("Key", platform::Mesh::Box({1, 1, 0.5f}, 2), {0.9f, 0.3f, 0.2f, 1}, {0, 0, 0}, true);
    // Far from it, another that turns: two patches, each drawing only what reaches into it.
    auto& far = MakeMesh("Far", platform::Mesh::Box({0.6f, 0.6f, 0.3f}, 1), {0.3f, 0.8f, 0.4f, 1},
                         {-1.6f, 2.4f, -0.2f}, true);
    GameObject& number = GameObject::Create("Number");
    number.transform().SetParent(&key.transform(), false);
    number.transform().SetLocalPosition({0, 0, -0.3f});
    auto& label = number.AddComponent<platform::Label>();
    label.text = "7";
    label.fontSize = 0.6f;
    label.color = {1, 1, 1, 1};
    platform::DrawList& list = platform::DrawList::Frame();
    auto panel = [&](Color card) {
        list.Clear();
        list.AddText(Hud({20, 340}, {280, 390}));
        list.AddQuad(Box({200, 250}, {260, 290}, {0.9f, 0.8f, 0.2f, 1}, SpriteShape::RoundedRect, 10, 6));
        list.AddQuad(Box({0, 0}, {300, 400}, {0.1f, 0.08f, 0.3f, 0.6f}, SpriteShape::Rect)); // the veil
        list.AddQuad(Box({40, 30}, {260, 120}, card, SpriteShape::RoundedRect, 20, 12));
    };
    // Particles drifting, now and then none: drawn anew where they were and are.
    auto sparks = [&](int step) {
        list.billboards.clear();
        if (step % 5 == 0) return;
        platform::Billboard spark;
        spark.position = {1.2f - 0.2f * step, -1.5f, -1.5f};
        spark.size = 0.5f;
        spark.color = {1, 0.7f, 0.2f, 0.9f};
        spark.rotation = 10.0f * step;
        list.billboards.push_back(spark);
        list.billboards.push_back(spark);
        list.billboards.back().position.y += 0.6f;
    };
    // The button under the veil (or, without one, in the interface) swells and shrinks back.
    auto swell = [&](int step) {
        const float by = static_cast<float>(step % 3) * 4.3f;
        list.ui[1].quad.min = {200.0f - by, 250.0f - by};
        list.ui[1].quad.max = {260.0f + by, 290.0f + by};
    };
    panel({1, 0.97f, 0.92f, 1});
    // Past the warming of programs and layer, which frames that draw something do.
    for (int frame = 0; frame < 100 && !(renderer_->Ui().Warm() && whole.Ui().Warm()); ++frame) {
        key.transform().SetPosition({0, 0.2f * static_cast<float>(frame % 2), 0});
        render(*renderer_), render(whole);
    }
    // The number under the veil changes, the box standing still: drawn anew around it alone.
    label.text = "8";
    EXPECT_EQ(LargestDifference(render(*renderer_), render(whole)), 0);
    EXPECT_EQ(renderer_->LastUnder(), Under::Patched);

    int patched = 0;
    for (int step = 1; step <= 12; ++step) {
        key.transform().SetPosition({0.15f * step, -0.1f * step, 0});
        key.transform().SetEulerAngles({0, 0, 4.0f * step});
        far.transform().SetEulerAngles({0, 0, -6.0f * step});
        far.gameObject().SetActive(step % 5 != 2); // gone for a frame, then back
        if (step % 4 == 0) panel({0.3f, 0.9f, 0.4f + 0.05f * step, 1});
        if (step % 3 == 0) key.GetMaterial().color = {0.2f, 0.1f * step, 0.9f, 1}; // and its colour
        sparks(step);
        swell(step);
        const RgbImage part = render(*renderer_);
        patched += renderer_->LastUnder() == Under::Patched;
        EXPECT_EQ(LargestDifference(part, render(whole)), 0) << "step " << step;
        EXPECT_EQ(whole.LastUnder(), Under::DrawnAndKept);
    }
    EXPECT_EQ(patched, 12);
    // Off the screen's edge, and then still: the same pictures too.
    key.transform().SetPosition({4.6f, 3, 0});
    EXPECT_EQ(LargestDifference(render(*renderer_), render(whole)), 0);
    EXPECT_EQ(LargestDifference(render(*renderer_), render(whole)), 0);
    EXPECT_EQ(renderer_->LastUnder(), Under::Unchanged);

    // Without a veil the picture in the target is patched alike, for any movement or change of
    // look of a thing or a quad; interface text changing draws it whole.
    list.ui.erase(list.ui.begin() + 2, list.ui.end());
    render(*renderer_), render(whole);
    EXPECT_EQ(renderer_->LastUnder(), Under::Drawn);
    patched = 0;
    for (int step = 1; step <= 6; ++step) {
        key.transform().SetPosition({-0.2f * step, 0.1f * step, 0});
        key.transform().SetEulerAngles({0, 0.05f * step, -3.0f * step});
        far.transform().SetEulerAngles({0, 0, 5.0f * step});
        far.gameObject().SetActive(step != 4);
        if (step == 3) label.text = "16";
        sparks(step);
        if (step % 2 == 0) swell(step);
        const RgbImage part = render(*renderer_);
        patched += renderer_->LastUnder() == Under::Patched;
        EXPECT_EQ(LargestDifference(part, render(whole)), 0) << "without a veil, step " << step;
    }
    EXPECT_EQ(patched, 6);
    list.ui.front().text.text = "HUD 2";
    EXPECT_EQ(LargestDifference(render(*renderer_), render(whole)), 0);
    EXPECT_EQ(renderer_->LastUnder(), Under::Drawn);
    list.Clear();
}

TEST_F(OffscreenFixture, InterfaceProgramsAreWarmedOverTheFirstFramesWithoutShowing) {
    MakeCamera({0, 0, -10}, {0, 0, 0}, {0.2f, 0.4f, 0.6f, 1});
    platform::DrawList::Frame().Clear();
    EXPECT_FALSE(renderer_->Ui().Warm());
    // The warming draws land in the bottom left corner before the picture, which covers them.
    for (int frame = 0; frame < 30 && !renderer_->Ui().Warm(); ++frame) {
        const RgbImage image = Render(64, 64);
        ASSERT_EQ(image.At(0, 63), ToRgb({0.2f, 0.4f, 0.6f, 1})) << "frame " << frame;
    }
    EXPECT_TRUE(renderer_->Ui().Warm()) << "every program drawn within the first frames";
}

TEST_F(OffscreenFixture, TheKeptLayerIsMadeAheadWithoutShowingOrCountingAsKept) {
    using Under = frontend::FrameRenderer::Under;
    platform::Camera& camera = MakeCamera();
    platform::DrawList& list = platform::DrawList::Frame();
    list.Clear();
    const frontend::FrameTarget& target = renderer_->Target();
    EXPECT_FALSE(target.LayerWarm());
    // Another background each frame (whole bytes): whatever a warming copy left in the picture
    // would show.
    auto background = [](int frame) {
        return Color{static_cast<float>(20 + 10 * (frame % 20)) / 255, 128.0f / 255, 64.0f / 255, 1};
    };
    for (int frame = 0; frame < 40 && !target.LayerWarm(); ++frame) {
        camera.backgroundColor = background(frame);
        const RgbImage image = Render(64, 64);
        ASSERT_EQ(image.At(0, 63), ToRgb(background(frame))) << "frame " << frame;
        ASSERT_EQ(image.At(63, 0), ToRgb(background(frame))) << "frame " << frame;
    }
    EXPECT_TRUE(target.LayerWarm()) << "the layer made within the first frames";
    EXPECT_TRUE(renderer_->Ui().Warm()) << "after the programs";
    EXPECT_FALSE(target.HasLayer()) << "warming keeps no picture";

    // The first veil is drawn over this frame's scene and kept, not taken from the warming copy.
    camera.backgroundColor = {0, 0, 1, 1};
    list.AddQuad(Box({0, 0}, {64, 64}, {0.5f, 0, 0, 0.5f}, platform::SpriteShape::Rect));
    const RgbImage veiled = Render(64, 64);
    EXPECT_EQ(renderer_->LastUnder(), Under::DrawnAndKept);
    EXPECT_LE(Distance(veiled.At(32, 32), {64, 0, 128}), 2) << "half red over this frame's blue";
    EXPECT_TRUE(target.HasLayer());

    // A new size makes the buffers again: the layer is made again the frame after.
    list.Clear();
    Render(80, 64);
    EXPECT_FALSE(target.LayerWarm());
    EXPECT_FALSE(target.HasLayer());
    const RgbImage resized = Render(80, 64);
    EXPECT_TRUE(target.LayerWarm());
    EXPECT_EQ(resized.At(0, 63), (Rgb{0, 0, 255}));
}

// World labels in batches: the scene renderer, driven here on its own so that its counts can be
// read, draws labels that follow one another back to front in one call, each as it looks alone,
// and splits the batch where a transparent mesh lies between them, keeping the blending order.
class LabelBatchTest : public OffscreenFixture {
protected:
    void SetUp() override {
        OffscreenFixture::SetUp();
        std::string error;
        ASSERT_TRUE(atlas_.Load(error)) << error;
        scene_ = std::make_unique<frontend::SceneRenderer>();
        texture_ = std::make_unique<frontend::FontTexture>();
        target_ = std::make_unique<frontend::FrameTarget>();
        ASSERT_TRUE(scene_->Init(error)) << error;
    }
    void TearDown() override {
        scene_.reset(); // GL objects go before the context
        texture_.reset();
        target_.reset();
        OffscreenFixture::TearDown();
    }
    RgbImage Draw(int width, int height) {
        platform::Screen::width = width;
        platform::Screen::height = height;
        std::string error;
        EXPECT_TRUE(target_->Prepare({width, height}, 0, error)) << error;
        target_->BindForDrawing();
        scene_->Draw(runtime.scene(), atlas_, *texture_, {});
        target_->Resolve();
        return target_->Read();
    }
    platform::Label& MakeLabel(const std::string& text, glm::vec3 position, float size, Color color) {
        GameObject& o = GameObject::Create("Label " + text);
        o.transform().SetPosition(position);
        auto& label = o.AddComponent<platform::Label>();
        label.text = text;
        label.fontSize = size;
        label.color = color;
        return label;
    }

    frontend::FontAtlas atlas_;
    std::unique_ptr<frontend::SceneRenderer> scene_;
    std::unique_ptr<frontend::FontTexture> texture_;
    std::unique_ptr<frontend::FrameTarget> target_;
};

TEST_F(LabelBatchTest, LabelsInARowAreOneDrawCallAndLookAsEachDoesAlone) {
    MakeCamera();
    // Apart on screen, each with its own size, colour, outline, turn, weight and width limit.
    std::vector<platform::Label*> labels;
    labels.push_back(&MakeLabel("7", {-2, 3, 0}, 1.2f, {1, 1, 1, 1}));
    labels.push_back(&MakeLabel("42", {1.5f, 3, 1}, 0.9f, {1, 0.8f, 0.1f, 1}));
    labels.back()->outlineWidth = 0.08f;
    labels.back()->outlineColor = {0, 0, 1, 1};
    labels.push_back(&MakeLabel("<b>ab</b>c", {-1.1f, 0, -1}, 1, {0.3f, 1, 0.4f, 0.8f}));
    labels.back()->transform().SetEulerAngles({0, 0, 30});
    labels.push_back(&MakeLabel("12345", {1.5f, -0.5f, 0}, 1, {1, 0.3f, 0.3f, 1}));
    labels.back()->maxWidth = 1.2f;
    labels.back()->outlineWidth = 0.05f;
    labels.push_back(&MakeLabel("x\nyz", {0, -3.5f, 2}, 0.8f, {0.6f, 0.6f, 1, 1}));
    labels.back()->bold = true;

    const RgbImage together = Draw(270, 585);
    EXPECT_EQ(scene_->LastFrame().labels, 5);
    EXPECT_EQ(scene_->LastFrame().labelDraws, 1);
    EXPECT_EQ(scene_->LastFrame().meshDraws, 0);

    // Each alone over the background, put together: the same picture, pixel for pixel.
    const Rgb background{0, 0, 0};
    RgbImage composed = together;
    std::fill(composed.pixels.begin(), composed.pixels.end(), 0);
    std::vector<int> owner(composed.pixels.size() / 3, -1);
    for (size_t i = 0; i < labels.size(); ++i) {
        for (size_t k = 0; k < labels.size(); ++k)
            labels[k]->gameObject().SetActive(k == i);
        const RgbImage alone = Draw(270, 585);
        EXPECT_EQ(scene_->LastFrame().labelDraws, 1);
        for (int y = 0; y < alone.height; ++y)
            for (int x = 0; x < alone.width; ++x) {
                const Rgb c = alone.At(x, y);
                if (c == background) continue;
                const size_t p =
                    static_cast<size_t>(y) * static_cast<size_t>(alone.width) + static_cast<size_t>(x);
                ASSERT_EQ(owner[p], -1)
                    << "labels " << owner[p] << " and " << i << " overlap at " << x << "," << y;
                owner[p] = static_cast<int>(i);
                composed.pixels[p * 3] = c.r;
                composed.pixels[p * 3 + 1] = c.g;
                composed.pixels[p * 3 + 2] = c.b;
            }
    }
    int differing = 0;
    for (size_t p = 0; p < composed.pixels.size(); ++p)
        differing += composed.pixels[p] != together.pixels[p];
    EXPECT_EQ(differing, 0);
    EXPECT_GT(std::count_if(owner.begin(), owner.end(), [](int o) { return o >= 0; }), 500)
        << "text was drawn";
}

TEST_F(LabelBatchTest, ATransparentMeshBetweenLabelsSplitsTheBatchInItsPlace) {
    MakeCamera();
    const std::string block = "\xE2\x96\x88"; // U+2588, a full block
    // Farther than the pane, then nearer: the pane tints the first and not the second.
    const platform::Label& far = MakeLabel(block, {-1, 0, 3}, 2, {1, 1, 1, 1});
    const platform::Label& near = MakeLabel(block, {1, 0, -3}, 1.4f, {1, 1, 1, 1});
    auto& pane = MakeMesh("Pane", Quad(3), {1, 0, 0, 0.5f}, {0, 0, 0});
    const RgbImage image = Draw(270, 585);
    EXPECT_EQ(scene_->LastFrame().labels, 2);
    EXPECT_EQ(scene_->LastFrame().labelDraws, 2);
    EXPECT_EQ(scene_->LastFrame().meshDraws, 1);
    const Rgb behind = PixelAt(image, far.transform().GetPosition());
    const Rgb before = PixelAt(image, near.transform().GetPosition());
    EXPECT_GT(behind.r, 200);
    EXPECT_LT(behind.g, 160) << "seen through the pane";
    EXPECT_GT(before.g, 240) << "in front of the pane";

    // Without the pane between them they are one call again.
    pane.gameObject().SetActive(false);
    Draw(270, 585);
    EXPECT_EQ(scene_->LastFrame().labelDraws, 1);
    EXPECT_EQ(scene_->LastFrame().meshDraws, 0);
}

TEST_F(LabelBatchTest, ANewTextIsDrawnTheFrameItIsSet) {
    MakeCamera();
    platform::Label& label = MakeLabel("1", {0, 0, 0}, 3, {1, 1, 1, 1});
    const RgbImage one = Draw(200, 200);
    label.text = "8";
    const RgbImage eight = Draw(200, 200);
    label.text = "1";
    const RgbImage oneAgain = Draw(200, 200);
    EXPECT_NE(one.pixels, eight.pixels);
    EXPECT_EQ(one.pixels, oneAgain.pixels);
    label.text = "\xE2\x96\x88"; // a full block, over the centre
    label.color = {0, 1, 0, 1};
    const Rgb centre = Draw(200, 200).At(100, 100);
    EXPECT_LT(centre.r, 30);
    EXPECT_GT(centre.g, 200) << "a new colour too";
}

TEST_F(LabelBatchTest, LabelsBeforeOneThatGrowsTheAtlasStillShowTheirOwnGlyphs) {
    MakeCamera();
    MakeLabel("7", {-1.5f, 2, 0}, 2, {1, 1, 1, 1});
    MakeLabel("42", {1.5f, 2, 0}, 2, {1, 0.8f, 0.1f, 1});
    // Hundreds of characters the prebuilt atlas does not hold: laying them out doubles it, which
    // moves every glyph already placed in the batch to other texture coordinates.
    std::string many;
    for (char32_t c = 0x100; c < 0x180; ++c) // Latin Extended-A, two bytes each in UTF-8
        many += static_cast<char>(0xC0 | (c >> 6)), many += static_cast<char>(0x80 | (c & 0x3F));
    for (char32_t c = 0x410; c < 0x450; ++c) // Cyrillic
        many += static_cast<char>(0xC0 | (c >> 6)), many += static_cast<char>(0x80 | (c & 0x3F));
    MakeLabel(many, {0, -2, 0}, 0.2f, {0.5f, 1, 0.5f, 1});
    const uint32_t generation = atlas_.Generation();
    const RgbImage first = Draw(270, 585);
    ASSERT_NE(atlas_.Generation(), generation) << "the case needs an atlas that grows";
    const uint32_t grown = atlas_.Generation();
    const RgbImage again = Draw(270, 585);
    ASSERT_EQ(atlas_.Generation(), grown);
    EXPECT_EQ(scene_->LastFrame().labelDraws, 1);
    EXPECT_EQ(first.pixels, again.pixels) << "the frame that grew the atlas shows what later frames do";
}
