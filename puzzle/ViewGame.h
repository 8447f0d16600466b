#pragma once
// The puzzle screen: it draws the position of the level being played and turns input into
// moves. The position, the moves from the level start, undo, restart, the win, a skip and the
// moves planned by a tap or a hint (with their pace) are the play session's
// (puzzle/play/PlaySession), whose rules are the puzzle core's (puzzle/core/Level); a hint's
// search beside the frame loop is puzzle/play/HintRunner's, and the gold of undo, skip and
// hint is paid by PaidActions through the game's session (player/GameSession). The screen
// moves the pieces after each step, plays the sounds, opens the panels and keeps the screen's
// state. The board's values named on the screen (snapshoot, curStep, the step records, ...)
// are read from the session.
//
// One scene component, spread over sources by concern:
//   ViewGame.cpp       life cycle, wiring, per-frame input dispatch
//   ViewGameBoard.cpp  building the pieces, showing each step
//   ViewGameUndo.cpp   taking moves back
//   ViewGameFlow.cpp   level start, states, pause, win, restart, skip, guide, gold indicator
//   ViewGameDraw.cpp   cell positions, making pieces, drawing order
//   ViewGameInput.cpp  arrow keys and held direction buttons
//   ViewGameAssist.cpp tap to walk and push, hints, dead ends
//
// Without piece templates the board is built and played without any pieces.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Template.h"
#include "platform/engine/Vec3.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/Label.h"
#include "puzzle/core/Direction.h"
#include "puzzle/GameState.h"
#include "puzzle/MapContainer.h"
#include "puzzle/PaidActions.h"
#include "puzzle/assist/Advisor.h"
#include "puzzle/core/Grid.h"
#include "puzzle/core/Prices.h"
#include "puzzle/core/TileType.h"
#include "puzzle/play/HintRunner.h"
#include "puzzle/play/PlaySession.h"

class Box;
class GameSession;
class Player;

class ViewGame : public platform::Component {
public:
    static constexpr std::int32_t UNDO_PRICE = 50;
    static constexpr std::int32_t SKIP_PRICE = puzzle::kSkipPrice;
    static constexpr std::int32_t UNDO_CONSUME_INDEX = 99;  // DataLogin.CurConsumeGoldIndex of an undo
    static constexpr std::int32_t SKIP_CONSUME_INDEX = 98;  // ... and of a level skip
    static constexpr float WIN_DELAY = puzzle::PlaySession::WIN_DELAY;
    static constexpr float HOLD_REPEAT = 0.3f;
    static constexpr std::int32_t HINT_PRICE = 50;
    static constexpr std::int32_t HINT_CONSUME_INDEX = 97;  // DataLogin.CurConsumeGoldIndex of a hint
    static constexpr float WALK_STEP = puzzle::PlaySession::WALK_STEP;
    static constexpr double ASSIST_SLICE = 0.004;      // seconds of solving per frame at most
    static constexpr int ASSIST_STEPS_PER_FRAME = 20;  // and at most this many solver steps
    static constexpr double HINT_SECONDS_DESKTOP = puzzle::HintRunner::SECONDS_DESKTOP;
    static constexpr double HINT_SECONDS_WEB = puzzle::HintRunner::SECONDS_WEB;
    static constexpr double HINT_SECONDS = puzzle::HintRunner::SECONDS;
    static inline const std::string DEAD_END_MESSAGE = "No way to finish from here: undo or restart";
    static inline const std::string NO_PUSH_PATH_MESSAGE = "The box cannot be pushed there";
    static inline const std::string NO_HINT_MESSAGE = "No hint found in time";
    static inline const std::string HINT_SEARCH_MESSAGE = "Looking for a hint...";
    static inline const std::string HINT_NOT_SHORTEST_MESSAGE = "This hint leads to a solution, not the shortest one";

    using BoxGrid = std::array<std::array<platform::Ref<Box>, MapContainer::ROW_TOTAL>, MapContainer::LINE_TOTAL>;
    using StepRecord = puzzle::PlaySession::StepRecord;

