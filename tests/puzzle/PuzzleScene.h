#pragma once
// The puzzle screen in a headless game scene with what it talks to: the screen controller,
// the account data and the server client, the audio manager on recorded clips, the host
// bridge, the pause, result and message panels, the message line, all built by the game's own builders with
// the game's art, and the save data in a temporary store.

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/headless/HeadlessDriver.h"
#include "puzzle/core/Direction.h"
#include "puzzle/MapContainer.h"
#include "puzzle/ViewGame.h"
#include "screens/ViewController.h"
#include "tests/account/AccountTestSupport.h"

class TipsPanel;
class ViewPause;
class ViewWin;

namespace puzzle_test {

struct SceneOptions {
    platform::Vec2 window{1280, 720};
    std::string serverUrl = "http://127.0.0.1:9";  // nothing answers unless a test says so
    int gold = 0;
    bool guideDone = true;  // level 1 solved before, so the first-level guide does not apply
    std::vector<std::pair<std::string, std::variant<int, std::string>>> saved;  // further keys of an earlier run's save
};

class PuzzleScene {
public:
    explicit PuzzleScene(SceneOptions options = {});
    ~PuzzleScene();

    platform::HeadlessDriver& driver() { return driver_; }
    ViewGame& game() { return *controller_->game; }
    ViewController& controller() { return *controller_; }
    ViewPause& pause();
    ViewWin& win();
    TipsPanel& tips();
    account_test::Stores& stores() { return stores_; }
    account_test::LogCapture& log() { return log_; }
    account_test::TempFolder& folder() { return folder_; }

    // Starts the level of this 0-based index the way the level selection does.
    void startLevel(int index);
    // Replaces the board of the level in play by this grid, in the catalogue's letters
    // (' ' air, '-' floor, '#' wall, '.' target, '$' box, '*' box on target, '@' player,
    // '+' player on target), line 0 row 0 at the top left; the rest of the grid is air.
    void loadBoard(std::initializer_list<std::string> lines);

    // One arrow key pressed and released (one frame).
    void key(Direction dir);
    // The effect clip ids played since the last call.
    std::vector<platform::ClipId> takeEffects();
    platform::ClipId effect(int soundId) const { return effects_.at(static_cast<std::size_t>(soundId)); }

    // Scene objects by name (inactive included).
    platform::GameObject* find(const std::string& name);
    bool shown(const std::string& name);
    int code(int line, int row) const { return controller_->game->snapshoot()[line][row]; }

    static const char* artDirectory();

private:
    account_test::TempFolder folder_;
    account_test::LogCapture log_;
    account_test::Stores stores_;
    platform::HeadlessDriver driver_;
    ViewController* controller_ = nullptr;
    std::vector<platform::ClipId> effects_;
    std::size_t effectsSeen_ = 0;
};

// The arrow key of a direction.
int arrowKey(Direction dir);

// The canvas rectangle covered by the squares of the level's used cells, at the board's fit.
platform::Rect DrawnBoard(ViewGame& game);

// An object's rect on the canvas (its size through its ancestors' scales).
platform::Rect OnCanvas(const platform::GameObject& object);

}  // namespace puzzle_test
