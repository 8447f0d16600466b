#pragma once
// A scene: one tree of objects under an invisible, always active root, plus the delayed
// calls and tweens of its objects. Built by code (a scene recipe, see Engine), made active
// by the engine; only the active scene updates, draws and receives input.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Backend.h"
#include "platform/engine/DelayedCalls.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Template.h"
#include "platform/engine/anim/Tweens.h"

namespace platform {

class Engine;

class Scene {
public:
    Scene(Engine& engine, std::string name);
    ~Scene();  // OnDisable / OnDestroy of every object, then deletes them
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return name_; }
    Engine& engine() const { return *engine_; }
    GameObject* root() const { return root_.get(); }
    bool isActive() const { return active_; }

    Color clearColor{0, 0, 0, 1};

    // A new object, last child of parent (the root when null).
    GameObject* CreateObject(std::string name, GameObject* parent = nullptr);
    // Builds a template's object tree as the last child of parent (the root when null).
    // Awake runs for the new components after the build function has wired them.
    GameObject* Instantiate(const Template& tmpl, GameObject* parent = nullptr);
    GameObject* Instantiate(const Template& tmpl, GameObject* parent, Vec3 localPosition);

    // Active objects only: a name anywhere in the tree, or a path from the top ("Canvas/Menu").
    GameObject* Find(std::string_view nameOrPath) const;
    // The same, inactive objects included.
    GameObject* FindAny(std::string_view nameOrPath) const;
    GameObject* FindWithTag(std::string_view tag) const;  // active objects only
    std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag) const;
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const {
        return root_->GetComponentInChildren<T>(includeInactive);
    }

    DelayedCalls& delayedCalls() { return delayedCalls_; }
    Tweens& tweens() { return tweens_; }

    // Engine side.
    class BuildScope {  // Awake of components created inside waits for the scope's end
    public:
        explicit BuildScope(Scene& scene);
        ~BuildScope();
        BuildScope(const BuildScope&) = delete;
        BuildScope& operator=(const BuildScope&) = delete;

    private:
        Scene& scene_;
    };
    void activate();  // becomes the active scene: pending Awake / OnEnable run
    void tearDown();  // OnDisable / OnDestroy of every object (once); the destructor calls it too
    void updateComponents(float dt);
    void applyLayouts();
    void destroyPending();  // end of frame
    bool hasPendingDestroy() const { return !pendingDestroy_.empty(); }
    void markAnimating() { animating_ = true; }
    bool takeAnimating();  // whether something animated since the last call
    // Something changes its picture by itself after this many seconds of game time (a frame
    // animation at its own rate): a still frame may rest until then, not longer.
    void wakeIn(double seconds);
    std::optional<double> takeWake();  // the game time of the earliest wake asked for since the last call

private:
    friend class GameObject;
    void registerComponent(Component* component);
    void awakePending();
    void awake(Component* component);
    void queueDestroy(GameObject* object) { pendingDestroy_.push_back(object); }
    GameObject* find(std::string_view nameOrPath, bool includeInactive) const;

    Engine* engine_;
    std::string name_;
    std::unique_ptr<GameObject> root_;
    bool active_ = false;
    bool animating_ = false;
    std::optional<double> wakeAt_;
    bool tornDown_ = false;
    int buildDepth_ = 0;
    std::vector<Ref<Component>> pendingAwake_;
    std::vector<Ref<GameObject>> pendingDestroy_;
    DelayedCalls delayedCalls_;
    Tweens tweens_;
};

}  // namespace platform
