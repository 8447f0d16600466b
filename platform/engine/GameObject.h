#pragma once
// A scene object: name, tag, own active flag, parent and ordered children (the sibling
// index is both drawing order and update order), a transform and components. Objects are
// owned by their parent, components by their object. Destroy() takes effect at the end of
// the frame; until then the object stays in its parent's child list but is hidden, not
// updated and ignored by input.

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Transform.h"
#include "platform/engine/anim/Tween.h"

namespace platform {

class Engine;
class Scene;

class GameObject : public Lifetime {
public:
    GameObject(Scene& scene, std::string name);  // use Scene::CreateObject or CreateChild
    ~GameObject() override;

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }

    // Activity: an object is active in the hierarchy when it and all its ancestors are.
    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const;
    void SetActive(bool active);

    // Destruction at the end of the frame (children go with it).
    void Destroy();
    bool isDestroyed() const { return destroyed_; }

    // Hierarchy.
    GameObject* parent() const { return parent_; }
    int childCount() const { return static_cast<int>(children_.size()); }
    GameObject* child(int index) const;  // null when out of range
    GameObject* CreateChild(std::string name);
    // Moves this object under newParent at siblingIndex (-1 = last). Refused (false) for a
    // null parent, another scene's object, or this object's own descendant.
    bool SetParent(GameObject* newParent, int siblingIndex = -1);
    bool IsChildOf(const GameObject* ancestor) const;  // true for itself too
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);  // clamped to the child list
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    // A descendant by relative path ("Panel/buttonStart"), inactive ones included.
    GameObject* Find(std::string_view path) const;
    // The first descendant with this name, depth first in child order.
    GameObject* FindInDescendants(std::string_view name, bool includeInactive = true) const;

    // Placement.
    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    WorldTransform worldTransform() const;
    Vec3 worldPosition() const { return worldTransform().position; }
    void SetWorldPosition(Vec3 position);
    // A point in canvas units expressed in this object's local units; false at zero scale.
    bool CanvasToLocal(Vec2 canvas, Vec2& local) const;
    // A point in window pixels (y up) expressed in this object's local units.
    bool ScreenToLocal(Vec2 screenPixels, Vec2& local) const;

    // Components.
    template <class T, class... Args>
    T* AddComponent(Args&&... args);
    template <class T>
    T* GetComponent() const;
    template <class T>
    std::vector<T*> GetComponents() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;
    int componentCount() const { return static_cast<int>(components_.size()); }
    Component* component(int index) const { return components_[static_cast<size_t>(index)].get(); }

    // Delayed calls owned by the object itself (components have their own, see Component).
    void Invoke(std::string name, float seconds, std::function<void()> call);
    void CancelInvoke(std::string_view name);
    bool IsInvoking(std::string_view name) const;

    // Tweens on this object; they die with it.
    TweenHandle TweenScale(Vec3 to, float seconds);
    TweenHandle TweenScale(float uniformTo, float seconds) { return TweenScale(Vec3::uniform(uniformTo), seconds); }
    TweenHandle TweenLocalY(float y, float seconds);
    void KillTweens(bool complete = false);

    Scene& scene() const { return *scene_; }
    Engine& engine() const;

private:
    friend class Scene;

    void attach(std::unique_ptr<Component> component);
    void refreshActivityTree();
    void markDestroyed();
    void tearDown();  // OnDisable / OnDestroy of the subtree, before deletion
    std::unique_ptr<GameObject> detach();
    template <class T>
    void collectInChildren(std::vector<T*>& out, bool includeInactive, bool firstOnly) const;

    Scene* scene_;
    std::string name_;
    std::string tag_ = "Untagged";
    bool activeSelf_ = true;
    bool destroyed_ = false;
    GameObject* parent_ = nullptr;
    std::vector<std::unique_ptr<GameObject>> children_;
    std::vector<std::unique_ptr<Component>> components_;
    Transform transform_;
};

// Destroys at the end of the frame; null-safe.
inline void Destroy(GameObject* object) {
    if (object) object->Destroy();
}

template <class T, class... Args>
T* GameObject::AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "AddComponent needs a Component");
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = component.get();
    attach(std::move(component));
    return raw;
}

template <class T>
T* GameObject::GetComponent() const {
    for (const auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponents() const {
    std::vector<T*> found;
    for (const auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get())) found.push_back(t);
    return found;
}

template <class T>
void GameObject::collectInChildren(std::vector<T*>& out, bool includeInactive, bool firstOnly) const {
    if (!includeInactive && !activeInHierarchy()) return;
    for (const auto& c : components_) {
        if (auto* t = dynamic_cast<T*>(c.get())) {
            out.push_back(t);
            if (firstOnly) return;
        }
    }
    for (const auto& child : children_) {
        if (firstOnly && !out.empty()) return;
        child->collectInChildren(out, includeInactive, firstOnly);
    }
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    std::vector<T*> found;
    collectInChildren(found, includeInactive, true);
    return found.empty() ? nullptr : found.front();
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> found;
    collectInChildren(found, includeInactive, false);
    return found;
}

template <class T>
T* GameObject::GetComponentInParent() const {
    for (const GameObject* o = this; o; o = o->parent_)
        if (T* t = o->GetComponent<T>()) return t;
    return nullptr;
}

template <class T>
T* Component::GetComponent() const {
    return object_->GetComponent<T>();
}

}  // namespace platform
