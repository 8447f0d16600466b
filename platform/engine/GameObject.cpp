/*
 * Keeps a tree of scene objects consistent while they are created, moved, switched and destroyed,
 * and passes timers and tweens to the scene with the object as owner. A parent owns its children
 * through unique_ptr while each child keeps a raw pointer back, so both sides must change
 * together. SetActive and SetParent end in refreshActivityTree, which tells the components of the
 * whole subtree. Destruction has two stages: Destroy marks the subtree and queues its top, and
 * tearDown runs the component callbacks before the memory goes.
 */
#include "platform/engine/GameObject.h"

#include <algorithm>
#include <utility>

#include "platform/engine/Engine.h"
#include "platform/engine/Scene.h"
#include "platform/log/DebugLog.h"

namespace platform {

GameObject::GameObject(Scene& scene, std::string name) : scene_(&scene), name_(std::move(name)) {}

GameObject::~GameObject() {
    expireRefs();
    // Children go before this object's own components, and both while transform_ still exists;
    // implicit member destruction would drop transform_ first and children_ last.
    children_.clear();
    components_.clear();
}

Engine& GameObject::engine() const { return scene_->engine(); }

bool GameObject::activeInHierarchy() const {
    for (const GameObject* o = this; o; o = o->parent_)
        if (!o->activeSelf_) return false;
    return true;
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active || !parent_) return;  // the scene root stays active
    activeSelf_ = active;
    refreshActivityTree();
}

void GameObject::refreshActivityTree() {
    // The size is read again on each step, so a component or child appended during the walk is
    // visited too and a reallocation breaks no iterator.
    for (size_t i = 0; i < components_.size(); ++i) components_[i]->refreshActivity();
    for (size_t i = 0; i < children_.size(); ++i) children_[i]->refreshActivityTree();
}

void GameObject::Destroy() {
    if (destroyed_ || !parent_) return;
    markDestroyed();
    // Only the top of the subtree is queued, because deleting it deletes the children it owns.
    scene_->queueDestroy(this);
}

void GameObject::markDestroyed() {
    destroyed_ = true;
    for (auto& child : children_) child->markDestroyed();
}

void GameObject::tearDown() {
    // Every component is disabled before any is destroyed, as the whole subtree goes at once.
    std::vector<GameObject*> subtree{this};
    // The list grows while it is walked, which puts parents before children: A with children B and
    // C, and D under B, gives A, B, C, D.
    for (size_t i = 0; i < subtree.size(); ++i)
        for (auto& child : subtree[i]->children_) subtree.push_back(child.get());
    for (GameObject* o : subtree)
        for (auto& c : o->components_) c->tornDown_ = true;
    for (GameObject* o : subtree)
        for (size_t i = 0; i < o->components_.size(); ++i) o->components_[i]->refreshActivity();
    // Runs only after the whole subtree has been refreshed; a component that never awoke gets no
    // OnDestroy.
    for (GameObject* o : subtree)
        for (size_t i = 0; i < o->components_.size(); ++i)
            if (o->components_[i]->awoken_) o->components_[i]->OnDestroy();
}

// Ownership passes to the caller, so dropping the result deletes the object. Without a parent it
// returns null and changes nothing.
std::unique_ptr<GameObject> GameObject::detach() {
    if (!parent_) return nullptr;
    auto& siblings = parent_->children_;
    auto it = std::find_if(siblings.begin(), siblings.end(), [this](const auto& c) { return c.get() == this; });
    std::unique_ptr<GameObject> self = std::move(*it);
    siblings.erase(it);
    parent_ = nullptr;
    return self;
}

GameObject* GameObject::child(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return children_[static_cast<size_t>(index)].get();
}

GameObject* GameObject::CreateChild(std::string name) {
    auto object = std::make_unique<GameObject>(*scene_, std::move(name));
    object->parent_ = this;
    // A child created under a doomed parent is doomed as well, and needs no queueing because it
    // goes with that parent.
    object->destroyed_ = destroyed_;
    children_.push_back(std::move(object));
    return children_.back().get();
}

bool GameObject::IsChildOf(const GameObject* ancestor) const {
    for (const GameObject* o = this; o; o = o->parent_)
        if (o == ancestor) return true;
    return false;
}

bool GameObject::SetParent(GameObject* newParent, int siblingIndex) {
    // IsChildOf is true for the object itself, so this also refuses making it its own parent.
    // Either case would close a cycle, and walks up parent_ would not end.
    if (!newParent || !parent_ || newParent->scene_ != scene_ || newParent->IsChildOf(this)) {
        DebugLog::warning("SetParent refused for " + name_);
        return false;
    }
    std::unique_ptr<GameObject> self = detach();
    auto& siblings = newParent->children_;
    // Counted after detaching, so the index refers to the list without this object: in A, B, C,
    // moving A to 2 under the same parent gives B, C, A.
    int count = static_cast<int>(siblings.size());
    int at = siblingIndex < 0 || siblingIndex > count ? count : siblingIndex;
    siblings.insert(siblings.begin() + at, std::move(self));
    parent_ = newParent;
    // The new parent's removal takes this subtree along, so marking it is enough.
    if (newParent->destroyed_ && !destroyed_) {
        markDestroyed();
    } else if (destroyed_ && !newParent->destroyed_) {
        scene_->queueDestroy(this);  // moved out of a doomed parent: still goes at the end of the frame
    }
    refreshActivityTree();
    return true;
}

