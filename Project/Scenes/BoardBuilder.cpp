#include "Project/Scenes/BoardBuilder.h"

#include "Project/Scripts/Core/BoardMarks.h"
#include "Project/Scripts/Core/BoardPalette.h"
#include "Project/Scripts/Core/Circle.h"
#include "Project/Scripts/Core/Item.h"
#include "Project/Scripts/Core/KeyPromptSpawner.h"
#include "Project/Scripts/Core/Level.h"
#include "Project/Scripts/Core/PlayerGrid.h"
#include "Project/Scripts/Core/Slot.h"
#include "Project/Scripts/Managers/GameManager.h"
#include "Project/Scripts/Managers/LevelManager.h"
#include "platform/animation/AnimationClip.h"
#include "platform/animation/Animator.h"
#include "platform/core/Scene.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/render/Label.h"
#include "platform/render/Renderer.h"

#include <algorithm>
#include <cmath>

namespace Project::Scenes {

using namespace Scripts::Core;
using platform::Color;
using platform::GameObject;
using Scripts::Managers::GameManager;

namespace {

// Rings and slots turn their local Y toward the camera and their local Z up.
const glm::vec3 kFacingCamera{-90, 0, 0};
// Keys in the grid: the box's scale (the refill sets the same).
constexpr float kGridBoxScale = 1.7f;
constexpr float kPi = 3.14159265358979f;

GameObject& Child(platform::Scene& scene, const std::string& name, platform::Transform* parent,
                  const glm::vec3& localPosition = glm::vec3(0)) {
    GameObject& object = scene.Create(name);
    if (parent) object.transform().SetParent(parent, false);
    object.transform().SetLocalPosition(localPosition);
    return object;
}

platform::MeshRenderer& AddMesh(GameObject& object, platform::MeshPtr mesh, platform::MaterialPtr material) {
    auto& renderer = object.AddComponent<platform::MeshRenderer>();
    renderer.mesh = std::move(mesh);
    renderer.SetSharedMaterial(std::move(material));
    return renderer;
}

Color Shade(Color c, float factor) {
    return {c.r * factor, c.g * factor, c.b * factor, c.a};
}

const DesignerData::LevelLayout& Layout(const SceneRefs& refs) {
    return *refs.layout;
}

// Radius at which keys stand on the ring at position k.
float Radius(const DesignerData::LevelLayout& layout, size_t k) {
    return k < layout.rings.size() ? layout.rings[k].keyRadius : 0.0f;
}

// The rings in the colour rule's order (indexes past the rings, which only a test's edited layout
// can hold, are passed over).
template <class F> void InColourOrder(const DesignerData::LevelLayout& layout, F&& visit) {
    for (const size_t k : layout.colourOrder)
        if (k < layout.rings.size()) visit(k, layout.rings[k]);
}

// The number of rings with entry indicators of their own: those before the first ring without.
size_t IndicatorGroupCount(const DesignerData::LevelLayout& layout) {
    size_t count = 0;
    while (count < layout.rings.size() && layout.rings[count].indicators)
        ++count;
    return count;
}

// The ring's torus, with blend shape 0 ("Thicken") growing its tube by one mesh unit at weight 100
// (along each vertex's normal, which points away from the tube's centre line).
platform::MeshPtr MakeRingMesh(const DesignerData::LevelLayout& layout) {
    platform::MeshPtr mesh = platform::Mesh::Torus(layout.ringMeshRadius, layout.ringTubeRadius, 96, 8);
    mesh->blendShapes = {platform::BlendShape{"Thicken", mesh->normals}};
    return mesh;
}

// An entry indicator: a flat chevron whose point is its local -Y (towards the ring, as placed),
// `width` across, facing -Z (the camera) on one side and +Z on the other. Its two arms are two
// quads that only share an edge, so a see-through chevron shows no brighter overlap.
platform::MeshPtr MakeChevron(float width) {
    auto chevron = std::make_shared<platform::Mesh>();
    chevron->name = "Chevron";
    const float half = width * 0.5f, height = width * 0.5f, arm = width * 0.2f, notch = width * 0.24f;
    const glm::vec2 outline[6] = {{0, 0},     {half, height},        {half - arm, height},
                                  {0, notch}, {-half + arm, height}, {-half, height}};
    const int quads[2][4] = {{0, 1, 2, 3}, {0, 3, 4, 5}};
    for (const float facing : {-1.0f, 1.0f}) {
        const glm::vec3 normal(0, 0, facing);
        const auto base = static_cast<uint32_t>(chevron->positions.size());
        for (const glm::vec2& p : outline) {
            chevron->positions.emplace_back(p, facing * width * 0.05f);
            chevron->normals.push_back(normal);
        }
        for (const auto& q : quads) {
            const uint32_t a = base + static_cast<uint32_t>(q[0]), b = base + static_cast<uint32_t>(q[1]),
                           c = base + static_cast<uint32_t>(q[2]), d = base + static_cast<uint32_t>(q[3]);
            const glm::vec3 n = glm::cross(chevron->positions[b] - chevron->positions[a],
                                           chevron->positions[c] - chevron->positions[a]);
            if (glm::dot(n, normal) >= 0)
                chevron->indices.insert(chevron->indices.end(), {a, b, c, a, c, d});
            else
                chevron->indices.insert(chevron->indices.end(), {a, c, b, a, d, c});
        }
    }
    return chevron;
}

// Where a ring's band label goes: the middle of the gap between two neighbouring places that lies
// nearest the ring's bottom (180 degrees clockwise from the top), and that gap's angle.
struct BandSpot {
    float angle = 180;
    float gap = 360; // degrees between the two places
};
BandSpot BandSpotOf(const DesignerData::Ring& ring) {
    std::vector<float> angles;
    for (const DesignerData::Place& place : ring.places)
        angles.push_back(std::fmod(std::fmod(place.rotation.y, 360.0f) + 360.0f, 360.0f));
    std::sort(angles.begin(), angles.end());
    BandSpot best;
    float bestDistance = 1e9f;
    for (size_t i = 0; i < angles.size(); ++i) {
        const float from = angles[i];
        const float to = i + 1 < angles.size() ? angles[i + 1] : angles.front() + 360.0f;
        const float middle = std::fmod((from + to) * 0.5f, 360.0f);
        const float distance = std::abs(middle - 180.0f);
        if (distance < bestDistance - 1e-3f) {
            bestDistance = distance;
            best = {middle, to - from};
        }
    }
    return best;
}

} // namespace

void BuildView(platform::Scene& scene, SceneRefs& refs) {
    const DesignerData::BoardLook& look = refs.data->board;
    GameObject& cameraObject = Child(scene, "Main Camera", nullptr, look.cameraPosition);
    cameraObject.tag = "MainCamera";
    auto& camera = cameraObject.AddComponent<platform::Camera>();
    camera.fieldOfView = look.cameraFieldOfView;
    camera.backgroundColor = look.background;
    camera.farClipPlane = 1000;
    refs.camera = &camera;

    GameObject& light = Child(scene, "Directional Light", nullptr);
    light.transform().SetEulerAngles(look.lightRotation);
    light.AddComponent<platform::Light>();
}

void BuildTemplates(platform::Scene& scene, SceneRefs& refs) {
    const DesignerData::BoardLook& look = refs.data->board;
    const float gridRadius = Radius(Layout(refs), 0);
    // Templates are ordinary active objects under an inactive container: they never run, their
    // copies do.
    GameObject& container = Child(scene, "Templates", nullptr);
    container.SetActive(false);
    refs.templates = &container.transform();

    // The key: root (Item, collider for the tap's ray), box model, level label.
    GameObject& key = Child(scene, "Item", refs.templates);
    key.transform().SetLocalEulerAngles(kFacingCamera);
    Item& item = key.AddComponent<Item>();
    item.SetRotateText(true);
    const glm::vec3 boxCentre(0, -0.25f, gridRadius);
    auto& collider = key.AddComponent<platform::BoxCollider>();
    collider.center = boxCentre;
    collider.size = look.keyBoxSize * kGridBoxScale;

    GameObject& box = Child(scene, "Box", &key.transform(), boxCentre);
    box.transform().SetLocalScale(glm::vec3(kGridBoxScale));
    // The colour of the first ring in the colour rule's order.
    Color first = Color::White();
    bool found = false;
    InColourOrder(Layout(refs), [&](size_t, const DesignerData::Ring& ring) {
        if (!found) first = ring.colour;
        found = true;
    });
    auto& boxRenderer =
        AddMesh(box, platform::Mesh::Box(look.keyBoxSize, 0.12f), platform::MakeMaterial("Key", first));
    // The box's own material (the red flashes tween it) is made here, and every key copied from
    // the template has its own from its creation: a flash in play allocates nothing.
    boxRenderer.GetMaterial();

    // The label sits on the box face toward the camera (the box's local +Y), upright in world space.
    GameObject& labelObject =
        Child(scene, "Level", &box.transform(), glm::vec3(0, look.keyBoxSize.y * 0.5f + 0.02f, 0));
    labelObject.transform().SetLocalEulerAngles(-kFacingCamera);
    auto& label = labelObject.AddComponent<platform::Label>();
    label.text = std::to_string(1); // a template key shows level 1
    label.fontSize = look.keyLabelSize;
    // Two and three digits stay on the key's face, with a margin, however small the ring.
    label.maxWidth = look.keyBoxSize.x * 0.8f;
    label.color = look.keyLabelColour;
    label.bold = true;
    label.outlineWidth = 0.08f;
    label.outlineColor = Color{0, 0, 0, 0.85f};

    refs.keyTemplate = &item;
    item.levelText = label;
    item.boxModel = box.transform();
    item.boxRenderer = boxRenderer;

    // The slot: a socket plate behind the key it holds (the key's box stands 5.2 + radius above
    // the slot, along the slot's local Z).
    GameObject& slotObject = Child(scene, "Slot", refs.templates);
    slotObject.transform().SetLocalEulerAngles(kFacingCamera);
    refs.slotTemplate = &slotObject.AddComponent<Slot>();
    GameObject& socket =
        Child(scene, "Socket", &slotObject.transform(), glm::vec3(0, -0.6f, 5.2f + gridRadius));
    const float side = look.keyBoxSize.x * kGridBoxScale + 0.6f;
    AddMesh(socket, platform::Mesh::Box(glm::vec3(side, 0.2f, side), 0.2f),
            platform::MakeMaterial("Slot", look.slotColour));
}

void BuildLevel(platform::Scene& scene, SceneRefs& refs) {
    const DesignerData::LevelLayout& layout = Layout(refs);
    const DesignerData::BoardLook& look = refs.data->board;
    GameObject& levelObject = Child(scene, "Level", nullptr);
    Level& level = levelObject.AddComponent<Level>();
    refs.level = &level;
    // The level keeps its radii and scales by ring position (rings move up when the first leaves).
    for (const DesignerData::Ring& ring : layout.rings) {
        level.itemScaleFixerList.push_back(ring.keyScale);
        level.circleOffset.push_back(ring.keyRadius);
    }

    BoardPalette& palette = levelObject.AddComponent<BoardPalette>();
    palette.level = level;
    refs.palette = &palette;
    const std::vector<Color>& safePalette = look.colourSafeRings;
    const auto ringMesh = MakeRingMesh(layout);
    for (size_t r = 0; r < layout.rings.size(); ++r) {
        const DesignerData::Ring& data = layout.rings[r];
        GameObject& ringObject = Child(scene, data.name, &levelObject.transform());
        ringObject.transform().SetLocalEulerAngles(kFacingCamera);
        Circle& ring = ringObject.AddComponent<Circle>();
        ring.minLevel = data.minLevel;
        ring.maxLevel = data.maxLevel;
        ring.possibleElementCount = data.placeCount;
        for (const DesignerData::Place& place : data.places)
            ring.spawningPositions.emplace_back(place.idx, place.rotation, nullptr);

        // The torus lies in its mesh's XY plane: undo the ring's turn so it faces the camera.
        GameObject& mesh = Child(scene, "Mesh", &ringObject.transform());
        mesh.transform().SetLocalEulerAngles(-kFacingCamera);
        mesh.transform().SetLocalScale(glm::vec3(data.meshScale));
        const Color colour = data.colour;
        auto& tube = mesh.AddComponent<platform::SkinnedMeshRenderer>();
        tube.mesh = ringMesh;
        tube.SetSharedMaterial(
            platform::MakeMaterial(data.name + " Mesh", Shade(colour, BoardPalette::kTubeShade)));
        auto& thickness = mesh.AddComponent<RingTube>();
        thickness.tubeRadius = layout.ringTubeRadius;
        thickness.minimumPixels = look.ringMinimumTubePixels;
        ring.meshTransform = mesh.transform();
        level.circles.emplace_back(ring);

        // The band beside the ring, in the widest gap near its bottom (shown with the colour-safe
        // palette): no wider than what the keys on either side leave of the gap.
        const BandSpot spot = BandSpotOf(data);
        GameObject& band = Child(scene, data.name + " Band", &ringObject.transform());
        auto& bandLabel = band.AddComponent<platform::Label>();
        bandLabel.text = std::to_string(data.minLevel) + "\xE2\x80\x93" + std::to_string(data.maxLevel);
        bandLabel.fontSize = 0.8f;
        bandLabel.bold = true;
        bandLabel.color = Color::White();
        bandLabel.outlineWidth = 0.1f;
        bandLabel.outlineColor = Color{0, 0, 0, 0.9f};
        const float radius = layout.ringMeshRadius * data.meshScale;
        const float keyWidth = look.keyBoxSize.x * data.keyScale.x;
        const float chord = 2 * radius * std::sin(std::min(spot.gap, 180.0f) * 0.5f * kPi / 180.0f);
        bandLabel.maxWidth = std::max((chord - keyWidth) * 0.85f, 0.6f);
        auto& follow = band.AddComponent<RingBandLabel>();
        follow.mesh = mesh.transform();
        follow.meshRadius = layout.ringMeshRadius;
        follow.angle = spot.angle;
        band.SetActive(false);
        refs.bandLabels.push_back(&bandLabel);

        palette.rings.push_back({ring, colour,
                                 safePalette.empty() ? colour : safePalette[r % safePalette.size()], nullptr,
                                 tube, band});
    }

    // Ring colours, in the colour rule's order: the material every key on (or of the band of) a
    // ring shows.
    InColourOrder(layout, [&](size_t k, const DesignerData::Ring& ring) {
        level.CircleDatas.push_back(
            {level.circles[k], Level::CircleData{platform::MakeMaterial(ring.name, ring.colour)}});
    });
    for (BoardPalette::RingLook& ringLook : palette.rings)
        if (const Level::CircleData* data = level.CircleDataOf(*ringLook.ring))
            ringLook.keyMaterial = data->circleMaterial;

    // Indicator group k, of the ring at position k, marks the two ends of that position: the front
    // end just right of the top (place 0), the back end just left of it (place N - 1). A chevron
    // points at the end where the next key comes in; the palette gives it its ring's colour.
    GameObject& indicators = Child(scene, "Indicators", &levelObject.transform());
    const auto marker = MakeChevron(1.3f);
    const size_t groups = IndicatorGroupCount(layout);
    for (size_t k = 0; k < groups; ++k) {
        const DesignerData::Ring& owner = layout.rings[k];
        Level::IndicatorSlots group;
        const int places = std::max(owner.placeCount, 1);
        const float halfKey = owner.keyScale.y * look.keyBoxSize.z * 0.5f;
        const float radius = owner.keyRadius + halfKey + 0.7f;
        const float angle = 180.0f / static_cast<float>(places) * kPi / 180.0f;
        for (int end = 0; end < 2; ++end) {
            const float a = end == 0 ? angle : -angle;
            GameObject& dot =
                Child(scene, "Group" + std::to_string(k + 1) + (end == 0 ? " Front" : " Back"),
                      &indicators.transform(), glm::vec3(radius * std::sin(a), radius * std::cos(a), -0.3f));
            dot.transform().SetLocalEulerAngles(glm::vec3(0, 0, -a * 180.0f / kPi));
            // Its own material from the start: the fades tween it in play.
            platform::MeshRenderer& shown =
                AddMesh(dot, marker, platform::MakeMaterial("Indicator", Color{1, 1, 1, 0}, false));
            shown.GetMaterial();
            refs.indicators.push_back(&shown);
            dot.SetActive(owner.indicators->startsActive);
            group.slots->emplace_back(dot);
        }
        level.indicatorSlotsList.push_back(group);
    }
    // Each ring's own indicators (rings from the fourth on keep them): the group of its position,
    // or, for a ring without, the last group before it.
    for (size_t i = 0; i < level.circles.size() && !level.indicatorSlotsList.empty(); ++i)
        level.circles[i]->itemSlots =
            level.indicatorSlotsList[std::min(i, level.indicatorSlotsList.size() - 1)].slots;
}

platform::MeshPtr MakePlatformMesh(const glm::vec3& size, float columnOffset, float rowOffset) {
    platform::MeshPtr mesh = platform::Mesh::Box(size, 0.3f);
    mesh->name = "Platform";
    // Weight 30 adds one column (row) spacing: half of it on each side, so at 100 each side moves
    // by 100 / 60 of the spacing.
    platform::BlendShape columns{"Columns", {}}, rows{"Rows", {}};
    for (const glm::vec3& p : mesh->positions) {
        columns.deltaPositions.emplace_back((p.x >= 0 ? 1.0f : -1.0f) * columnOffset * 100.0f / 60.0f, 0, 0);
        rows.deltaPositions.emplace_back(0, (p.y >= 0 ? 1.0f : -1.0f) * rowOffset * 100.0f / 60.0f, 0);
    }
    mesh->blendShapes = {columns, rows};
    return mesh;
}

void BuildBoard(platform::Scene& scene, SceneRefs& refs) {
    const DesignerData::BoardLook& look = refs.data->board;
    const DesignerData::GameSettings& settings = refs.data->game;
    const float gridRadius = Radius(Layout(refs), 0);

    GameObject& gridObject = Child(scene, "PlayerGrid", nullptr, look.gridPosition);
    PlayerGrid& grid = gridObject.AddComponent<PlayerGrid>();
    grid.columnOffset = settings.columnOffset;
    grid.rowOffset = settings.rowOffset;
    refs.grid = &grid;

    // The pipe: its mouth is where a refilled key appears (8 above the pipe, plus the key's box
    // offset), just below the back slots; the grid lowers it for taller columns.
    GameObject& pipe = Child(scene, "Pipe", nullptr, look.pipePosition);
    // Each refill ("Panner") gives the pipe a short downward shove, as if it pushed a key out.
    platform::Animator& pipeAnimator = pipe.AddComponent<platform::Animator>();
    pipeAnimator.AddState("Idle", nullptr);
    pipeAnimator.AddState(
        "Panner", platform::AnimationClip::Pulse("PipePulse", 0.25f, glm::vec3(1), glm::vec3(0, -0.5f, 0)),
        "Idle");
    pipeAnimator.AddTrigger("Panner", "Panner");
    pipeAnimator.SetDefaultState("Idle");
    grid.targetPipeObject = pipeAnimator;
    GameObject& mouth =
        Child(scene, "Mouth", &pipe.transform(), glm::vec3(0, 8.0f + gridRadius - 2.2f, 0.6f));
    AddMesh(mouth, platform::Mesh::Cylinder(1.3f, 2.4f, 32), platform::MakeMaterial("Pipe", look.pipeColour));

    GameObject& pool = Child(scene, "Pool", nullptr);
    grid.inactiveParentObject = pool.transform();

    // The platform behind the keys: centred on the grid's keys; the game manager shapes it.
    GameObject& anchor = Child(scene, "PlatformAnchor", nullptr,
                               look.gridPosition + glm::vec3(0, PlayerGrid::kKeyOffset.y + gridRadius, 1.2f));
    GameObject& platformObject = Child(scene, "Platform", &anchor.transform());
    auto& platformRenderer = platformObject.AddComponent<platform::SkinnedMeshRenderer>();
    platformRenderer.mesh = MakePlatformMesh(look.platformSize, settings.columnOffset, settings.rowOffset);
    platformRenderer.SetSharedMaterial(platform::MakeMaterial("Platform", look.platformColour));
    refs.platform = &platformRenderer;
}

void BuildGameManager(platform::Scene& scene, SceneRefs& refs) {
    const DesignerData::GameSettings& settings = refs.data->game;
    GameObject& object = Child(scene, "GameManager", nullptr);
    GameManager& game = object.AddComponent<GameManager>();
    game.spawnedItemMaxValueDiff = settings.spawnedItemMaxValueDiff;
    game.defaultMinItemLevel = settings.defaultMinItemLevel;
    game.defaultMaxItemLevel = settings.defaultMaxItemLevel;
    game.prizePerItemLevel = refs.data->prizePerItemLevel;
    game.defaultRowCount = settings.defaultRowCount;
    game.defaultColumnCount = settings.defaultColumnCount;
    if (refs.data->minItemLevelPricing) game.maxItemUpgrade = refs.data->minItemLevelPricing->HighestLevel();
    game.itemPrefab = refs.keyTemplate;
    game.slotPrefab = refs.slotTemplate;
    game.platformRenderer = refs.platform;
    game.levels = {refs.level};
    game.currentLevel = refs.level;
    refs.gameManager = &game;

    Child(scene, "LevelManager", nullptr).AddComponent<Scripts::Managers::LevelManager>();
    if (settings.keyboardSpawner) Child(scene, "KeyPromptSpawner", nullptr).AddComponent<KeyPromptSpawner>();
}

} // namespace Project::Scenes
