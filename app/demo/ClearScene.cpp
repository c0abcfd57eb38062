#include "app/demo/ClearScene.h"

#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"

namespace frontend::demo {

void BuildClearScene(platform::Scene&) {
    platform::GameObject& cameraObject = platform::GameObject::Create("Main Camera");
    cameraObject.tag = "MainCamera";
    cameraObject.transform().SetPosition({0, 0, -10});
    auto& camera = cameraObject.AddComponent<platform::Camera>();
    camera.backgroundColor = {0.12f, 0.14f, 0.22f, 1};
}

} // namespace frontend::demo
