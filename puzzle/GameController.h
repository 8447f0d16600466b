#pragma once
// The game-wide selection: which catalogue level is played and which player skin is worn.

#include <cstdint>

class GameController {
public:
    static GameController& GetInstance();

    // Called before every level start; there is nothing to prepare.
    void InitGameData();

    std::int32_t currentLevel = 0;  // 0-based catalogue index
    std::int32_t curPlayerID = 0;   // skin 0 to 2

    static inline bool DEBUG = false;

    GameController(const GameController&) = delete;
    GameController& operator=(const GameController&) = delete;

private:
    GameController() = default;
};