    // The level being played: its position, the steps from its start, what is planned.
    puzzle::PlaySession session;

    // ---- The board, read from the session ----
    // The working grid of tile codes, [line][row].
    puzzle::TileGrid snapshoot() const { return puzzle::tileGrid(session.position()); }
    std::int32_t playerIndX() const { return puzzle::lineOf(session.position().player); }  // the player's line
    std::int32_t playerIndY() const { return puzzle::rowOf(session.position().player); }   // ... and row
    std::int32_t targetNum() const { return session.position().targetCount(); }
    std::int32_t currentCompleteNum() const { return session.position().boxesOnTargets(); }
    std::int32_t curStep() const { return session.steps(); }
    // The step records, entry k for step k (entry 0 unused): the direction, the player's way
    // back (to-line, to-row, from-line, from-row) and a push's box way back (-1 x 4 for a walk).
    std::vector<Direction> dirBackArray() const;
    std::vector<StepRecord> pBackXY() const;
    std::vector<StepRecord> bBackXY() const;

    // ---- Pieces of the board ----
    BoxGrid boxes;  // the box piece on each cell, empty where none stands
    platform::Ref<Player> player;
    GameState currentGameState = GameState::GamePlay;
    bool isUp = false;
    bool isDown = false;
    bool isLeft = false;
    bool isRight = false;
    platform::Label* textStep = nullptr;
    platform::Image* imageBtnBack = nullptr;
    std::array<platform::SpriteId, 2> spriteBtnBack{-1, -1};  // [0] no step, [1] at least one

    // ---- Flow ----
    platform::Button* buttonPause = nullptr;
    platform::Button* buttonStepBack = nullptr;
    platform::Button* buttonAgain = nullptr;
    platform::Button* buttonJump = nullptr;
    platform::Label* textGold = nullptr;
    platform::Label* textLevel = nullptr;  // "Level N"
    platform::Label* textBest = nullptr;   // "Best N", shown once the level is solved
    platform::GameObject* objHand = nullptr;
    platform::GameObject* objGuidText = nullptr;
    platform::Template prefabGoldJian;
    platform::GameObject* parentGoldJian = nullptr;
    platform::GameObject* mbPos = nullptr;
    // Undo, skip and hint paid in the level attempt under way; a new attempt after every
    // level start, clearing of the board and win.
    PaidActions paid;

    // ---- Layout ----
    platform::GameObject* objsParent = nullptr;     // piece layer: walls, targets, boxes, player
    platform::GameObject* rectCorParent = nullptr;  // floor layer, beneath the piece layer
    float startX = 0;
    float startY = 0;
    platform::Template playerPrefab;
    platform::Template boxPrefab;
    platform::Template targetPrefab;
    platform::Template wallPrefab;
    platform::Template rectPrefab;
    platform::Image* imageMapBack = nullptr;
    std::array<platform::SpriteId, 2> spriteMapBack{-1, -1};
    platform::Image* imageMat = nullptr;  // the play mat apart from the background (portrait layout)
    std::array<platform::SpriteId, 2> spriteMat{-1, -1};
    std::int32_t curMapIndex = 0;
    // Where the board is fitted, in the screen's units: the play mat of the background above
    // the message line (the builder's layout sets it for either canvas).
    platform::Rect boardFrame{0, 16, 640, 592};
    float maxCellSize = 80;  // tiny levels stop growing at this cell size

    // ---- Input ----
    float timeHandler = 0;
    std::int32_t handdlerType = 0;  // 0 none, 1 a direction button owns the touch, 2 a swipe
    // A direction button was pressed and has not moved yet: a press released within the
    // same frame still moves once.
    bool isPressPending = false;
    Direction pressedDirection = Direction::DOWN;

    // ---- Help: tap to walk and push, hints, dead ends ----
    platform::Button* buttonHint = nullptr;
    std::unique_ptr<puzzle::HintRunner> hintSearch;  // the search of a hint, beside the frames

    ViewGame();
    // The game's session that pays and keeps the save; null: the game's own.
    void UseSession(const GameSession* game);

