#include "app/demo/ClearScene.h"

#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"

namespace frontend::demo {

namespace {

// Turns the camera's field of view by a trifle every frame: the look changes, so every frame is
// drawn whole, as one with a change must be, and with nothing in view nothing shows it.
class EveryFrameChanges : public platform::Behaviour<EveryFrameChanges> {
public:
    platform::Camera* camera = nullptr;
    void Update() override {
        if (camera) camera->fieldOfView = camera->fieldOfView == 60.0f ? 60.5f : 60.0f;
    }
};

} // namespace

void BuildClearScene(platform::Scene&) {
    platform::GameObject& cameraObject = platform::GameObject::Create("Main Camera");
    cameraObject.tag = "MainCamera";
    cameraObject.transform().SetPosition({0, 0, -10});
    auto& camera = cameraObject.AddComponent<platform::Camera>();
    camera.backgroundColor = {0.12f, 0.14f, 0.22f, 1};
    camera.fieldOfView = 60;
    cameraObject.AddComponent<EveryFrameChanges>().camera = &camera;
}

} // namespace frontend::demo
