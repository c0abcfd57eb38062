/*
 * Writes the interface as JSON for state dumps. Write makes one object per root canvas with a list
 * for each kind of entry, and Walk goes down the tree depth first, adding to those lists as it
 * meets controls. The lists are flat, so an entry doesn't tell which parent it sits under.
 */
#include "platform/ui/InterfaceDump.h"

#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/debug/StateDump.h"
#include "platform/render/Label.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Slider.h"

#include <vector>

namespace platform {

namespace {

void Walk(const Transform& t, nlohmann::json& canvas) {
    const GameObject& object = t.gameObject();
    // An inactive object keeps its whole subtree out of the dump.
    if (!object.activeInHierarchy()) return;
    if (const Label* label = object.GetComponent<Label>(); label && label->enabled())
        canvas["labels"].push_back({{"object", object.name()}, {"text", label->text}});
    // Buttons and sliders are listed even when their component is disabled; only labels are
    // checked for that.
    if (const Button* button = object.GetComponent<Button>())
        canvas["buttons"].push_back({{"object", object.name()}, {"interactable", button->interactable}});
    if (const Slider* slider = object.GetComponent<Slider>())
        canvas["sliders"].push_back({{"object", object.name()}, {"value", slider->value()}});
    for (const Transform* child : t.Children())
        Walk(*child, canvas);
}

} // namespace

void InterfaceDump::Register() {
    StateDump::Register("interface", &InterfaceDump::Write);
}

void InterfaceDump::Write(nlohmann::json& out) {
    // Set before the early return, so the key is there even with no runtime.
    out["canvases"] = nlohmann::json::array();
    if (!Runtime::HasCurrent()) return;
    std::vector<Canvas*> canvases;
    Canvas::RootCanvases(canvases);
    for (const Canvas* c : canvases) {
        // The lists are created empty up front, so a canvas without sliders still has a sliders
        // list.
        nlohmann::json canvas = {{"name", c->name()},
                                 {"panels", nlohmann::json::array()},
                                 {"labels", nlohmann::json::array()},
                                 {"buttons", nlohmann::json::array()},
                                 {"sliders", nlohmann::json::array()}};
        for (const Transform* child : c->transform().Children())
            if (child->gameObject().activeInHierarchy())
                canvas["panels"].push_back(child->gameObject().name());
        // Starts at the children, so a label or control on the canvas object itself isn't listed.
        for (const Transform* child : c->transform().Children())
            Walk(*child, canvas);
        out["canvases"].push_back(std::move(canvas));
    }
}

} // namespace platform
