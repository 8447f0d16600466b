#pragma once
// One play of a level, between the rules and the puzzle screen: the positions from the level
// start to now with the moves between them (there is no redo: a move after an undo replaces
// the steps taken back), and the screen's operations over them: a move, undo, restart, the
// win, moves planned ahead (a tap's walk or push, a hint) that the screen then shows one step
// at a time, and the help: dead ends and hints on the advisor of puzzle/assist, with a hint's
// way from the question through its payment to its walk. The screen draws the position and
// turns input into these calls; a hint's question is searched by HintSearch; it keeps no copy
// of the board.

#include <array>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "puzzle/assist/Advisor.h"
#include "puzzle/core/Level.h"

namespace puzzle {

class PlaySession {
public:
    using StepRecord = std::array<std::int32_t, 4>;
    // Seconds from the winning push (or a paid skip) to the result screen; the board takes no
    // moves meanwhile.
    static constexpr float WIN_DELAY = 1.0f;
    // Seconds between the steps of a planned walk at least.
    static constexpr float WALK_STEP = 0.12f;

    // What a tap on a cell did.
    enum class Tap {
        Stopped,     // a walk under way: it ends after the step under way
        Nothing,     // a free cell the player cannot reach
        Selected,    // a box, now chosen
        Unselected,  // the chosen box again, or a cell that is not free floor: no box chosen
        Walk,        // a walk or the chosen box's pushes, planned
        NoPushPath,  // the chosen box cannot be pushed there; it stays chosen
    };

    PlaySession();

    // A level start (and a restart): the grid's position, no steps, nothing planned or chosen.
    void start(const TileGrid& grid);

    const Level& position() const { return positions_.back(); }
    const Level& startPosition() const { return positions_.front(); }
    // Steps made minus steps taken back.
    int steps() const { return static_cast<int>(moves_.size()); }
    // The moves from the level start to now (u d l r walk, U D L R push).
    const std::string& moves() const { return moves_; }
    // The last move won the level (it stays so until the next move, undo or start).
    bool won() const { return won_; }
    // The level is paid for and skipped: its result comes as a win's does, and no move,
    // restart or second skip comes before it. Until the next start.
    void skip();
    bool skipped() const { return skipped_; }

    // Plays the move a direction makes here; a blocked plan changes nothing.
    MovePlan move(Direction d);
    // Takes the newest step back and gives it as it was made; nothing at the level start.
    std::optional<MovePlan> undo();
    // Step k (1 for the first), as it was made.
    const MovePlan& step(int k) const { return steps_[static_cast<std::size_t>(k - 1)]; }
    // The way back of step k: the player's cells to and from, and a push's box cells to and
    // from (-1 x 4 for a walk), as line, row pairs.
    StepRecord playerWayBack(int k) const;
    StepRecord boxWayBack(int k) const;

    // Moves planned ahead: the letters' directions are walked one step at a time, the first
    // at once.
    void follow(const std::string& moves);
    bool walking() const { return !planned_.empty(); }
    // Takes the next planned step's direction off the plan.
    std::optional<Direction> nextPlanned();
    void stopWalk() { planned_.clear(); }
    // The walk's clock, `seconds` on: the next planned step once WALK_STEP has passed since
    // the last one and the pieces rest (`piecesMoving` false), else nothing.
    std::optional<Direction> walkStepDue(float seconds, bool piecesMoving);
    // Seconds until the walk's next step may come (0: now).
    float walkWait() const { return walkTimer_ > 0 ? walkTimer_ : 0.0f; }

    // The box chosen by a tap, -1 for none.
    Cell selectedBox() const { return selected_; }
    void select(Cell box) { selected_ = box; }
    // A tap on a cell: chooses a box (or lets the chosen one go), plans the player's walk to a
    // free cell, or the pushes that take the chosen box there.
    Tap tap(Cell cell);

    // Whether the position is `other`'s (the same player's cell and boxes).
    bool at(const Level& other) const {
        return other.player == position().player && other.boxes == position().boxes;
    }

    // ---- Help ----
    assist::Advisor& advisor() { return advisor_; }
    const assist::Advisor& advisor() const { return advisor_; }

    // A hint on its way from the question to the walk.
    struct Hint {
        bool asked = false;       // being looked for
        bool paid = false;        // its gold is taken: it is walked as soon as it is found
        bool awaitsGold = false;  // found, and waiting for its gold
        std::string moves;        // found: the moves to the next push
        bool shortest = false;    // ... and whether they lead to a shortest solution
        Level position;           // where it was asked
    };
    const Hint& hint() const { return hint_; }
    // One hint at a time: one is looked for or waits for its gold.
    bool hintUnderWay() const { return hint_.asked || hint_.awaitsGold; }
    // Asks for the next push from here (`paid`: its gold is taken already). A question to
    // search elsewhere, or nothing when the advisor answers at once.
    std::optional<assist::HintQuestion> askHint(bool paid = false);
    bool searchingHint() const { return hint_.asked && advisor_.hintStatus() == assist::HintStatus::Searching; }
    void answerHint(const assist::HintAnswer& answer) { advisor_.answerHint(answer); }
    // The answer of the hint asked, once there is one: the hint is no longer looked for, and
    // a found one (Ready) is kept in hint().
    std::optional<assist::HintStatus> hintAnswered();
    // Drops the hint being looked for.
    void cancelHint();
    void awaitGold(bool waits) { hint_.awaitsGold = waits; }
    // The found hint's gold is taken: true when the position is still the one it was found
    // from, so that it can be walked; otherwise it must be asked again from here.
    bool hintStillFits() const { return at(hint_.position); }
    // Plans the found hint's moves as a walk.
    void giveHint();
    // A new attempt: no dead end, hint or payment of the last one.
    void forgetHelp();

private:
    std::vector<Level> positions_;  // [0] the level start, [k] after step k
    std::vector<MovePlan> steps_;   // [k - 1] step k
    std::string moves_;             // [k - 1] step k's letter
    bool won_ = false;
    bool skipped_ = false;
    std::deque<Direction> planned_;
    float walkTimer_ = 0;  // until the next planned step
    Cell selected_ = -1;
    assist::Advisor advisor_;
    Hint hint_;
};

}  // namespace puzzle
