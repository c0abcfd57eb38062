#include "platform/render/LookDigest.h"

#include "platform/core/ComponentTypeCache.h"
#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/DrawList.h"
#include "platform/render/Label.h"
#include "platform/render/Renderer.h"
#include "platform/ui/RectTransform.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace platform {

void AddRendererLook(LookHasher& d, const Renderer& r) {
    d.Add(&r);
    d.Add(r.enabled());
    d.Add(r.mesh.get());
    if (r.mesh) d.Add(static_cast<uint64_t>(r.mesh->version));
    const Material* m = r.DrawnMaterial();
    d.Add(m);
    if (m) d.Add(m->color), d.Add(m->lit);
    if (const auto* skinned = ComponentCast<const SkinnedMeshRenderer>(&r)) {
        d.Add(static_cast<uint64_t>(skinned->BlendShapeWeights().size()));
        for (float w : skinned->BlendShapeWeights())
            d.Add(w);
    }
}

void AddLabelLook(LookHasher& d, const Label& l) {
    d.Add(&l);
    d.Add(l.enabled());
    d.Add(std::string_view(l.text));
    d.Add(l.fontSize), d.Add(l.color);
    d.Add(static_cast<int>(l.alignment)), d.Add(static_cast<int>(l.verticalAlignment));
    d.Add(l.richText), d.Add(l.bold), d.Add(l.outlineWidth), d.Add(l.outlineColor), d.Add(l.maxWidth);
}

void AddCameraLook(LookHasher& d, const Camera& c) {
    d.Add(c.enabled());
    d.Add(std::string_view(c.gameObject().tag));
    d.Add(c.transform().GetPosition()), d.Add(c.transform().GetRotation());
    d.Add(c.fieldOfView), d.Add(c.nearClipPlane), d.Add(c.farClipPlane), d.Add(c.backgroundColor);
}

void AddLightLook(LookHasher& d, const Light& l) {
    d.Add(l.enabled());
    d.Add(l.transform().GetRotation());
    d.Add(l.color), d.Add(l.intensity), d.Add(l.ambient);
}

void AddItemLook(LookHasher& d, const UiItem& item) {
    d.Add(static_cast<int>(item.kind));
    if (item.kind == UiItem::Kind::Quad) {
        const UiQuad& q = item.quad;
        d.Add(q.min), d.Add(q.max), d.Add(q.color), d.Add(static_cast<int>(q.shape));
        d.Add(q.cornerRadius), d.Add(static_cast<int>(q.icon)), d.Add(q.borderWidth);
        d.Add(q.borderColor), d.Add(q.shadow);
    } else {
        const UiText& t = item.text;
        d.Add(t.min), d.Add(t.max), d.Add(std::string_view(t.text)), d.Add(t.pixelSize);
        d.Add(t.color), d.Add(t.bold), d.Add(t.richText), d.Add(static_cast<int>(t.alignment));
        d.Add(static_cast<int>(t.verticalAlignment)), d.Add(t.shrinkToFit), d.Add(t.outlineWidth);
        d.Add(t.outlineColor);
    }
}

void AddBillboardsLook(LookHasher& d, std::span<const Billboard> billboards) {
    d.Add(static_cast<uint64_t>(billboards.size()));
    for (const Billboard& b : billboards)
        d.Add(b.position), d.Add(b.size), d.Add(b.color), d.Add(b.rotation);
}

const DrawnBounds& MeshBounds::Of(const Mesh& mesh) {
    for (const Known& m : known_)
        if (m.mesh == &mesh && m.version == mesh.version) return m.bounds;
    DrawnBounds b;
    if (!mesh.positions.empty()) b.min = b.max = mesh.positions.front();
    for (const glm::vec3& p : mesh.positions)
        b.min = glm::min(b.min, p), b.max = glm::max(b.max, p);
    for (Known& m : known_)
        if (m.mesh == &mesh) return (m = {&mesh, mesh.version, b}).bounds;
    known_.push_back({&mesh, mesh.version, b});
    return known_.back().bounds;
}

void MeshBounds::Reserve(size_t meshes) {
    if (known_.capacity() < meshes) known_.reserve(meshes);
}

bool PlaceOf(const Component& c, MeshBounds& meshes, DrawnPlace& out) {
    DrawnBounds bounds;
    if (const auto* r = ComponentCast<const Renderer>(&c)) {
        if (!r->enabled() || !r->mesh) return false;
        bounds = meshes.Of(*r->mesh);
    } else if (const auto* l = ComponentCast<const Label>(&c)) {
        if (!l->enabled() || l->text.empty() || !(l->fontSize > 0)) return false;
        if (dynamic_cast<const RectTransform*>(&l->transform())) return false; // in the draw list
        const float line = std::abs(l->fontSize);
        const float wide = line * static_cast<float>(std::min<size_t>(l->text.size(), 64));
        bounds = {{-wide, -line, 0}, {wide, line, 0}};
    } else {
        return false;
    }
    out = {&c, c.transform().GetLocalToWorldMatrix(), bounds};
    return true;
}

float MovedOnScreen(const glm::mat4& viewProjection, glm::vec2 halfScreen, const glm::mat4& now,
                    const glm::mat4& before, const DrawnBounds& bounds) {
    if (now == before) return 0;
    const glm::mat4 a = viewProjection * now;
    const glm::mat4 b = viewProjection * before;
    float most = 0;
    for (int i = 0; i < 8; ++i) {
        const glm::vec4 corner((i & 1) ? bounds.max.x : bounds.min.x, (i & 2) ? bounds.max.y : bounds.min.y,
                               (i & 4) ? bounds.max.z : bounds.min.z, 1);
        const glm::vec4 p = a * corner;
        const glm::vec4 q = b * corner;
        if (p.w <= 1e-6f || q.w <= 1e-6f) return std::numeric_limits<float>::infinity();
        most = std::max(most, glm::length((glm::vec2(p) / p.w - glm::vec2(q) / q.w) * halfScreen));
    }
    return most;
}

bool ExtendOnScreen(const glm::mat4& viewProjection, glm::vec2 screen, const glm::mat4& world,
                    const DrawnBounds& bounds, glm::vec2& lo, glm::vec2& hi) {
    const glm::mat4 m = viewProjection * world;
    for (int i = 0; i < 8; ++i) {
        const glm::vec4 corner((i & 1) ? bounds.max.x : bounds.min.x, (i & 2) ? bounds.max.y : bounds.min.y,
                               (i & 4) ? bounds.max.z : bounds.min.z, 1);
        const glm::vec4 p = m * corner;
        if (p.w <= 1e-6f) return false;
        const glm::vec2 pixel = (glm::vec2(p) / p.w * 0.5f + 0.5f) * screen;
        lo = glm::min(lo, pixel);
        hi = glm::max(hi, pixel);
    }
    return true;
}

} // namespace platform
