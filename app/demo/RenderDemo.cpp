#include "app/demo/RenderDemo.h"

#include "app/demo/HitRecorder.h"

#include "platform/core/GameObject.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/render/Label.h"
#include "platform/render/Renderer.h"

#include <string>

namespace frontend::demo {
namespace {

using platform::Color;
using platform::GameObject;

constexpr float kKeySize = 1.2f;
const Color kKeyColors[] = {
    {0.98f, 0.52f, 0.36f}, {0.99f, 0.75f, 0.28f}, {0.50f, 0.80f, 0.40f},
    {0.32f, 0.68f, 0.94f}, {0.60f, 0.48f, 0.93f}, {0.94f, 0.42f, 0.62f},
};

GameObject& MeshObject(const std::string& name, platform::MeshPtr mesh, const Color& color,
                       glm::vec3 position) {
    GameObject& o = GameObject::Create(name);
    o.transform().SetPosition(position);
    auto& r = o.AddComponent<platform::MeshRenderer>();
    r.mesh = std::move(mesh);
    r.SetSharedMaterial(platform::MakeMaterial(name, color));
    return o;
}

platform::Label& AddLabel(GameObject& parent, const std::string& name, const std::string& text, float size,
                          glm::vec3 localPosition) {
    GameObject& o = GameObject::Create(name);
    o.transform().SetParent(&parent.transform(), false);
    o.transform().SetLocalPosition(localPosition);
    auto& label = o.AddComponent<platform::Label>();
    label.text = text;
    label.fontSize = size;
    return label;
}

} // namespace

void BuildRenderDemo(platform::Scene&) {
    GameObject& cameraObject = GameObject::Create("Main Camera");
    cameraObject.tag = "MainCamera";
    cameraObject.transform().SetPosition({0, 0, -10});
    auto& camera = cameraObject.AddComponent<platform::Camera>();
    camera.fieldOfView = 60;
    camera.backgroundColor = {0.12f, 0.14f, 0.22f, 1};

    GameObject& lightObject = GameObject::Create("Light");
    lightObject.transform().SetEulerAngles({40, 25, 0});
    lightObject.AddComponent<platform::Light>();

    GameObject& root = GameObject::Create("Demo");
    root.AddComponent<HitRecorder>();

    GameObject& title = GameObject::Create("Title");
    title.transform().SetPosition({0, 4.5f, 0});
    auto& heading = title.AddComponent<platform::Label>();
    heading.text = "<color=#FFD24D>Key</color> Rings";
    heading.fontSize = 0.95f;
    heading.bold = true;
    heading.outlineWidth = 0.04f;
    heading.outlineColor = {0.05f, 0.06f, 0.12f, 0.8f};
    AddLabel(title, "Subtitle", "render demo", 0.42f, {0, -0.85f, 0}).color = {0.78f, 0.82f, 0.95f, 1};

    MeshObject("Ring", platform::Mesh::Torus(1.55f, 0.16f, 96, 24), {0.98f, 0.80f, 0.33f}, {0, 1.6f, 0});

    for (size_t i = 0; i < kDemoKeyNumbers.size(); ++i) {
        const int column = static_cast<int>(i % 3);
        const int row = static_cast<int>(i / 3);
        const glm::vec3 at(-1.6f + 1.6f * static_cast<float>(column), -1.2f - 1.6f * static_cast<float>(row),
                           0);
        const std::string number = std::to_string(kDemoKeyNumbers[i]);
        GameObject& key =
            MeshObject("Key " + number, platform::Mesh::Box(glm::vec3(kKeySize), 0.16f), kKeyColors[i], at);
        key.transform().SetEulerAngles({0, -12.0f + 12.0f * static_cast<float>(column), 0});
        key.AddComponent<platform::BoxCollider>().size = glm::vec3(kKeySize);
        // The number sits just in front of the face the camera sees (the key's -Z side).
        auto& label = AddLabel(key, "Number", number, 0.62f, {0, 0, -kKeySize * 0.5f - 0.01f});
        label.bold = true;
        label.outlineWidth = 0.035f;
        label.outlineColor = {0.1f, 0.08f, 0.15f, 0.55f};
    }

    MeshObject("Platform", platform::Mesh::Box({4.6f, 0.5f, 1.6f}, 0.2f), {0.55f, 0.85f, 1.0f, 0.45f},
               {0, -4.6f, 0.2f});
}

} // namespace frontend::demo
