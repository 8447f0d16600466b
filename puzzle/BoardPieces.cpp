#include "puzzle/BoardPieces.h"

#include <string>

#include "platform/engine/Scene.h"
#include "player/Tools.h"
#include "puzzle/BoardFit.h"
#include "puzzle/Box.h"
#include "puzzle/Player.h"
#include "puzzle/RectColor.h"
#include "puzzle/Wall.h"
#include "puzzle/core/TileType.h"

namespace {

constexpr std::int32_t WALL = tileCode(TileType::WALL);
constexpr std::int32_t AIR = tileCode(TileType::AIR);
constexpr platform::Color NORMAL_LOOK{1, 1, 1, 1};
constexpr platform::Color SELECTED_LOOK{0.55f, 0.85f, 1, 1};
constexpr platform::Color DEAD_LOOK{1, 0.45f, 0.4f, 1};

std::string CellName(const char* kind, int line, int row) {
    return kind + std::to_string(line) + "_" + std::to_string(row);
}

bool OnGrid(int line, int row) {
    return line >= 0 && line < MapContainer::LINE_TOTAL && row >= 0 && row < MapContainer::ROW_TOTAL;
}

}  // namespace

void BoardPieces::SetOrigin(int width) {
    startX = static_cast<float>(MapContainer::UNIT_WH / 2 + (-width) / 2 +
                                (width - MapContainer::LINE_TOTAL * MapContainer::UNIT_WH) / 2);
    startY = static_cast<float>(310 - MapContainer::UNIT_WH / 2);
}

void BoardPieces::Build(const puzzle::TileGrid& grid, int floorLook) {
    boxes = BoxGrid{};
    player = {};
    for (int line = 0; line < MapContainer::LINE_TOTAL; ++line) {
        for (int row = 0; row < MapContainer::ROW_TOTAL; ++row) {
            const std::int32_t code = grid[line][row];
            if (code == WALL) {
                if (platform::GameObject* piece = PlacePiece(wallPrefab, line, row, false)) {
                    piece->setName(CellName("Wall", line, row));
                    if (Wall* wall = piece->GetComponent<Wall>()) wall->InitData(row % 2);
                }
            } else if (code == tileCode(TileType::PLAYER) || code == tileCode(TileType::PLAYER_TARGET)) {
                if (platform::GameObject* piece = PlacePiece(playerPrefab, line, row, false)) {
                    piece->setName("Player");
                    player = piece->GetComponent<Player>();
                    if (player) player->InitData();
                }
            } else if (code == tileCode(TileType::BOX) || code == tileCode(TileType::BOX_TARGET)) {
                if (platform::GameObject* piece = PlacePiece(boxPrefab, line, row, false)) {
                    piece->setName("Box");
                    boxes[line][row] = piece->GetComponent<Box>();
                    if (code == tileCode(TileType::BOX_TARGET) && boxes[line][row])
                        boxes[line][row]->SetSpriteToOnTargetSprite();
                }
            } else if (code == tileCode(TileType::TARGET)) {
                if (platform::GameObject* piece = PlacePiece(targetPrefab, line, row, false)) piece->setName("Target");
            }
        }
    }

    // Targets beneath the player or a box come after every piece of the first pass.
    for (int line = 0; line < MapContainer::LINE_TOTAL; ++line) {
        for (int row = 0; row < MapContainer::ROW_TOTAL; ++row) {
            const std::int32_t code = grid[line][row];
            if (code != tileCode(TileType::PLAYER_TARGET) && code != tileCode(TileType::BOX_TARGET)) continue;
            if (platform::GameObject* piece = PlacePiece(targetPrefab, line, row, false)) piece->setName("Target");
        }
    }

    for (int line = 0; line < MapContainer::LINE_TOTAL; ++line) {
        for (int row = 0; row < MapContainer::ROW_TOTAL; ++row) {
            const std::int32_t code = grid[line][row];
            if (code == AIR || code == WALL) continue;
            if (platform::GameObject* piece = PlacePiece(rectPrefab, line, row, true)) {
                piece->setName(CellName("Rect", line, row));
                if (RectColor* floor = piece->GetComponent<RectColor>()) floor->InitData(0, floorLook);
            }
        }
    }
}

void BoardPieces::Clear() {
    Tools::RemoveAllChildren(objsParent);
    Tools::RemoveAllChildren(rectCorParent);
}

