// Mesh data: triangles with normals, optional named blend shapes (per-vertex position offsets).
// Built-in shapes are generated; custom meshes are filled by code.
//
// Winding: a triangle (a, b, c) faces the side that cross(b - a, c - a) points to; the renderer
// culls the other side.
#pragma once

#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <vector>

namespace platform {

struct BlendShape {
    std::string name;
    std::vector<glm::vec3> deltaPositions; // offset of each vertex at weight 100
};

struct Mesh {
    std::string name;
    std::vector<glm::vec3> positions;
    std::vector<glm::vec3> normals;
    std::vector<uint32_t> indices;
    std::vector<BlendShape> blendShapes;
    // Bumped whenever the data changes, so renderers re-upload.
    uint32_t version = 1;

    int blendShapeCount() const { return static_cast<int>(blendShapes.size()); }
    int GetBlendShapeIndex(const std::string& shapeName) const;

    // Generated shapes, centred on the origin.
    // A box whose edges and corners are rounded with radius `bevel` (clamped to the half size).
    static std::shared_ptr<Mesh> Box(glm::vec3 size = glm::vec3(1), float bevel = 0.08f);
    // A ring in the XY plane around the Z axis, facing a default camera.
    static std::shared_ptr<Mesh> Torus(float radius = 1, float tubeRadius = 0.1f, int segments = 64, int sides = 16);
    // Capped, with its axis along Y.
    static std::shared_ptr<Mesh> Cylinder(float radius = 0.5f, float height = 1, int segments = 32);
    // In the XZ plane, facing +Y.
    static std::shared_ptr<Mesh> Plane(glm::vec2 size = glm::vec2(1), int subdivisions = 1);
};

using MeshPtr = std::shared_ptr<Mesh>;

} // namespace platform
