/*
 * Rebuilds the frame's draw list from registered layer functions. AddLayer() keeps a program-wide
 * list sorted by order, and EnsureInstalled() hooks Fill() into the current runtime, which then
 * clears the list and runs the layers.
 */
#include "platform/render/ScreenDraw.h"

#include "platform/core/Runtime.h"

#include <algorithm>
#include <vector>

namespace platform {

namespace {

struct Entry {
    int order;
    ScreenDraw::Layer layer;
};

std::vector<Entry>& Layers() {
    static std::vector<Entry> layers;
    return layers;
}

void Hook(void*) {
    ScreenDraw::Fill();
}

} // namespace

void ScreenDraw::AddLayer(int order, Layer layer) {
    auto& layers = Layers();
    if (std::any_of(layers.begin(), layers.end(), [&](const Entry& e) { return e.layer == layer; })) return;
    layers.push_back({order, layer});
    // Stable, so layers of equal order draw in the order they were registered.
    std::stable_sort(layers.begin(), layers.end(),
                     [](const Entry& a, const Entry& b) { return a.order < b.order; });
}

void ScreenDraw::EnsureInstalled() {
    if (!Runtime::HasCurrent()) return;
    // Outlives a runtime, while the hook belongs to one; remembering serials lets a later runtime
    // get its own hook.
    static std::vector<uint64_t> installed;
    Runtime& runtime = Runtime::Current();
    if (std::find(installed.begin(), installed.end(), runtime.Serial()) != installed.end()) return;
    installed.push_back(runtime.Serial());
    runtime.AddHook(FramePhase::Gui, &Hook, nullptr);
    DrawList::Frame().Clear(); // nothing left over from an earlier runtime
}

void ScreenDraw::Fill() {
    DrawList& list = DrawList::Frame();
    list.Clear();
    for (const Entry& e : Layers())
        e.layer(list);
}

} // namespace platform