void BoardPieces::GlidePlayer(int line, int row) {
    if (!player) return;
    player->SlideTo(GetLocalPosition(row, line));
    SortPiece(player->gameObject());
}

void BoardPieces::GlideBox(int fromLine, int fromRow, int toLine, int toRow, bool onTarget) {
    platform::Ref<Box> box = boxes[fromLine][fromRow];
    boxes[toLine][toRow] = box;
    boxes[fromLine][fromRow] = {};
    if (box) {
        box->SlideTo(GetLocalPosition(toRow, toLine));
        if (onTarget) box->SetSpriteToOnTargetSprite();
        else box->SetSpriteToNormal();
        SortPiece(box->gameObject());
    }
    RefreshObjs();
}

void BoardPieces::MarkBox(int line, int row, bool selected, bool dead) {
    if (!OnGrid(line, row)) return;
    Box* box = boxes[line][row].get();
    if (!box || !box->image) return;
    box->image->color = dead ? DEAD_LOOK : selected ? SELECTED_LOOK : NORMAL_LOOK;
}

platform::Vec3 BoardPieces::GetLocalPosition(int j, int i) const {
    return {startX + static_cast<float>(j * MapContainer::UNIT_WH), startY - static_cast<float>(i * MapContainer::UNIT_WH), 0};
}

platform::GameObject* BoardPieces::CreatePiece(const platform::Template& prefab, int line, int row) const {
    platform::GameObject* layer = objsParent ? objsParent : rectCorParent;
    if (!prefab.valid() || !layer) return nullptr;
    return layer->scene().Instantiate(prefab, nullptr, GetLocalPosition(row, line));
}

platform::GameObject* BoardPieces::PlacePiece(const platform::Template& prefab, int line, int row, bool isFloor) const {
    platform::GameObject* layer = isFloor ? rectCorParent : objsParent;
    if (!layer) return nullptr;
    platform::GameObject* piece = CreatePiece(prefab, line, row);
    if (!piece) return nullptr;
    piece->SetParent(layer);
    platform::Vec3 position = GetLocalPosition(row, line);
    if (isFloor) position.y -= 10;
    piece->transform().localPosition = position;
    piece->transform().localScale = platform::Vec3::uniform(1.0f / 1.1f);
    return piece;
}

int BoardPieces::GetSiblingIndex(platform::Vec3 pos) const {
    if (!objsParent) return 0;
    int place = 0;
    for (int k = 0; k < objsParent->childCount(); ++k) {
        const platform::GameObject* piece = objsParent->child(k);
        // Pieces of a cleared board still sit at the front of the list until the frame ends.
        if (piece->isDestroyed()) {
            ++place;
            continue;
        }
        const platform::Vec3 p = piece->transform().localPosition;
        if (p.y > pos.y || (p.y == pos.y && p.x < pos.x)) ++place;
    }
    return place;
}

void BoardPieces::SortPiece(platform::GameObject& piece) const {
    piece.SetSiblingIndex(GetSiblingIndex(piece.transform().localPosition));
}

void BoardPieces::RefreshObjs() {
    if (!objsParent) return;
    for (int k = 0; k < objsParent->childCount(); ++k) {
        platform::GameObject* piece = objsParent->child(k);
        if (piece->isDestroyed() || piece->CompareTag("player") || piece->CompareTag("target")) continue;
        piece->SetActive(false);
        piece->SetActive(true);
    }
}

void BoardPieces::FitToFrame(const puzzle::TileGrid& grid) {
    const BoardPlacement placement = FitBoard(FindUsedCells(grid), {startX, startY}, boardFrame, maxCellSize);
    for (platform::GameObject* layer : {rectCorParent, objsParent}) {
        if (!layer) continue;
        layer->transform().localScale = platform::Vec3::uniform(placement.scale);
        layer->transform().localPosition = placement.position;
    }
}

platform::Vec2 BoardPieces::CellCanvasPoint(int line, int row) const {
    if (!objsParent) return {};
    const platform::Vec3 centre = objsParent->worldTransform().child({GetLocalPosition(row, line)}).position;
    return {centre.x, centre.y};
}

bool BoardPieces::CellAtCanvasPoint(platform::Vec2 canvas, int& line, int& row) const {
    platform::Vec2 local;
    if (!objsParent || !objsParent->CanvasToLocal(canvas, local)) return false;
    return CellAtLayerPoint(local, {startX, startY}, line, row);
}
