// HitRecorder: on every pointer press, casts the camera ray through the pointer and records
// the collider it hits (or a miss). The hit key flashes. Its dump section "demo" lists the hits
// and where each key is on screen, so a test can tap one and check that the tap arrived.
#pragma once

#include "platform/core/Component.h"

#include <glm/glm.hpp>
#include <string>
#include <vector>

namespace frontend::demo {

class HitRecorder : public platform::Behaviour<HitRecorder> {
public:
    struct Hit {
        int frame;
        std::string object; // empty: nothing was hit
        glm::vec2 screenPoint;
    };
    std::vector<Hit> hits;

    void Awake() override;
    void OnDestroy() override;
    void Update() override;

private:
    void Flash(platform::GameObject& key);
};

} // namespace frontend::demo
