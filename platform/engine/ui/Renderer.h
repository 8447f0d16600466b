#pragma once
// Turns the active scene into a DrawList: objects in hierarchy order (a parent before its
// children, children in sibling order), each object's graphics in component order. Hidden
// and destroyed objects draw nothing. Drawing reads the scene and changes nothing in it.

#include "platform/engine/Backend.h"

namespace platform {

class Scene;

class Renderer {
public:
    // Builds the frame's list; true when it differs from the last committed one.
    bool build(Scene& scene, TextMetrics& text, double realTime);
    const DrawList& current() const { return current_; }
    const DrawList& last() const { return last_; }
    void commit() { last_ = current_; }

private:
    DrawList current_;
    DrawList last_;
};

bool operator==(const DrawItem& a, const DrawItem& b);
bool operator==(const DrawList& a, const DrawList& b);

}  // namespace platform
