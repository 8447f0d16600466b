#include "puzzle/ButtonDirection.h"

#include <string>

#include "platform/log/DebugLog.h"
#include "puzzle/ViewGame.h"

ViewGame* ButtonDirection::Game() const { return gameObject().GetComponentInParent<ViewGame>(); }

void ButtonDirection::PointEnter() {
    ViewGame* game = Game();
    if (!game) return;
    platform::DebugLog::debug("PointEnter " + std::string(DirectionName(dir_value)) + "===========" +
                              std::to_string(game->handdlerType));
    if (game->handdlerType == 2) return;
    game->handdlerType = 1;
    game->SetDirection(true, dir_value);
    transform().localScale = platform::Vec3::uniform(HELD_SCALE);
}

void ButtonDirection::PointExit() {
    ViewGame* game = Game();
    if (!game || game->handdlerType == 2) return;
    game->SetDirection(false, dir_value);
    transform().localScale = platform::Vec3::one();
}

void ButtonDirection::PointDown() {}

void ButtonDirection::PointUp() {
    ViewGame* game = Game();
    if (!game || game->handdlerType == 2) return;
    game->handdlerType = 0;
    game->SetDirection(false, dir_value);
    transform().localScale = platform::Vec3::one();
}
