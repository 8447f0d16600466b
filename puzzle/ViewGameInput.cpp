// Move input of the puzzle screen: the arrow keys (one move per press) and the held
// on-screen direction buttons (HeldDirections: a move at once, then one every 0.3 seconds).
// While the first-level guide applies only LEFT is carried out.

#include "platform/engine/Engine.h"
#include "platform/engine/Input.h"
#include "platform/engine/Scene.h"
#include "puzzle/ViewGame.h"

// The chain of tests yields at most one move per call: when several arrows go down in the same
// frame, Down wins over Up, then Left, then Right.
void ViewGame::DetectInput() {
    if (currentGameState != GameState::GamePlay) return;
    Direction dir;
    if (input().GetKeyDown(platform::Key::DownArrow)) dir = Direction::DOWN;
    else if (input().GetKeyDown(platform::Key::UpArrow)) dir = Direction::UP;
    else if (input().GetKeyDown(platform::Key::LeftArrow)) dir = Direction::LEFT;
    else if (input().GetKeyDown(platform::Key::RightArrow)) dir = Direction::RIGHT;
    else return;
    // A key press calls StopWalk even when the guide then refuses the move.
    StopWalk();
    if (GetGuidShow() && dir != Direction::LEFT) return;
    Move(dir);
}

void ViewGame::DetectInput2() {
    if (currentGameState != GameState::GamePlay) return;
    float wait = -1;
    const auto dir = held.Due(
        engine().deltaTime(), [this](Direction d) { return d == Direction::LEFT || !GetGuidShow(); }, wait);
    if (wait >= 0) scene().wakeIn(wait);
    if (dir) Move(*dir);
}

void ViewGame::SetDirection(bool _value, Direction _dir) {
    if (_value) StopWalk();
    held.Set(_value, _dir);
}
