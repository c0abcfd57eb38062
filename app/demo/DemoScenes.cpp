#include "app/demo/DemoScenes.h"

#include "app/demo/ClearScene.h"
#include "app/demo/RenderDemo.h"
#include "app/demo/UiDemo.h"

#include "platform/core/Scene.h"

namespace frontend::demo {
namespace {

struct DemoScene {
    const char* name;
    platform::SceneManager::Builder build;
};

// One line per demo scene; build indices follow this order.
const DemoScene kDemoScenes[] = {
    {"render-demo", BuildRenderDemo},
    {"ui-demo", BuildUiDemo},
    {"clear", BuildClearScene},
};

} // namespace

void RegisterDemoScenes() {
    int index = kFirstDemoBuildIndex;
    for (const DemoScene& scene : kDemoScenes)
        platform::SceneManager::RegisterScene(index++, scene.name, scene.build);
}

} // namespace frontend::demo
