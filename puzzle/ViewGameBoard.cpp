// The board of the puzzle screen shown: its pieces built from the session's position, and each
// step the session makes followed by the pieces, the sounds and the state.

#include <string>

#include "platform/log/DebugLog.h"
#include "player/AudioManager.h"
#include "puzzle/Player.h"
#include "puzzle/ViewGame.h"

void ViewGame::PlaySound(int id) {
    if (AudioManager::instance) AudioManager::instance->PlaySound(id);
}

void ViewGame::InitMap() { pieces.Build(snapshoot(), CurrentLevel() % 3); }

void ViewGame::Move(Direction dir) {
    CancelHintSearch();  // a hint is for the position it was asked from
    if (currentGameState != GameState::GamePlay) return;
    if (DirectionName(dir).empty()) return;
    if (pieces.player) pieces.player->PlayPlayerAnimation(dir);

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
            pieces.GlidePlayer(aimX, aimY);
            PlaySound(AudioManager::SoundFoot);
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
            pieces.GlideBox(originX, originY, aimX, aimY, reachedTarget);
            if (reachedTarget) PlaySound(AudioManager::SoundRight);
            break;
        }
        default: break;
    }
}

void ViewGame::ShowStep() {
    if (textStep) textStep->text = std::to_string(curStep());
    if (imageBtnBack) imageBtnBack->sprite = spriteBtnBack[curStep() > 0 ? 1 : 0];
}
