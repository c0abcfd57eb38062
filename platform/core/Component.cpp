#include "platform/core/Component.h"

#include "platform/core/GameObject.h"
#include "platform/core/HierarchyVersion.h"
#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"

namespace platform {

Transform& Component::transform() const {
    return gameObject_->transform();
}
const std::string& Component::name() const {
    return gameObject_->name();
}

uint8_t Component::FrameHooks() const {
    if (frameHooksType_ && typeid(*this) == *frameHooksType_) return frameHooks_;
    return kAllFrameHooks;
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && !IsDestroyed() && gameObject_ && gameObject_->activeInHierarchy();
}

void Component::SetEnabled(bool value) {
    if (enabled_ == value) return;
    enabled_ = value;
    HierarchyVersion::Bump(); // lists of enabled components (root canvases) change
    if (!gameObject_ || !gameObject_->activeInHierarchy() || !awoken_) return;
    if (value && !enabledCalled_) {
        enabledCalled_ = true;
        if (!started_) Scene::NoteStartDue();
        OnEnable();
    } else if (!value && enabledCalled_) {
        enabledCalled_ = false;
        OnDisable();
    }
}

RoutineHandle Component::StartCoroutine(Routine routine) {
    return Runtime::Current().Routines().Start(*this, std::move(routine));
}
void Component::StopCoroutine(RoutineHandle handle) {
    Runtime::Current().Routines().Stop(handle);
}
void Component::StopAllCoroutines() {
    if (Runtime::HasCurrent()) Runtime::Current().Routines().StopAll(*this);
}

} // namespace platform
