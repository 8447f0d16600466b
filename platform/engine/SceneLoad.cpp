/*
 * Reports the progress of a stepwise scene build and runs its steps one at a time.
 */
#include "platform/engine/SceneLoad.h"

#include <utility>

#include "platform/engine/Scene.h"

namespace platform {

SceneLoad::SceneLoad(std::string sceneName, SceneRecipe recipe, std::unique_ptr<Scene> scene)
    : sceneName_(std::move(sceneName)), recipe_(std::move(recipe)), scene_(std::move(scene)) {}

SceneLoad::~SceneLoad() = default;

float SceneLoad::progress() const {
    if (done_) return 1.0f;
    if (recipe_.steps.empty()) return 0.9f;
    // With 2 of 4 steps run this gives 0.45.
    return 0.9f * static_cast<float>(next_) / static_cast<float>(recipe_.steps.size());
}

void SceneLoad::runStep() {
    // Holds back Awake until the step has finished. The caller must check stepsLeft first, as the
    // index is not checked here.
    Scene::BuildScope scope(*scene_);
    recipe_.steps[next_++](*scene_);
}

}  // namespace platform
