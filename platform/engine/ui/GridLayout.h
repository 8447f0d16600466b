#pragma once
// Places the active children of its object in a grid of equal cells, in child order, row by
// row from the upper left, and gives each the cell size. The block of cells is aligned in
// the object's rect (minus padding) by childAlignment. Columns: as many as fit the width
// (Flexible), a fixed count, or as many as a fixed row count needs.

#include "platform/engine/Component.h"
#include "platform/engine/ui/Label.h"
#include "platform/engine/ui/LayoutController.h"

namespace platform {

class GridLayout : public Component, public LayoutController {
public:
    enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };
    struct Padding {
        float left = 0, right = 0, top = 0, bottom = 0;
    };

    Vec2 cellSize{100, 100};
    Vec2 spacing;
    Padding padding;
    Constraint constraint = Constraint::Flexible;
    int constraintCount = 2;
    TextAnchor childAlignment = TextAnchor::UpperLeft;

    // Places the children now (the engine also does it every frame before drawing).
    void applyLayout() override;
    int columns(int childCount) const;
};

}  // namespace platform
