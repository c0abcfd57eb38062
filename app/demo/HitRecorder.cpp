/*
 * Casts a ray from the main camera on each pointer press, keeps what it met, and offers the list
 * as a section of the state dump. The section is registered in Awake and withdrawn in OnDestroy,
 * so it lasts as long as the component. Points are stored with y counted from the bottom and
 * turned over only when dumped.
 */
#include "app/demo/HitRecorder.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/debug/StateDump.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"

namespace frontend::demo {
namespace {

// Both arrays are set before the early return, so a reader finds them, empty, even without a
// recorder.
void DumpSection(nlohmann::json& out) {
    auto* recorder = platform::FindObjectOfType<HitRecorder>();
    out["hits"] = nlohmann::json::array();
    out["targets"] = nlohmann::json::array();
    if (!recorder) return;
    // A miss has an empty name and is written as null. On a screen 720 high, a stored y of 700
    // comes out as 20.
    for (const HitRecorder::Hit& h : recorder->hits)
        out["hits"].push_back(
            {{"frame", h.frame},
             {"object", h.object.empty() ? nlohmann::json(nullptr) : nlohmann::json(h.object)},
             {"x", h.screenPoint.x},
             {"y", static_cast<float>(platform::Screen::height) - h.screenPoint.y}});
    // Where each collider's centre is on screen, in script coordinates (from the top left).
    const platform::Camera* camera = platform::Camera::main();
    std::vector<platform::BoxCollider*> colliders;
    platform::Scene::Current().FindObjectsOfType(colliders);
    for (const platform::BoxCollider* c : colliders) {
        // Without a camera the targets stay empty, but the hits above are still written.
        if (!camera) break;
        const glm::vec3 p = camera->WorldToScreenPoint(c->transform().TransformPoint(c->center));
        out["targets"].push_back({{"object", c->gameObject().name()},
                                  {"x", p.x},
                                  {"y", static_cast<float>(platform::Screen::height) - p.y}});
    }
}

} // namespace

void HitRecorder::Awake() {
    platform::StateDump::Register("demo", DumpSection);
}
void HitRecorder::OnDestroy() {
    platform::StateDump::Unregister("demo");
}

void HitRecorder::Update() {
    if (!platform::Input::GetMouseButtonDown(0)) return;
    const platform::Camera* camera = platform::Camera::main();
    // A press without a main camera is not recorded at all, not even as a miss.
    if (!camera) return;
    const glm::vec2 point(platform::Input::mousePosition());
    platform::RaycastHit hit;
    if (platform::Physics::Raycast(camera->ScreenPointToRay(glm::vec3(point, 0)), hit)) {
        platform::GameObject& key = hit.transform->gameObject();
        hits.push_back({platform::Time::frameCount, key.name(), point});
        platform::Debug::Log("Hit " + key.name());
        Flash(key);
    } else {
        hits.push_back({platform::Time::frameCount, "", point});
        platform::Debug::Log("Hit nothing");
    }
}

void HitRecorder::Flash(platform::GameObject& key) {
    auto* renderer = key.GetComponent<platform::MeshRenderer>();
    if (!renderer) return;
    platform::Material& m = renderer->GetMaterial();
    m.color = platform::Lerp(m.color, platform::Color::White(), 0.35f);
}

} // namespace frontend::demo
