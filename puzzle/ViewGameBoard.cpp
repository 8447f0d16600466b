// The board of the puzzle screen: building it from the level grid, the move and push rules,
// moving one occupant with every count and view update, and the step count.

#include <string>

#include "platform/log/DebugLog.h"
#include "player/AudioManager.h"
#include "puzzle/Box.h"
#include "puzzle/GameController.h"
#include "puzzle/Player.h"
#include "puzzle/RectColor.h"
#include "puzzle/ViewGame.h"
#include "puzzle/Wall.h"

namespace {

constexpr std::int32_t WALL = tileCode(TileType::WALL);
constexpr std::int32_t AIR = tileCode(TileType::AIR);

bool IsOnGrid(int line, int row) {
    return line >= 0 && line < MapContainer::LINE_TOTAL && row >= 0 && row < MapContainer::ROW_TOTAL;
}

bool IsFree(std::int32_t code) { return code == tileCode(TileType::NULL_) || code == tileCode(TileType::TARGET); }

bool HoldsBox(std::int32_t code) { return code == tileCode(TileType::BOX) || code == tileCode(TileType::BOX_TARGET); }

std::string CellName(const char* kind, int line, int row) {
    return kind + std::to_string(line) + "_" + std::to_string(row);
}

}  // namespace

void ViewGame::PlaySound(int id) {
    if (AudioManager::instance) AudioManager::instance->PlaySound(id);
}

std::int32_t ViewGame::CellAt(int line, int row) const {
    // A grid that breaks the enclosure rule reads as air beyond its edge, so moves stop there.
    return IsOnGrid(line, row) ? snapshoot[line][row] : AIR;
}

void ViewGame::InitMap() {
    targetNum = 0;
    currentCompleteNum = 0;

    for (int line = 0; line < MapContainer::LINE_TOTAL; ++line) {
        for (int row = 0; row < MapContainer::ROW_TOTAL; ++row) {
            const std::int32_t code = snapshoot[line][row];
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
                playerIndX = line;
                playerIndY = row;
            } else if (HoldsBox(code)) {
                if (platform::GameObject* piece = PlacePiece(boxPrefab, line, row, false)) {
                    piece->setName("Box");
                    boxes[line][row] = piece->GetComponent<Box>();
                    if (code == tileCode(TileType::BOX_TARGET) && boxes[line][row])
                        boxes[line][row]->SetSpriteToOnTargetSprite();
                }
                if (code == tileCode(TileType::BOX_TARGET)) ++currentCompleteNum;
            } else if (code == tileCode(TileType::TARGET)) {
                if (platform::GameObject* piece = PlacePiece(targetPrefab, line, row, false)) piece->setName("Target");
                ++targetNum;
            }
        }
    }

    // Targets beneath the player or a box come after every piece of the first pass.
    for (int line = 0; line < MapContainer::LINE_TOTAL; ++line) {
        for (int row = 0; row < MapContainer::ROW_TOTAL; ++row) {
            const std::int32_t code = snapshoot[line][row];
            if (code != tileCode(TileType::PLAYER_TARGET) && code != tileCode(TileType::BOX_TARGET)) continue;
            if (platform::GameObject* piece = PlacePiece(targetPrefab, line, row, false)) piece->setName("Target");
            ++targetNum;
        }
    }

    const int floorLook = GameController::GetInstance().currentLevel % 3;
    for (int line = 0; line < MapContainer::LINE_TOTAL; ++line) {
        for (int row = 0; row < MapContainer::ROW_TOTAL; ++row) {
            const std::int32_t code = snapshoot[line][row];
            if (code == AIR || code == WALL) continue;
            if (platform::GameObject* piece = PlacePiece(rectPrefab, line, row, true)) {
                piece->setName(CellName("Rect", line, row));
                if (RectColor* floor = piece->GetComponent<RectColor>()) floor->InitData(0, floorLook);
            }
        }
    }
}

