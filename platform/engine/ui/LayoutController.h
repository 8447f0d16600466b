#pragma once
// A component that places its object's children (grid layout). The engine applies every
// active layout once per frame, after the updates and before drawing.

namespace platform {

class LayoutController {
public:
    virtual ~LayoutController() = default;
    virtual void applyLayout() = 0;
};

}  // namespace platform
