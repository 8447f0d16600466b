#pragma once
// The puzzle screen: it draws the position of the level being played and turns input into
// moves. Below it:
//   puzzle/play/PlaySession  the position, the moves from the level start, undo, restart, the
//                            win, a skip, and the moves planned by a tap or a hint with their
//                            pace (its rules are the puzzle core's, puzzle/core/Level);
//   puzzle/play/HintRunner   a hint's search beside the frame loop;
//   PaidActions              the gold of undo, skip and hint, through the game's session
//                            (player/GameSession);
//   BoardPieces              the pieces of the position, where cells lie, the drawing order;
//   BoardBackdrop, GoldIndicators, HeldDirections: the background, the floating gold
//                            amounts, the held direction buttons.
// The screen shows each step with the pieces and the sounds, opens the panels and keeps the
// puzzle's state. The values the screen is known by (snapshoot, curStep, boxes, isUp, ...) are
// read from these.
//
// One scene component, spread over sources by concern:
//   ViewGame.cpp       life cycle, wiring, per-frame input dispatch
//   ViewGameBoard.cpp  building the pieces, showing each step
//   ViewGameUndo.cpp   taking moves back
//   ViewGameFlow.cpp   level start, states, pause, win, restart, skip, guide, gold
//   ViewGameInput.cpp  arrow keys and held direction buttons
//   ViewGameAssist.cpp tap to walk and push, hints, dead ends

#include <array>
#include <cstdint>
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
#include "puzzle/BoardBackdrop.h"
#include "puzzle/BoardPieces.h"
#include "puzzle/GameState.h"
#include "puzzle/GoldIndicators.h"
#include "puzzle/HeldDirections.h"
#include "puzzle/MapContainer.h"
#include "puzzle/PaidActions.h"
#include "puzzle/core/Direction.h"
#include "puzzle/core/Grid.h"
#include "puzzle/core/Prices.h"
#include "puzzle/core/TileType.h"
#include "puzzle/play/HintRunner.h"
#include "puzzle/play/PlaySession.h"

class ViewGame : public platform::Component, public GivenSession {
public:
    static constexpr std::int32_t UNDO_PRICE = 50;
    static constexpr std::int32_t SKIP_PRICE = puzzle::kSkipPrice;
    static constexpr std::int32_t UNDO_CONSUME_INDEX = 99;  // DataLogin.CurConsumeGoldIndex of an undo
    static constexpr std::int32_t SKIP_CONSUME_INDEX = 98;  // ... and of a level skip
    static constexpr float WIN_DELAY = puzzle::PlaySession::WIN_DELAY;
    static constexpr float HOLD_REPEAT = HeldDirections::REPEAT;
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

    using BoxGrid = BoardPieces::BoxGrid;
    using StepRecord = puzzle::PlaySession::StepRecord;

    // The level being played: its position, the steps from its start, what is planned.
    puzzle::PlaySession session;
    // Its pieces as drawn, and the background behind them (the builder sets their layers,
    // templates and images).
    BoardPieces pieces;
    BoardBackdrop backdrop;

    // ---- The board, read from the session and the pieces ----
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
    BoxGrid& boxes() { return pieces.boxes; }  // the box piece on each cell, empty where none stands
    platform::Ref<Player>& player() { return pieces.player; }
    // The held direction buttons.
    bool& isUp() { return held.up; }
    bool& isDown() { return held.down; }
    bool& isLeft() { return held.left; }
    bool& isRight() { return held.right; }
    float& timeHandler() { return held.timeHandler; }

    // ---- The screen ----
    GameState currentGameState = GameState::GamePlay;
    platform::Label* textStep = nullptr;
    platform::Image* imageBtnBack = nullptr;
    std::array<platform::SpriteId, 2> spriteBtnBack{-1, -1};  // [0] no step, [1] at least one
    platform::Button* buttonPause = nullptr;
    platform::Button* buttonStepBack = nullptr;
    platform::Button* buttonAgain = nullptr;
    platform::Button* buttonJump = nullptr;
    platform::Button* buttonHint = nullptr;
    platform::Label* textGold = nullptr;
    platform::Label* textLevel = nullptr;  // "Level N"
    platform::Label* textBest = nullptr;   // "Best N", shown once the level is solved
    platform::GameObject* objHand = nullptr;
    platform::GameObject* objGuidText = nullptr;
    GoldIndicators goldJian;
    platform::Template& prefabGoldJian() { return goldJian.prefabGoldJian; }
    platform::GameObject*& parentGoldJian() { return goldJian.parentGoldJian; }
    platform::GameObject*& mbPos() { return goldJian.mbPos; }
    // Undo, skip and hint paid in the level attempt under way; a new attempt after every
    // level start, clearing of the board and win.
    PaidActions paid;

    // ---- Layout, kept by the pieces and the backdrop ----
    platform::GameObject*& objsParent() { return pieces.objsParent; }
    platform::GameObject*& rectCorParent() { return pieces.rectCorParent; }
    float startX() const { return pieces.startX; }
    float startY() const { return pieces.startY; }
    platform::Template& playerPrefab() { return pieces.playerPrefab; }
    platform::Template& boxPrefab() { return pieces.boxPrefab; }
    platform::Template& targetPrefab() { return pieces.targetPrefab; }
    platform::Template& wallPrefab() { return pieces.wallPrefab; }
    platform::Template& rectPrefab() { return pieces.rectPrefab; }
    platform::Image*& imageMapBack() { return backdrop.imageMapBack; }
    std::array<platform::SpriteId, 2>& spriteMapBack() { return backdrop.spriteMapBack; }
    std::int32_t curMapIndex() const { return backdrop.curMapIndex; }

    // ---- Input ----
    HeldDirections held;
    std::int32_t handdlerType = 0;  // 0 none, 1 a direction button owns the touch, 2 a swipe

    std::unique_ptr<puzzle::HintRunner> hintSearch;  // the search of a hint, beside the frames

    ViewGame();
    // The game's session that pays and keeps the save; null: the game's own.
    void UseSession(const GameSession* given);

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
    void CreateGoldJian(int _num) { goldJian.Show(_num); }

    // Drawing.
    platform::GameObject* CreatePiece(const platform::Template& prefab, int line, int row) const {
        return pieces.CreatePiece(prefab, line, row);
    }
    platform::Vec3 GetLocalPosition(int j, int i) const { return pieces.GetLocalPosition(j, i); }
    int GetSiblingIndex(platform::Vec3 _pos) const { return pieces.GetSiblingIndex(_pos); }
    void RefreshObjs() { pieces.RefreshObjs(); }
    // Scales and centres both board layers so that the level's used cells fill the board's frame.
    void FitBoardToFrame() { pieces.FitToFrame(snapshoot()); }
    // The cell under a canvas point at the board's current fit; false off the grid.
    bool CellAtCanvasPoint(platform::Vec2 canvas, int& line, int& row) const {
        return pieces.CellAtCanvasPoint(canvas, line, row);
    }
    // The canvas point at the centre of a cell at the board's current fit.
    platform::Vec2 CellCanvasPoint(int line, int row) const { return pieces.CellCanvasPoint(line, row); }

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
    void ClearHeldDirections() { held.Clear(); }
    void ShowGold();
    // The step count and the undo button's look.
    void ShowStep();
    void ShowLevelProgress();
    static void PlaySound(int id);

};
