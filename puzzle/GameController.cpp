#include "puzzle/GameController.h"

GameController& GameController::GetInstance() {
    static GameController instance;
    return instance;
}

void GameController::InitGameData() {}
