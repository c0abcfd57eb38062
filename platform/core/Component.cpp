#include "platform/core/Component.h"

#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"

namespace platform {

Transform& Component::transform() const { return gameObject_->transform(); }
const std::string& Component::name() const { return gameObject_->name(); }

bool Component::isActiveAndEnabled() const {
    return enabled_ && !IsDestroyed() && gameObject_ && gameObject_->activeInHierarchy();
}

void Component::SetEnabled(bool value) {
    if (enabled_ == value) return;
    enabled_ = value;
    if (!gameObject_ || !gameObject_->activeInHierarchy() || !awoken_) return;
    if (value && !enabledCalled_) {
        enabledCalled_ = true;
        OnEnable();
    } else if (!value && enabledCalled_) {
        enabledCalled_ = false;
        OnDisable();
    }
}

RoutineHandle Component::StartCoroutine(Routine routine) {
    return Runtime::Current().Routines().Start(*this, std::move(routine));
}
void Component::StopCoroutine(RoutineHandle handle) { Runtime::Current().Routines().Stop(handle); }
void Component::StopAllCoroutines() {
    if (Runtime::HasCurrent()) Runtime::Current().Routines().StopAll(*this);
}

} // namespace platform
