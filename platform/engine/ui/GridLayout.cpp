#include "platform/engine/ui/GridLayout.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/engine/GameObject.h"

namespace platform {

int GridLayout::columns(int childCount) const {
    int count = std::max(childCount, 1);
    int wanted = std::max(constraintCount, 1);
    switch (constraint) {
        case Constraint::FixedColumnCount: return wanted;
        case Constraint::FixedRowCount: return (count + wanted - 1) / wanted;
        case Constraint::Flexible: {
            float inner = transform().size.x - padding.left - padding.right;
            float step = cellSize.x + spacing.x;
            int fit = step > 0 ? static_cast<int>(std::floor((inner + spacing.x) / step + 1e-4f)) : 1;
            return std::max(fit, 1);
        }
    }
    return 1;
}

void GridLayout::applyLayout() {
    std::vector<GameObject*> cells;
    GameObject& self = gameObject();
    for (int i = 0; i < self.childCount(); ++i) {
        GameObject* c = self.child(i);
        if (c->activeSelf() && !c->isDestroyed()) cells.push_back(c);
    }
    if (cells.empty()) return;
    const int n = static_cast<int>(cells.size());
    const int cols = std::min(columns(n), n);
    const int rows = (n + cols - 1) / cols;
    const Vec2 size = transform().size;

    float blockW = static_cast<float>(cols) * cellSize.x + static_cast<float>(cols - 1) * spacing.x;
    float blockH = static_cast<float>(rows) * cellSize.y + static_cast<float>(rows - 1) * spacing.y;
    float innerW = size.x - padding.left - padding.right;
    float innerH = size.y - padding.top - padding.bottom;
    int column = static_cast<int>(childAlignment) % 3;
    int row = static_cast<int>(childAlignment) / 3;
    float offsetX = padding.left + (innerW - blockW) * static_cast<float>(column) / 2;
    float offsetY = padding.top + (innerH - blockH) * static_cast<float>(row) / 2;

    for (int i = 0; i < n; ++i) {
        int cx = i % cols, cy = i / cols;
        // Distances from the rect's upper-left corner to the cell's centre, then to centre-based coordinates.
        float fromLeft = offsetX + static_cast<float>(cx) * (cellSize.x + spacing.x) + cellSize.x / 2;
        float fromTop = offsetY + static_cast<float>(cy) * (cellSize.y + spacing.y) + cellSize.y / 2;
        Transform& t = cells[static_cast<size_t>(i)]->transform();
        t.localPosition.x = fromLeft - size.x / 2;
        t.localPosition.y = size.y / 2 - fromTop;
        t.size = cellSize;
    }
}

}  // namespace platform
