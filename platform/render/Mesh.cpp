// Generated meshes. Every triangle winds so that cross(b - a, c - a) points out of the surface,
// and every vertex carries a unit normal; seams repeat vertices so that UV-free shading stays
// smooth where the surface is smooth and sharp where it is not.
#include "platform/render/Mesh.h"

#include <algorithm>
#include <cmath>

namespace platform {
namespace {

constexpr float kPi = 3.14159265358979f;

// Steps that cut each rounded edge of a box (2: 300 triangles a box). Three looked the same at
// 1080x2340 (0.02 to 0.06 % of the pixels of the play screen and of a late 8x7 board changed
// by more than 8/255) at twice the triangles; one turns the rounded corners into visible chamfers.
constexpr int kBoxBevelSteps = 2;

// Adds the two triangles of the quad a-b-c-d (in order around it) so that both face `outward`.
void AddQuad(Mesh& m, uint32_t a, uint32_t b, uint32_t c, uint32_t d, const glm::vec3& outward) {
    const glm::vec3 n = glm::cross(m.positions[b] - m.positions[a], m.positions[c] - m.positions[a]);
    if (glm::dot(n, outward) >= 0) {
        m.indices.insert(m.indices.end(), {a, b, c, a, c, d});
    } else {
        m.indices.insert(m.indices.end(), {a, c, b, a, d, c});
    }
}

uint32_t AddVertex(Mesh& m, const glm::vec3& p, const glm::vec3& n) {
    m.positions.push_back(p);
    m.normals.push_back(n);
    return static_cast<uint32_t>(m.positions.size() - 1);
}

// Coordinates along one box axis from -half to +half. With a bevel, each end holds `steps`
// extra points placed so that the rounded edge is cut into equal angles (each face carries the
// 45 degrees of the edge's quarter circle that lie on its side).
std::vector<float> BoxAxis(float half, float bevel, int steps) {
    std::vector<float> out;
    if (bevel <= 0 || steps <= 0) return {-half, half};
    const float flat = half - bevel;
    for (int k = steps; k >= 1; --k)
        out.push_back(-flat - bevel * std::tan(static_cast<float>(k) * kPi / 4 / steps));
    out.push_back(-flat);
    if (flat > 1e-6f) out.push_back(flat);
    for (int k = 1; k <= steps; ++k)
        out.push_back(flat + bevel * std::tan(static_cast<float>(k) * kPi / 4 / steps));
    return out;
}

} // namespace

std::shared_ptr<Mesh> Mesh::Box(glm::vec3 size, float bevel) {
    auto mesh = std::make_shared<Mesh>();
    Mesh& m = *mesh;
    m.name = "Box";
    const glm::vec3 half = glm::max(size * 0.5f, glm::vec3(0));
    bevel = std::clamp(bevel, 0.0f, std::min({half.x, half.y, half.z}));
    const int steps = bevel > 0 ? kBoxBevelSteps : 0;
    const glm::vec3 inner = half - glm::vec3(bevel);
    const std::vector<float> axes[3] = {BoxAxis(half.x, bevel, steps), BoxAxis(half.y, bevel, steps),
                                        BoxAxis(half.z, bevel, steps)};

    // Each face: a grid over the two other axes, pushed onto the rounded surface. A point p of the
    // sharp box moves to inner + normalize(p - clamp(p, -inner, inner)) * bevel.
    for (int axis = 0; axis < 3; ++axis) {
        for (float sign : {-1.0f, 1.0f}) {
            const int u = (axis + 1) % 3;
            const int v = (axis + 2) % 3;
            const std::vector<float>& us = axes[u];
            const std::vector<float>& vs = axes[v];
            const uint32_t base = static_cast<uint32_t>(m.positions.size());
            for (float cv : vs)
                for (float cu : us) {
                    glm::vec3 p(0);
                    p[axis] = sign * half[axis];
                    p[u] = cu;
                    p[v] = cv;
                    glm::vec3 n(0);
                    n[axis] = sign;
                    if (bevel > 0) {
                        const glm::vec3 core = glm::clamp(p, -inner, inner);
                        n = glm::normalize(p - core);
                        p = core + n * bevel;
                    }
                    AddVertex(m, p, n);
                }
            glm::vec3 outward(0);
            outward[axis] = sign;
            const uint32_t row = static_cast<uint32_t>(us.size());
            for (uint32_t j = 0; j + 1 < vs.size(); ++j)
                for (uint32_t i = 0; i + 1 < row; ++i) {
                    const uint32_t a = base + j * row + i;
                    AddQuad(m, a, a + 1, a + 1 + row, a + row, outward);
                }
        }
    }
    return mesh;
}

std::shared_ptr<Mesh> Mesh::Torus(float radius, float tubeRadius, int segments, int sides) {
    auto mesh = std::make_shared<Mesh>();
    Mesh& m = *mesh;
    m.name = "Torus";
    segments = std::max(segments, 3);
    sides = std::max(sides, 3);
    // The ring lies in the XY plane around the Z axis, so a default camera sees it face on.
    for (int i = 0; i <= segments; ++i) {
        const float a = 2 * kPi * static_cast<float>(i % segments) / static_cast<float>(segments);
        const glm::vec3 radial(std::cos(a), std::sin(a), 0);
        for (int j = 0; j <= sides; ++j) {
            const float b = 2 * kPi * static_cast<float>(j % sides) / static_cast<float>(sides);
            const glm::vec3 n = radial * std::cos(b) + glm::vec3(0, 0, std::sin(b));
            AddVertex(m, radial * radius + n * tubeRadius, n);
        }
    }
    const uint32_t row = static_cast<uint32_t>(sides + 1);
    for (uint32_t i = 0; i < static_cast<uint32_t>(segments); ++i)
        for (uint32_t j = 0; j < static_cast<uint32_t>(sides); ++j) {
            const uint32_t a = i * row + j;
            AddQuad(m, a, a + row, a + row + 1, a + 1, m.normals[a] + m.normals[a + row + 1]);
        }
    return mesh;
}

std::shared_ptr<Mesh> Mesh::Cylinder(float radius, float height, int segments) {
    auto mesh = std::make_shared<Mesh>();
    Mesh& m = *mesh;
    m.name = "Cylinder";
    segments = std::max(segments, 3);
    const float h = height * 0.5f;
    // Side: the axis is Y; normals point straight out for a smooth round wall.
    for (int i = 0; i <= segments; ++i) {
        const float a = 2 * kPi * static_cast<float>(i % segments) / static_cast<float>(segments);
        const glm::vec3 n(std::cos(a), 0, std::sin(a));
        AddVertex(m, n * radius + glm::vec3(0, -h, 0), n);
        AddVertex(m, n * radius + glm::vec3(0, h, 0), n);
    }
    for (uint32_t i = 0; i < static_cast<uint32_t>(segments); ++i) {
        const uint32_t a = 2 * i;
        AddQuad(m, a, a + 1, a + 3, a + 2, m.normals[a] + m.normals[a + 2]);
    }
    // Caps: a fan around a centre vertex each, with flat normals.
    for (float sign : {-1.0f, 1.0f}) {
        const glm::vec3 n(0, sign, 0);
        const uint32_t centre = AddVertex(m, glm::vec3(0, sign * h, 0), n);
        for (int i = 0; i < segments; ++i) {
            const float a = 2 * kPi * static_cast<float>(i) / static_cast<float>(segments);
            AddVertex(m, glm::vec3(std::cos(a) * radius, sign * h, std::sin(a) * radius), n);
        }
        for (uint32_t i = 0; i < static_cast<uint32_t>(segments); ++i) {
            const uint32_t b = centre + 1 + i;
            const uint32_t c = centre + 1 + (i + 1) % static_cast<uint32_t>(segments);
            const glm::vec3 face =
                glm::cross(m.positions[b] - m.positions[centre], m.positions[c] - m.positions[centre]);
            if (glm::dot(face, n) >= 0)
                m.indices.insert(m.indices.end(), {centre, b, c});
            else
                m.indices.insert(m.indices.end(), {centre, c, b});
        }
    }
    return mesh;
}

std::shared_ptr<Mesh> Mesh::Plane(glm::vec2 size, int subdivisions) {
    auto mesh = std::make_shared<Mesh>();
    Mesh& m = *mesh;
    m.name = "Plane";
    const uint32_t n = static_cast<uint32_t>(std::max(subdivisions, 1));
    for (uint32_t j = 0; j <= n; ++j)
        for (uint32_t i = 0; i <= n; ++i) {
            const float x = (static_cast<float>(i) / static_cast<float>(n) - 0.5f) * size.x;
            const float z = (static_cast<float>(j) / static_cast<float>(n) - 0.5f) * size.y;
            AddVertex(m, {x, 0, z}, {0, 1, 0});
        }
    const uint32_t row = n + 1;
    for (uint32_t j = 0; j < n; ++j)
        for (uint32_t i = 0; i < n; ++i) {
            const uint32_t a = j * row + i;
            AddQuad(m, a, a + 1, a + 1 + row, a + row, {0, 1, 0});
        }
    return mesh;
}

} // namespace platform
