#include "puzzle/BoardFit.h"

#include <algorithm>
#include <cmath>

#include "puzzle/core/TileType.h"

UsedCells FindUsedCells(const MapContainer::Grid& grid) {
    UsedCells used;
    used.firstLine = MapContainer::LINE_TOTAL;
    used.firstRow = MapContainer::ROW_TOTAL;
    for (int line = 0; line < MapContainer::LINE_TOTAL; ++line) {
        for (int row = 0; row < MapContainer::ROW_TOTAL; ++row) {
            if (grid[line][row] == tileCode(TileType::AIR)) continue;
            used.firstLine = std::min(used.firstLine, line);
            used.lastLine = std::max(used.lastLine, line);
            used.firstRow = std::min(used.firstRow, row);
            used.lastRow = std::max(used.lastRow, row);
        }
    }
    return used;
}

BoardPlacement FitBoard(const UsedCells& used, const BoardGeometry& geometry, platform::Rect frame,
                        float maxCellSize) {
    BoardPlacement placement;
    if (used.empty() || geometry.unit <= 0) {
        placement.position = {frame.cx, frame.cy, 0};
        return placement;
    }
    const float width = static_cast<float>(used.lastRow - used.firstRow + 1) * geometry.unit;
    const float height = static_cast<float>(used.lastLine - used.firstLine + 1) * geometry.unit;
    placement.scale = std::min({frame.w / width, frame.h / height, maxCellSize / geometry.unit});
    if (!(placement.scale > 0)) placement.scale = 1;

    const float centreX = geometry.originX + static_cast<float>(used.firstRow + used.lastRow) * geometry.unit / 2;
    const float centreY = geometry.originY - static_cast<float>(used.firstLine + used.lastLine) * geometry.unit / 2;
    placement.position = {frame.cx - placement.scale * centreX, frame.cy - placement.scale * centreY, 0};
    return placement;
}

bool CellAtLayerPoint(platform::Vec2 point, const BoardGeometry& geometry, int& line, int& row) {
    if (geometry.unit <= 0) return false;
    const float rowPlace = std::floor((point.x - geometry.originX) / geometry.unit + 0.5f);
    const float linePlace = std::floor((geometry.originY - point.y) / geometry.unit + 0.5f);
    if (rowPlace < 0 || rowPlace >= MapContainer::ROW_TOTAL || linePlace < 0 || linePlace >= MapContainer::LINE_TOTAL)
        return false;
    row = static_cast<int>(rowPlace);
    line = static_cast<int>(linePlace);
    return true;
}
