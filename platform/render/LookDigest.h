// LookDigest: the pieces both judges of "does this frame look like that one" are built from, so
// that they count a look alike: FrameChange (whether an interactive window draws a frame at all)
// and frontend::FrameRenderer (whether the picture kept under a panel's veil still holds).
//
//   LookHasher: a running 64-bit digest whose every step is a bijection of its state;
//   Add*Look: the look of one renderer, world label, camera, light, interface item or the
//     frame's particle billboards, field by field, in a fixed order;
//   DrawnPlace, PlaceOf, MovedOnScreen, ExtendOnScreen: where a drawn thing stands, how far it
//     moved on screen between two frames and which pixels it may cover, measured at the corners
//     of its bounds;
//   MeshBounds: the bounds of the meshes seen, kept by mesh and version.
//
// Which things make up a look (the whole scene, or only what lies under a veil) is each user's
// own choice. Nothing here allocates except MeshBounds on a mesh it has not seen yet.
#pragma once

#include "platform/render/Color.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <span>
#include <string_view>
#include <vector>

namespace platform {

class Camera;
class Component;
class Label;
class Light;
struct Mesh;
class Renderer;
struct Billboard;
struct UiItem;

// Each step xors a word in, multiplies by an odd constant and folds the high half down: all three
// are bijections of the state, so two sequences that differ in one word always end in different
// digests.
class LookHasher {
public:
    void Add(uint64_t word) {
        state_ = (state_ ^ word) * 0x9E3779B97F4A7C15ull;
        state_ ^= state_ >> 29;
    }
    void Add(bool b) { Add(uint64_t{b ? 1u : 0u}); }
    void Add(int i) { Add(static_cast<uint64_t>(static_cast<uint32_t>(i))); }
    void Add(float f) { Add(uint64_t{std::bit_cast<uint32_t>(f)}); }
    void Add(const void* p) { Add(static_cast<uint64_t>(reinterpret_cast<uintptr_t>(p))); }
    void Add(const glm::vec2& v) { Add(v.x), Add(v.y); }
    void Add(const glm::vec3& v) { Add(v.x), Add(v.y), Add(v.z); }
    void Add(const glm::quat& q) { Add(q.x), Add(q.y), Add(q.z), Add(q.w); }
    void Add(const Color& c) { Add(c.r), Add(c.g), Add(c.b), Add(c.a); }
    // The length first, so that two texts never run into each other; then eight bytes a word, the
    // last one padded with zeros.
    void Add(std::string_view s) {
        Add(static_cast<uint64_t>(s.size()));
        for (size_t at = 0; at < s.size(); at += 8) {
            uint64_t word = 0;
            std::memcpy(&word, s.data() + at, s.size() - at < 8 ? s.size() - at : 8);
            Add(word);
        }
    }
    uint64_t Value() const { return state_; }

private:
    uint64_t state_ = 0xCBF29CE484222325ull;
};

// Itself, enabled, its mesh and the mesh's version, the drawn material (colour, lit), blend shape
// weights of a skinned one.
void AddRendererLook(LookHasher& d, const Renderer& r);
// Itself, enabled, its text and everything about how the text is drawn.
void AddLabelLook(LookHasher& d, const Label& l);
// Enabled, its object's tag (the main camera is found by it), its pose, lens and background: a
// camera moves everything it shows. Not the camera itself (a caller adds it when it wants).
void AddCameraLook(LookHasher& d, const Camera& c);
// Enabled, its direction, colour, intensity and ambient; not the light itself.
void AddLightLook(LookHasher& d, const Light& l);
// One interface shape or text, every field the interface renderer reads.
void AddItemLook(LookHasher& d, const UiItem& item);
// The count, then each billboard's place, size, colour and rotation.
void AddBillboardsLook(LookHasher& d, std::span<const Billboard> billboards);

struct DrawnBounds {
    glm::vec3 min{0}, max{0};
};

// Where a renderer or world label stood in some frame.
struct DrawnPlace {
    const Component* drawn = nullptr;
    glm::mat4 world{1};
    DrawnBounds bounds;
};

// The bounds of each mesh seen, by mesh and version; a mesh whose data changed in place replaces
// its old entry, so the table holds one entry a mesh.
class MeshBounds {
public:
    const DrawnBounds& Of(const Mesh& mesh);
    // Room for `meshes` meshes, so that a scene's first frames do not grow the table.
    void Reserve(size_t meshes);

private:
    struct Known {
        const Mesh* mesh;
        uint32_t version;
        DrawnBounds bounds;
    };
    std::vector<Known> known_;
};

// True when `c` draws something in the world, with where it stands into `out`: an enabled renderer
// with a mesh (the mesh's bounds) or a world label with text (a box as wide as its characters could
// be on either side, a line above and below). Interface labels are the draw list's.
bool PlaceOf(const Component& c, MeshBounds& meshes, DrawnPlace& out);

// Pixels the farthest-moving corner of `bounds` moved on screen from `before` to `now`; infinite
// when a corner is at or behind the eye (no sensible measure: draw).
float MovedOnScreen(const glm::mat4& viewProjection, glm::vec2 halfScreen, const glm::mat4& now,
                    const glm::mat4& before, const DrawnBounds& bounds);
// Widens [lo, hi] to the pixels of a `screen`-sized frame (origin lower left) that the corners of
// `bounds` at `world` reach; false when a corner is at or behind the eye (no bounded answer).
bool ExtendOnScreen(const glm::mat4& viewProjection, glm::vec2 screen, const glm::mat4& world,
                    const DrawnBounds& bounds, glm::vec2& lo, glm::vec2& hi);

} // namespace platform
