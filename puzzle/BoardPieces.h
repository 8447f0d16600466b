#pragma once
// The board of the puzzle screen as drawn: the pieces of a position in two layers (the floor
// beneath; walls, targets, boxes and the player above), where each cell lies, the drawing
// order of the piece layer (reading order, so that lower lines overlap the ones above), the
// layers fitted into the board's frame, and the pieces' glides and looks as the play goes on.
// It keeps no board of its own: the positions it shows are the play session's.
//
// Without templates or layers nothing is made, and the board is played without pieces.

#include <array>
#include <cstdint>

#include "platform/engine/Backend.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Template.h"
#include "platform/engine/Vec3.h"
#include "puzzle/MapContainer.h"
#include "puzzle/core/Grid.h"

class Box;
class Player;

class BoardPieces {
public:
    using BoxGrid = std::array<std::array<platform::Ref<Box>, MapContainer::ROW_TOTAL>, MapContainer::LINE_TOTAL>;

    // ---- Set by the scene builder ----
    platform::GameObject* objsParent = nullptr;     // piece layer: walls, targets, boxes, player
    platform::GameObject* rectCorParent = nullptr;  // floor layer, beneath the piece layer
    platform::Template playerPrefab;
    platform::Template boxPrefab;
    platform::Template targetPrefab;
    platform::Template wallPrefab;
    platform::Template rectPrefab;
    // Where the board is fitted, in the screen's units: the play mat of the background above
    // the message line (the builder's layout sets it for either canvas).
    platform::Rect boardFrame{0, 16, 640, 592};
    float maxCellSize = 80;  // tiny levels stop growing at this cell size

    // ---- The pieces of the level drawn ----
    float startX = 0;  // the centre of cell (line 0, row 0) within a layer
    float startY = 0;
    BoxGrid boxes;     // the box piece on each cell, empty where none stands
    platform::Ref<Player> player;

    // The origin of the cells for a screen `width` pixels wide.
    void SetOrigin(int width);
    // Makes the pieces of a grid of tile codes, [line][row]: walls, the player, boxes and
    // targets, then the targets beneath the player or a box, then the floor with the look
    // `floorLook`. The references of the last pieces are dropped first.
    void Build(const puzzle::TileGrid& grid, int floorLook);
    // Destroys every piece of both layers.
    void Clear();

    // The player's piece glides to a cell.
    void GlidePlayer(int line, int row);
    // The box on one cell glides to another, with the look of a box on a target or not.
    void GlideBox(int fromLine, int fromRow, int toLine, int toRow, bool onTarget);
    // The look of the box on a cell: chosen by a tap, part of a dead end, or neither.
    void MarkBox(int line, int row, bool selected, bool dead);

    platform::GameObject* CreatePiece(const platform::Template& prefab, int line, int row) const;
    platform::Vec3 GetLocalPosition(int j, int i) const;
    int GetSiblingIndex(platform::Vec3 pos) const;
    void RefreshObjs();
    // Scales and centres both layers so that the grid's used cells fill boardFrame.
    void FitToFrame(const puzzle::TileGrid& grid);
    // The cell under a canvas point at the board's current fit; false off the grid.
    bool CellAtCanvasPoint(platform::Vec2 canvas, int& line, int& row) const;
    // The canvas point at the centre of a cell at the board's current fit.
    platform::Vec2 CellCanvasPoint(int line, int row) const;

private:
    // Puts a new piece into its layer at its cell, scaled to 1/1.1.
    platform::GameObject* PlacePiece(const platform::Template& prefab, int line, int row, bool isFloor) const;
    // Moves a piece to its place in the drawing order of the piece layer.
    void SortPiece(platform::GameObject& piece) const;
};
