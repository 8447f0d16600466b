// The board of the puzzle screen shown: its pieces built from the session's position, and each
// step the session makes followed by the pieces, the sounds and the state.

#include <string>

#include "platform/log/DebugLog.h"
#include "player/AudioManager.h"
#include "puzzle/Box.h"
#include "puzzle/Player.h"
#include "puzzle/RectColor.h"
#include "puzzle/ViewGame.h"
#include "puzzle/Wall.h"

namespace {

constexpr std::int32_t WALL = tileCode(TileType::WALL);
constexpr std::int32_t AIR = tileCode(TileType::AIR);

std::string CellName(const char* kind, int line, int row) {
    return kind + std::to_string(line) + "_" + std::to_string(row);
}

}  // namespace

void ViewGame::PlaySound(int id) {
    if (AudioManager::instance) AudioManager::instance->PlaySound(id);
}

void ViewGame::InitMap() {
    const puzzle::TileGrid grid = snapshoot();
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

    const int floorLook = CurrentLevel() % 3;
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

void ViewGame::Move(Direction dir) {
    CancelHintSearch();  // a hint is for the position it was asked from
    if (currentGameState != GameState::GamePlay) return;
    if (DirectionName(dir).empty()) return;
    if (player) player->PlayPlayerAnimation(dir);

    const puzzle::MovePlan made = session.move(dir);
    if (made.outcome == puzzle::MoveOutcome::BoxBlocked) ClearHeldDirections();
    // A wall or air: blocked; a held button keeps trying.
    if (!made.moves()) return;

    ShowStep();
    if (made.push()) {
        MoveTile(puzzle::lineOf(made.boxFrom), puzzle::rowOf(made.boxFrom), puzzle::lineOf(made.boxTo),
                 puzzle::rowOf(made.boxTo), TileType::BOX);
        if (session.won()) {
            ClearHeldDirections();
            SetGameState(GameState::GameWin);
        }
    }
    MoveTile(puzzle::lineOf(made.from), puzzle::rowOf(made.from), puzzle::lineOf(made.to), puzzle::rowOf(made.to),
             TileType::PLAYER);
    PlaySound(AudioManager::SoundFoot);
    if (made.push()) OnBoxPushed();
}

void ViewGame::MoveTile(int originX, int originY, int aimX, int aimY, TileType tileType) {
    const bool onGrid = originX >= 0 && originX < puzzle::kLines && originY >= 0 && originY < puzzle::kRows &&
                        aimX >= 0 && aimX < puzzle::kLines && aimY >= 0 && aimY < puzzle::kRows;
    if (!onGrid) return;
    switch (tileType) {
        case TileType::PLAYER:
        case TileType::PLAYER_TARGET:
            if (player) player->SlideTo(GetLocalPosition(aimY, aimX));
            PlaySound(AudioManager::SoundFoot);
            if (player) SortPiece(player->gameObject());
            break;
        case TileType::BOX:
        case TileType::BOX_TARGET: {
            const puzzle::Level& position = session.position();
            const bool leftTarget = position.isTarget(puzzle::cellAt(originX, originY));
            const bool reachedTarget = position.isTarget(puzzle::cellAt(aimX, aimY));
            const int complete = currentCompleteNum(), targets = targetNum();
            if (leftTarget)
                platform::DebugLog::debug("----------------currentCompleteNum = " +
                                          std::to_string(complete + 1 - (reachedTarget ? 1 : 0)) + "," +
                                          std::to_string(targets));
            if (reachedTarget)
                platform::DebugLog::debug("+++++++++++++++++currentCompleteNum = " + std::to_string(complete - 1) +
                                          "," + std::to_string(targets));
            platform::Ref<Box> box = boxes[originX][originY];
            boxes[aimX][aimY] = box;
            boxes[originX][originY] = {};
            if (box) box->SlideTo(GetLocalPosition(aimY, aimX));
            if (reachedTarget) {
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

void ViewGame::ShowStep() {
    if (textStep) textStep->text = std::to_string(curStep());
    if (imageBtnBack) imageBtnBack->sprite = spriteBtnBack[curStep() > 0 ? 1 : 0];
}
