// Generated meshes: valid indices, unit normals, outward winding, closed surfaces, exact extents.
#include "platform/render/Mesh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <tuple>

using platform::Mesh;

namespace {

struct Case {
    const char* name;
    std::shared_ptr<Mesh> mesh;
    bool closed;
};

std::vector<Case> AllShapes() {
    return {
        {"box", Mesh::Box({1, 2, 3}, 0.2f), true},
        {"sharp box", Mesh::Box({1, 1, 1}, 0), true},
        {"fully rounded box", Mesh::Box({1, 1, 1}, 5), true},
        {"torus", Mesh::Torus(1, 0.2f, 24, 8), true},
        {"cylinder", Mesh::Cylinder(0.5f, 2, 16), true},
        {"plane", Mesh::Plane({2, 3}, 4), false},
    };
}

// Vertex positions rounded so that seam copies of one point compare equal.
using Key = std::tuple<long, long, long>;
Key KeyOf(const glm::vec3& p) {
    return {std::lround(p.x * 1e4f), std::lround(p.y * 1e4f), std::lround(p.z * 1e4f)};
}

} // namespace

TEST(Mesh, GeneratedShapesHaveValidTrianglesAndUnitNormals) {
    for (const Case& c : AllShapes()) {
        SCOPED_TRACE(c.name);
        const Mesh& m = *c.mesh;
        ASSERT_FALSE(m.indices.empty());
        ASSERT_EQ(m.indices.size() % 3, 0u);
        ASSERT_EQ(m.positions.size(), m.normals.size());
        for (uint32_t i : m.indices)
            ASSERT_LT(i, m.positions.size());
        for (const glm::vec3& n : m.normals)
            ASSERT_NEAR(glm::length(n), 1.0f, 1e-4f);
    }
}

TEST(Mesh, TrianglesFaceTheWayTheirNormalsPoint) {
    for (const Case& c : AllShapes()) {
        SCOPED_TRACE(c.name);
        const Mesh& m = *c.mesh;
        for (size_t t = 0; t < m.indices.size(); t += 3) {
            const glm::vec3 a = m.positions[m.indices[t]];
            const glm::vec3 b = m.positions[m.indices[t + 1]];
            const glm::vec3 d = m.positions[m.indices[t + 2]];
            const glm::vec3 face = glm::cross(b - a, d - a);
            ASSERT_GT(glm::length(face), 0.0f) << "degenerate triangle " << t / 3;
            const glm::vec3 n =
                m.normals[m.indices[t]] + m.normals[m.indices[t + 1]] + m.normals[m.indices[t + 2]];
            ASSERT_GT(glm::dot(face, n), 0.0f) << "triangle " << t / 3 << " winds against its normals";
        }
    }
}

TEST(Mesh, ClosedShapesHaveNoHoles) {
    // Every edge of a closed surface is shared by exactly two triangles, walked once each way.
    for (const Case& c : AllShapes()) {
        if (!c.closed) continue;
        SCOPED_TRACE(c.name);
        const Mesh& m = *c.mesh;
        std::map<std::pair<Key, Key>, int> edges;
        for (size_t t = 0; t < m.indices.size(); t += 3)
            for (int e = 0; e < 3; ++e) {
                const Key from = KeyOf(m.positions[m.indices[t + static_cast<size_t>(e)]]);
                const Key to = KeyOf(m.positions[m.indices[t + static_cast<size_t>((e + 1) % 3)]]);
                ++edges[{from, to}];
            }
        for (const auto& [edge, count] : edges) {
            ASSERT_EQ(count, 1) << "edge walked twice the same way";
            ASSERT_EQ(edges.count({edge.second, edge.first}), 1u) << "open edge";
        }
    }
}

TEST(Mesh, BoxFillsItsSizeAndRoundsItsEdges) {
    const glm::vec3 size(1, 2, 3);
    const float bevel = 0.2f;
    const auto box = Mesh::Box(size, bevel);
    const Mesh& m = *box;
    glm::vec3 lo(1e9f), hi(-1e9f);
    for (const glm::vec3& p : m.positions) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    EXPECT_NEAR(lo.x, -0.5f, 1e-5f);
    EXPECT_NEAR(hi.y, 1.0f, 1e-5f);
    EXPECT_NEAR(hi.z, 1.5f, 1e-5f);
    // Points on a rounded edge lie at the bevel radius from the inner box, with the normal along
    // the offset; flat points keep the face normal.
    const glm::vec3 inner = size * 0.5f - glm::vec3(bevel);
    int rounded = 0;
    for (size_t i = 0; i < m.positions.size(); ++i) {
        const glm::vec3 p = m.positions[i];
        const glm::vec3 core = glm::clamp(p, -inner, inner);
        EXPECT_NEAR(glm::length(p - core), bevel, 1e-5f);
        EXPECT_NEAR(glm::dot(glm::normalize(p - core), m.normals[i]), 1.0f, 1e-5f);
        const glm::vec3 n = glm::abs(m.normals[i]);
        if (std::max({n.x, n.y, n.z}) < 0.999f) ++rounded;
    }
    EXPECT_GT(rounded, 0);
    // A sharp box has only the six face normals.
    const auto sharp = Mesh::Box(size, 0);
    for (const glm::vec3& n : sharp->normals)
        EXPECT_NEAR(std::max({std::abs(n.x), std::abs(n.y), std::abs(n.z)}), 1.0f, 1e-6f);
}

TEST(Mesh, TorusLiesAroundTheZAxisAtItsRadii) {
    const float radius = 1.5f, tube = 0.25f;
    const auto torus = Mesh::Torus(radius, tube, 32, 12);
    const Mesh& m = *torus;
    for (size_t i = 0; i < m.positions.size(); ++i) {
        const glm::vec3 p = m.positions[i];
        const glm::vec2 inPlane(p.x, p.y);
        const glm::vec3 tubeCentre = glm::vec3(glm::normalize(inPlane) * radius, 0);
        ASSERT_NEAR(glm::length(p - tubeCentre), tube, 1e-4f);
        ASSERT_NEAR(glm::dot(glm::normalize(p - tubeCentre), m.normals[i]), 1.0f, 1e-4f);
    }
}

TEST(Mesh, CylinderAndPlaneHaveTheirAxes) {
    const auto cylinder = Mesh::Cylinder(0.5f, 2, 16);
    const Mesh& c = *cylinder;
    for (const glm::vec3& p : c.positions) {
        ASSERT_LE(std::abs(p.y), 1.0f + 1e-5f);
        ASSERT_LE(glm::length(glm::vec2(p.x, p.z)), 0.5f + 1e-5f);
    }
    const auto plane = Mesh::Plane({2, 3}, 2);
    const Mesh& p = *plane;
    EXPECT_EQ(p.positions.size(), 9u);
    for (size_t i = 0; i < p.positions.size(); ++i) {
        EXPECT_EQ(p.positions[i].y, 0.0f);
        EXPECT_EQ(p.normals[i], glm::vec3(0, 1, 0));
        EXPECT_LE(std::abs(p.positions[i].x), 1.0f);
        EXPECT_LE(std::abs(p.positions[i].z), 1.5f);
    }
}
