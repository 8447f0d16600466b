#pragma once
// Lays its object out for the canvas: onLayout runs when the component starts (the scene is
// built by then) and again whenever the canvas changes its shape, as when the window turns
// between landscape and portrait, with the canvas size in canvas units. An object shown
// again after the canvas turned while it was hidden is laid out when it is shown.

#include <functional>

#include "platform/engine/Backend.h"
#include "platform/engine/Component.h"

namespace platform {

class CanvasLayout : public Component {
public:
    std::function<void(Vec2 canvas)> onLayout;

    // Runs onLayout now for the current canvas.
    void Apply();

protected:
    void Start() override;
    void OnEnable() override;
    void Update(float dt) override;

private:
    void ApplyWhenTurned();

    bool started_ = false;
    Vec2 applied_{0, 0};
};

}  // namespace platform
