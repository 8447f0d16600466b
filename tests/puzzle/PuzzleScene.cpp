#include "tests/puzzle/PuzzleScene.h"

#include <cmath>
#include <filesystem>
#include <stdexcept>

#include "app/scene/BuildGamePanel.h"
#include "app/scene/GameSceneBuilders.h"
#include "app/scene/ScreenBuilders.h"
#include "assets/AssetPaths.h"
#include "player/AudioManager.h"
#include "player/LocalData.h"
#include "puzzle/BoardFit.h"
#include "puzzle/GameController.h"
#include "screens/TipsPanel.h"
#include "screens/ViewPause.h"
#include "screens/ViewWin.h"

namespace puzzle_test {

int arrowKey(Direction dir) {
    switch (dir) {
        case Direction::DOWN: return platform::Key::DownArrow;
        case Direction::UP: return platform::Key::UpArrow;
        case Direction::LEFT: return platform::Key::LeftArrow;
        case Direction::RIGHT: return platform::Key::RightArrow;
    }
    return 0;
}

platform::Rect DrawnBoard(ViewGame& game) {
    const UsedCells used = FindUsedCells(game.snapshoot());
    const platform::WorldTransform layer = game.objsParent()->worldTransform();
    const platform::Vec3 first = layer.child({game.GetLocalPosition(used.firstRow, used.firstLine)}).position;
    const platform::Vec3 last = layer.child({game.GetLocalPosition(used.lastRow, used.lastLine)}).position;
    const float cell = layer.scale.x * static_cast<float>(MapContainer::UNIT_WH);
    return {(first.x + last.x) / 2, (first.y + last.y) / 2, last.x - first.x + cell, first.y - last.y + cell};
}

platform::Rect OnCanvas(const platform::GameObject& object) {
    const platform::WorldTransform world = object.worldTransform();
    const platform::Vec2 size = object.transform().size;
    return {world.position.x, world.position.y, std::abs(size.x * world.scale.x), std::abs(size.y * world.scale.y)};
}

const char* PuzzleScene::artDirectory() { return assets::kArtDirectory; }

PuzzleScene::PuzzleScene(SceneOptions options)
    : log_(folder_ / "debug.log"), stores_(folder_.path()), driver_(options.window) {
    account_test::resetSingletons();
    GameController::GetInstance().currentLevel = 0;
    GameController::GetInstance().curPlayerID = 0;
    // What an earlier run left in the save store.
    stores_.values().setInt("gold", options.gold);
    if (options.guideDone) stores_.values().setInt("levelStep0", 1);
    for (const auto& [key, value] : options.saved) {
        if (const int* number = std::get_if<int>(&value)) stores_.values().setInt(key, *number);
        else stores_.values().setString(key, std::get<std::string>(value));
    }

    platform::Engine& engine = driver_.engine();
    std::vector<platform::ClipId> music{driver_.audio().registerClip("music0")};
    for (int id = 0; id < 8; ++id) effects_.push_back(driver_.audio().registerClip("effect" + std::to_string(id)));
    SpriteLoader sprite = [&engine](const std::string& artPath) {
        return engine.loadSprite((std::filesystem::path(assets::kArtDirectory) / artPath).string());
    };
    engine.registerScene("Game", platform::SceneBuildStep([this, sprite, music, options](platform::Scene& scene) {
        platform::GameObject& root = *scene.root();
        controller_ = BuildScreenController(root);
        BuildAccountData(root);
        BuildServerClient(root, ServerSettings{options.serverUrl, "123456", std::chrono::seconds(5)});
        BuildAudioManager(root, music, effects_);
        BuildHostBridge(root);
        controller_->game = BuildGamePanel(root, sprite);
        controller_->pausePanel = BuildPausePanel(root, sprite);
        controller_->winPanel = BuildWinPanel(root, sprite);
        controller_->tipsPanel = BuildTipsPanel(root, sprite);
        BuildSystemTips(root, sprite);
    }));
    engine.LoadScene("Game");
    driver_.step();
    AudioManager::instance->soundState = 1;
}

PuzzleScene::~PuzzleScene() = default;

ViewPause& PuzzleScene::pause() { return *controller_->pausePanel; }
ViewWin& PuzzleScene::win() { return *controller_->winPanel; }
TipsPanel& PuzzleScene::tips() { return *controller_->tipsPanel; }

void PuzzleScene::startLevel(int index) {
    GameController::GetInstance().currentLevel = index;
    controller_->ShowOrHideUI(UIStep::Game, true);
    driver_.step();
    takeEffects();
}

void PuzzleScene::loadBoard(std::initializer_list<std::string> lines) {
    ViewGame& screen = game();
    screen.Clear();
    driver_.step();
    MapContainer::Grid grid;
    for (auto& line : grid) line.fill(tileCode(TileType::AIR));
    int lineIndex = 0;
    for (const std::string& text : lines) {
        for (std::size_t row = 0; row < text.size(); ++row) {
            int value = 0;
            switch (text[row]) {
                case ' ': value = -1; break;
                case '-': value = 0; break;
                case '#': value = 1; break;
                case '.': value = 5; break;
                case '$': value = 3; break;
                case '*': value = 8; break;
                case '@': value = 2; break;
                case '+': value = 7; break;
                default: throw std::invalid_argument("unknown cell letter");
            }
            grid[static_cast<std::size_t>(lineIndex)][row] = value;
        }
        ++lineIndex;
    }
    screen.session.start(grid);
    screen.boxes() = ViewGame::BoxGrid{};
    screen.InitMap();
    driver_.step();
    takeEffects();
}

void PuzzleScene::key(Direction dir) { driver_.tapKey(arrowKey(dir)); }

std::vector<platform::ClipId> PuzzleScene::takeEffects() {
    std::vector<platform::ClipId> all = driver_.audio().effectsPlayed();
    std::vector<platform::ClipId> fresh(all.begin() + static_cast<std::ptrdiff_t>(std::min(effectsSeen_, all.size())),
                                        all.end());
    effectsSeen_ = all.size();
    return fresh;
}

platform::GameObject* PuzzleScene::find(const std::string& name) {
    return driver_.engine().scene().root()->FindInDescendants(name);
}

bool PuzzleScene::shown(const std::string& name) {
    platform::GameObject* object = find(name);
    return object && object->activeInHierarchy();
}

}  // namespace puzzle_test
