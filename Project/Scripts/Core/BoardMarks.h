// The board's marks beside its rings, each a small component of the game scene:
//
//   RingTube            keeps a ring's tube at least `minimumPixels` thick on screen, whatever the
//                       ring's size and the screen's: the torus's blend shape 0 thickens its tube
//                       by one mesh unit at weight 100, and the weight is what the ring's scale and
//                       distance need now (0 while the designer's tube is thick enough)
//   RingBandLabel       keeps a ring's band label ("1–3") beside its tube at `angle` degrees
//                       clockwise from the top, upright, following the ring's mesh as the level
//                       start moves and grows it
//   HiddenBehindPanels  while any of `panels` shows, the marks under it (entry indicators, band
//                       labels) are not drawn; only their renderers' and labels' enabled flags
//                       change, never the objects' active state, which is the game's
#pragma once

#include "platform/core/Component.h"

#include <vector>

namespace platform {
class Camera;
class Label;
class Renderer;
class Transform;
} // namespace platform

namespace Project::Scripts::Core {

class RingTube : public platform::Behaviour<RingTube> {
public:
    float tubeRadius = 0.1f; // the designer's, in mesh units
    float minimumPixels = 3; // the tube's least thickness on screen
    void Start() override;
    void LateUpdate() override;

private:
    platform::Ref<platform::Camera> camera_;
};

class RingBandLabel : public platform::Behaviour<RingBandLabel> {
public:
    platform::Ref<platform::Transform> mesh; // the ring's torus
    float meshRadius = 1;                    // the torus's radius at scale 1
    float angle = 180;                       // clockwise from the top, degrees
    float towardCamera = 0.6f;               // in front of the tube
    void LateUpdate() override;
};

class HiddenBehindPanels : public platform::Behaviour<HiddenBehindPanels> {
public:
    std::vector<platform::Ref<platform::GameObject>> panels;
    std::vector<platform::Ref<platform::Renderer>> renderers;
    std::vector<platform::Ref<platform::Label>> labels;
    void LateUpdate() override;

private:
    bool hidden_ = false;
    bool applied_ = false;
};

} // namespace Project::Scripts::Core
