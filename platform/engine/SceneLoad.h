#pragma once
// A scene recipe is the code that builds a scene, split into steps so that a background
// load can spread the work over frames (one step per frame).
// SceneLoad is the running background load: progress goes from 0 to 0.9 while the steps
// run and holds at 0.9 until allowSceneActivation is true; then, at the end of that frame,
// the new scene replaces the active one, progress becomes 1 and isDone true.

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class Scene;

using SceneBuildStep = std::function<void(Scene&)>;

struct SceneRecipe {
    std::vector<SceneBuildStep> steps;

    SceneRecipe() = default;
    SceneRecipe(SceneBuildStep single) { steps.push_back(std::move(single)); }  // implicit: one-step recipes
    SceneRecipe(std::vector<SceneBuildStep> many) : steps(std::move(many)) {}
};

class SceneLoad {
public:
    SceneLoad(std::string sceneName, SceneRecipe recipe, std::unique_ptr<Scene> scene);
    ~SceneLoad();

    bool allowSceneActivation = false;

    const std::string& sceneName() const { return sceneName_; }
    float progress() const;
    bool isDone() const { return done_; }

private:
    friend class Engine;
    bool stepsLeft() const { return next_ < recipe_.steps.size(); }
    void runStep();

    std::string sceneName_;
    SceneRecipe recipe_;
    std::unique_ptr<Scene> scene_;
    size_t next_ = 0;
    bool done_ = false;
};

}  // namespace platform
