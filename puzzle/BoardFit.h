#pragma once
// Fitting the board into its frame: the scale and place of the board's two layers that
// centre the level's used cells (every cell that is not air) in a rectangle of the puzzle
// screen, and the way back from a point of a layer to the cell under it.
//
// Cell centres within a layer are those of ViewGame::GetLocalPosition: (originX + row * unit,
// originY - line * unit).

#include "platform/engine/Backend.h"
#include "platform/engine/Vec3.h"
#include "puzzle/MapContainer.h"

struct BoardGeometry {
    float originX = 0;  // centre of cell (line 0, row 0) within a layer
    float originY = 0;
    float unit = MapContainer::UNIT_WH;
};

struct BoardPlacement {
    float scale = 1;           // the layers' uniform scale
    platform::Vec3 position;   // the layers' local position
};

// The rows and lines the level uses; empty when the grid is all air.
struct UsedCells {
    int firstLine = 0, lastLine = -1;
    int firstRow = 0, lastRow = -1;
    bool empty() const { return lastLine < firstLine || lastRow < firstRow; }
};

UsedCells FindUsedCells(const MapContainer::Grid& grid);

// Centres the used cells in frame (in the layers' parent units) at the largest scale that
// fits, but with cells no bigger than maxCellSize. An all-air grid is centred at scale 1.
BoardPlacement FitBoard(const UsedCells& used, const BoardGeometry& geometry, platform::Rect frame, float maxCellSize);

// The cell whose square holds a point of a layer; false when the point lies off the grid.
bool CellAtLayerPoint(platform::Vec2 point, const BoardGeometry& geometry, int& line, int& row);