    // The board's moves, shown.
    void InitMap();
    void Move(Direction dir);
    // Shows one occupant, the player (PLAYER) or a box (BOX), gone from one cell to another
    // in the session's position: the piece glides there, takes its look and its place in the
    // drawing order, and the sounds play.
    void MoveTile(int originX, int originY, int aimX, int aimY, TileType tileType);

    // Undo.
    void BackStepMore();
    void ClickStepBack();
    // The moves of this attempt (u d l r walk, U D L R push), steps taken back left out; kept
    // after the win until the next level start.
    const std::string& MoveString() const { return session.moves(); }

    // Flow.
    void InitGame();
    void SetGameState(GameState _state);
    void PauseGame();
    void WinGame();
    void Clear();
    void ClickPause();
    void ClickAgain();
    void ClickJump();
    bool GetGuidShow() const;
    void CreateGoldJian(int _num);

    // Drawing.
    platform::GameObject* CreatePiece(const platform::Template& prefab, int line, int row);
    platform::Vec3 GetLocalPosition(int j, int i) const;
    int GetSiblingIndex(platform::Vec3 _pos) const;
    void RefreshObjs();
    // Scales and centres both board layers so that the level's used cells fill boardFrame.
    void FitBoardToFrame();
    // The cell under a canvas point at the board's current fit; false off the grid.
    bool CellAtCanvasPoint(platform::Vec2 canvas, int& line, int& row) const;
    // The canvas point at the centre of a cell at the board's current fit.
    platform::Vec2 CellCanvasPoint(int line, int row) const;

    // Input.
    void DetectInput();
    void DetectInput2();
    void SetDirection(bool _value, Direction _dir);

    // Help.
    // A tap on the cell at line, row: walks there, selects a box, or pushes the selected box there.
    void TapCell(int line, int row);
    void ClickHint();
    // Stops the search of a hint that has not been found yet; nothing is paid for it.
    void CancelHintSearch();
    bool SearchingHint() const { return session.searchingHint(); }
    // Ends a walk after the step under way; the remaining steps are dropped.
    void StopWalk() { session.stopWalk(); }
    bool Walking() const { return session.walking(); }
    // The board as the level tool's position (ground, boxes, player).
    const assist::Level& CurrentPosition() const { return session.position(); }

protected:
    void Awake() override;
    void Start() override;
    void Update(float dt) override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    const GameSession& Game() const;
    static std::int32_t CurrentLevel();
    // Shows the message panel with a text, and the message line.
    static void ShowPanel(const std::string& text);
    void ShowLine(const std::string& text) const;

    // Help, per frame and on events.
    void UpdateAssist(float dt);
    void TakeWalkStep(Direction dir);
    void OnBoxPushed();
    void ResetAssist();
    void ShowDeadEnd();
    void ClearDeadEnd();
    void MarkBox(int line, int row, bool selected, bool dead);
    // Shows the session's chosen box; `before` was chosen until now.
    void ShowSelection(puzzle::Cell before);
    void HintFound(assist::HintStatus status);
    // Walks the hint found and says whether it leads to a shortest solution.
    void GiveHint();
    // Asks the session for a hint (`paid`: its gold is taken) and searches its question.
    void AskHint(bool paid);
    // Hints along the level's stored solution come at once.
    void LearnStoredSolution();
    void OpenHintSearch();
    void OnHintPaid();
    // Pays the skip here and lets the result screen come.
    void CompleteSkip();
    void ShowPaidButtons();
    void EndAttempt() { paid.NewAttempt(); }
    void ClearHeldDirections();
    void ShowGold();
    // The step count and the undo button's look.
    void ShowStep();
    void ShowLevelProgress();
    static void PlaySound(int id);
    // Puts a new piece into its layer at its cell, scaled to 1/1.1.
    platform::GameObject* PlacePiece(const platform::Template& prefab, int line, int row, bool isFloor);
    // Moves a piece to its place in the drawing order of the piece layer.
    void SortPiece(platform::GameObject& piece);

    const GameSession* game_ = nullptr;
};