void ViewGame::Move(Direction dir) {
    if (currentGameState != GameState::GamePlay) return;
    const int d = static_cast<int>(dir);
    if (d < 0 || d >= static_cast<int>(direction.size())) return;
    if (player) player->PlayPlayerAnimation(dir);

    const int dl = direction[d][0];
    const int dr = direction[d][1];
    const int pLine = playerIndX, pRow = playerIndY;
    const int nLine = pLine + dl, nRow = pRow + dr;
    const std::int32_t c = CellAt(nLine, nRow);

    if (IsFree(c)) {
        ChangeStep(1);
        AddStepBackData(nLine, nRow, pLine, pRow, -1, -1, -1, -1);
        dirBackArray[static_cast<std::size_t>(curStep)] = dir;
        MoveTile(pLine, pRow, nLine, nRow, TileType::PLAYER);
        PlaySound(AudioManager::SoundFoot);
    } else if (HoldsBox(c)) {
        const int bLine = nLine + dl, bRow = nRow + dr;
        if (IsFree(CellAt(bLine, bRow))) {
            ChangeStep(1);
            AddStepBackData(nLine, nRow, pLine, pRow, bLine, bRow, nLine, nRow);
            dirBackArray[static_cast<std::size_t>(curStep)] = dir;
            MoveTile(nLine, nRow, bLine, bRow, TileType::BOX);
            MoveTile(pLine, pRow, nLine, nRow, TileType::PLAYER);
            PlaySound(AudioManager::SoundFoot);
            OnBoxPushed();
        } else {
            ClearHeldDirections();
        }
    }
    // A wall or air: blocked; a held button keeps trying.
}

void ViewGame::MoveTile(int originX, int originY, int aimX, int aimY, TileType tileType) {
    if (!IsOnGrid(originX, originY) || !IsOnGrid(aimX, aimY)) return;
    std::int32_t& origin = snapshoot[originX][originY];
    std::int32_t& aim = snapshoot[aimX][aimY];
    constexpr std::int32_t BOX_TARGET = tileCode(TileType::BOX_TARGET);

    if (origin == BOX_TARGET) {
        platform::DebugLog::debug("----------------currentCompleteNum = " + std::to_string(currentCompleteNum) + "," +
                                  std::to_string(targetNum));
        --currentCompleteNum;
    }
    aim += tileCode(tileType);
    origin -= tileCode(tileType);
    if (aim == BOX_TARGET) {
        platform::DebugLog::debug("+++++++++++++++++currentCompleteNum = " + std::to_string(currentCompleteNum) + "," +
                                  std::to_string(targetNum));
        ++currentCompleteNum;
        if (currentCompleteNum == targetNum) {
            ClearHeldDirections();
            SetGameState(GameState::GameWin);
        }
    }

    switch (tileType) {
        case TileType::PLAYER:
        case TileType::PLAYER_TARGET:
            playerIndX = aimX;
            playerIndY = aimY;
            if (player) player->SlideTo(GetLocalPosition(aimY, aimX));
            PlaySound(AudioManager::SoundFoot);
            if (player) SortPiece(player->gameObject());
            break;
        case TileType::BOX:
        case TileType::BOX_TARGET: {
            platform::Ref<Box> box = boxes[originX][originY];
            boxes[aimX][aimY] = box;
            boxes[originX][originY] = {};
            if (box) box->SlideTo(GetLocalPosition(aimY, aimX));
            if (aim == BOX_TARGET) {
                if (box) box->SetSpriteToOnTargetSprite();
                PlaySound(AudioManager::SoundRight);
            } else if (box) {
                box->SetSpriteToNormal();
            }
            if (box) SortPiece(box->gameObject());
            RefreshObjs();
            break;
        }
        default: break;
    }
}

void ViewGame::ChangeStep(int _value) {
    curStep += _value;
    if (curStep <= 0 && _value <= 0) curStep = 0;
    if (textStep) textStep->text = std::to_string(curStep);
    if (imageBtnBack) imageBtnBack->sprite = spriteBtnBack[curStep > 0 ? 1 : 0];
}
