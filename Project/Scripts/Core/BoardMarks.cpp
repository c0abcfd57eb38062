#include "Project/Scripts/Core/BoardMarks.h"

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/Label.h"
#include "platform/render/Renderer.h"

#include <algorithm>
#include <cmath>

namespace Project::Scripts::Core {

void RingTube::Start() {
    camera_ = platform::Camera::main();
}

void RingTube::LateUpdate() {
    auto* renderer = gameObject().GetComponent<platform::SkinnedMeshRenderer>();
    const platform::Camera* camera = camera_.Get();
    if (!renderer || !camera) return;
    // Pixels per world unit where the ring stands.
    const glm::vec3 centre = transform().GetPosition();
    const glm::vec3 a = camera->WorldToScreenPoint(centre);
    const glm::vec3 b = camera->WorldToScreenPoint(centre + camera->transform().Up());
    const float pixelsPerUnit = std::abs(b.y - a.y);
    const float scale = transform().GetLossyScale().x;
    if (!(pixelsPerUnit > 0) || !(scale > 0)) return;
    const float neededRadius = 0.5f * minimumPixels / pixelsPerUnit / scale; // mesh units
    renderer->SetBlendShapeWeight(0, std::max(neededRadius - tubeRadius, 0.0f) * 100.0f);
}

void RingBandLabel::LateUpdate() {
    const platform::Transform* ring = mesh.Get();
    if (!ring) return;
    constexpr float kDegrees = 3.14159265358979f / 180.0f;
    const float radius = meshRadius * ring->GetLossyScale().x;
    const glm::vec3 around(std::sin(angle * kDegrees), std::cos(angle * kDegrees), 0.0f);
    transform().SetPosition(ring->GetPosition() + around * radius + glm::vec3(0, 0, -towardCamera));
    transform().SetEulerAngles(glm::vec3(0));
}

void HiddenBehindPanels::LateUpdate() {
    const bool hidden =
        std::any_of(panels.begin(), panels.end(), [](const platform::Ref<platform::GameObject>& p) {
            const platform::GameObject* panel = p.Get();
            return panel && panel->activeInHierarchy();
        });
    if (applied_ && hidden == hidden_) return;
    applied_ = true;
    hidden_ = hidden;
    for (const platform::Ref<platform::Renderer>& r : renderers)
        if (platform::Renderer* renderer = r.Get()) renderer->SetEnabled(!hidden);
    for (const platform::Ref<platform::Label>& l : labels)
        if (platform::Label* label = l.Get()) label->SetEnabled(!hidden);
}

} // namespace Project::Scripts::Core
