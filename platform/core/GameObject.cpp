#include "platform/core/GameObject.h"

#include "platform/core/Scene.h"

namespace platform {

GameObject::GameObject(std::string name, std::unique_ptr<Transform> transform) : name_(std::move(name)) {
    if (!transform) transform = std::make_unique<Transform>();
    transform_ = transform.get();
    transform->gameObject_ = this;
    components_.push_back(std::move(transform));
}

GameObject::~GameObject() {
    // Children are owned by the scene too; detach so no dangling parent pointers remain.
    if (transform_->parent_) {
        auto& siblings = transform_->parent_->children_;
        std::erase(siblings, transform_);
    }
    for (Transform* child : transform_->children_) {
        child->parent_ = nullptr;
        child->ForgetWorldRotation();
    }
    // Components go last to first, so that the Transform outlives every other component.
    while (components_.size() > 1)
        components_.pop_back();
}

GameObject& GameObject::Create(std::string name) {
    return Scene::Current().Create(std::move(name));
}

GameObject& GameObject::Create(std::string name, std::unique_ptr<Transform> transform) {
    return Scene::Current().Create(std::move(name), std::move(transform));
}

Component& GameObject::AddComponentInternal(std::unique_ptr<Component> component) {
    Component& c = *component;
    c.gameObject_ = this;
    components_.push_back(std::move(component));
    HierarchyVersion::Bump();
    Scene::Current().CountComponents(1);
    // A component added to a destroyed object is never live and never awoken.
    if (IsDestroyed())
        Scene::Current().Destroy(&c);
    else if (activeInHierarchy_)
        Scene::Current().AwakeAndEnable(*this);
    return c;
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    RefreshActiveInHierarchy();
}

void GameObject::OnParentChanged() {
    RefreshActiveInHierarchy();
}

void GameObject::RefreshActiveInHierarchy() {
    const Transform* parent = transform_->GetParent();
    const bool now = activeSelf_ && (!parent || parent->gameObject().activeInHierarchy_);
    if (now == activeInHierarchy_) return;
    activeInHierarchy_ = now;
    HierarchyVersion::Bump();
    Scene& scene = Scene::Current();
    if (!now)
        scene.Disable(*this);
    else
        scene.AwakeAndEnable(*this); // deferred to the end of a build
    // By index: the hooks above may add or move children.
    const auto& children = transform_->Children();
    for (size_t i = 0; i < children.size(); ++i)
        children[i]->gameObject().RefreshActiveInHierarchy();
}

} // namespace platform