int GameObject::GetSiblingIndex() const {
    if (!parent_) return 0;
    const auto& siblings = parent_->children_;
    for (size_t i = 0; i < siblings.size(); ++i)
        if (siblings[i].get() == this) return static_cast<int>(i);
    return 0;
}

void GameObject::SetSiblingIndex(int index) {
    if (!parent_) return;
    auto& siblings = parent_->children_;
    int last = static_cast<int>(siblings.size()) - 1;
    int to = std::clamp(index, 0, last);
    int from = GetSiblingIndex();
    if (from == to) return;
    std::unique_ptr<GameObject> self = std::move(siblings[static_cast<size_t>(from)]);
    siblings.erase(siblings.begin() + from);
    // The index is the final position: in A, B, C, D, moving A to 2 leaves B, C, D after the
    // erase, then B, C, A, D.
    siblings.insert(siblings.begin() + to, std::move(self));
}

void GameObject::SetAsLastSibling() {
    if (parent_) SetSiblingIndex(parent_->childCount() - 1);
}

GameObject* GameObject::Find(std::string_view path) const {
    const GameObject* at = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        // Empty parts are skipped, so "/Panel//buttonStart" equals "Panel/buttonStart".
        if (part.empty()) continue;
        const GameObject* next = nullptr;
        // The first child with the name wins and there is no backtracking: with two siblings
        // called Panel, only the first is searched further.
        for (const auto& c : at->children_)
            if (c->name_ == part) {
                next = c.get();
                break;
            }
        if (!next) return nullptr;
        at = next;
    }
    return at == this ? nullptr : const_cast<GameObject*>(at);
}

GameObject* GameObject::FindInDescendants(std::string_view name, bool includeInactive) const {
    for (const auto& c : children_) {
        // Skips the whole branch below an inactive or destroyed child. The state of the starting
        // object and its ancestors is not checked.
        if (!includeInactive && (!c->activeSelf_ || c->destroyed_)) continue;
        if (c->name_ == name) return c.get();
        if (GameObject* found = c->FindInDescendants(name, includeInactive)) return found;
    }
    return nullptr;
}

WorldTransform GameObject::worldTransform() const {
    // Computed up to the root on each call, not cached, so the cost grows with depth.
    WorldTransform parentWorld = parent_ ? parent_->worldTransform() : WorldTransform{};
    return parentWorld.child(transform_);
}

void GameObject::SetWorldPosition(Vec3 position) {
    WorldTransform parentWorld = parent_ ? parent_->worldTransform() : WorldTransform{};
    // Undoes the parent's offset and scale on one axis: world 150 with parent origin 100 and scale
    // 2 gives local 25. At scale 0 no local value can reach the target, so the old one stays.
    auto axis = [](float world, float origin, float scale, float keep) {
        return scale != 0 ? (world - origin) / scale : keep;
    };
    transform_.localPosition = {axis(position.x, parentWorld.position.x, parentWorld.scale.x, transform_.localPosition.x),
                                axis(position.y, parentWorld.position.y, parentWorld.scale.y, transform_.localPosition.y),
                                axis(position.z, parentWorld.position.z, parentWorld.scale.z, transform_.localPosition.z)};
}

bool GameObject::CanvasToLocal(Vec2 canvas, Vec2& local) const { return worldTransform().toLocal(canvas, local); }

bool GameObject::ScreenToLocal(Vec2 screenPixels, Vec2& local) const {
    return CanvasToLocal(engine().canvasFit().toCanvas(screenPixels), local);
}

void GameObject::attach(std::unique_ptr<Component> component) {
    Component* raw = component.get();
    // Set before registration, so the scene receives a component that already knows its object.
    raw->object_ = this;
    components_.push_back(std::move(component));
    scene_->registerComponent(raw);
}

void GameObject::Invoke(std::string name, float seconds, std::function<void()> call) {
    // The due time is in game time, the sum of frame times, not wall-clock time.
    scene_->delayedCalls().schedule(this, this, std::move(name), engine().time() + seconds, -1, std::move(call));
}

void GameObject::CancelInvoke(std::string_view name) { scene_->delayedCalls().cancel(this, name); }

bool GameObject::IsInvoking(std::string_view name) const { return scene_->delayedCalls().isPending(this, name); }

TweenHandle GameObject::TweenScale(Vec3 to, float seconds) {
    // Both lambdas hold a raw this, so the tween must not outlive the object; passing this as
    // owner ties them together.
    return scene_->tweens().vec3(
        this, [this] { return transform_.localScale; }, [this](Vec3 v) { transform_.localScale = v; }, to, seconds);
}

TweenHandle GameObject::TweenLocalY(float y, float seconds) {
    return scene_->tweens().number(
        this, [this] { return transform_.localPosition.y; }, [this](float v) { transform_.localPosition.y = v; }, y,
        seconds);
}

void GameObject::KillTweens(bool complete) { scene_->tweens().killOwnedBy(this, complete); }

}  // namespace platform
