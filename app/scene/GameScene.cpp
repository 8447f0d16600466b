#include "app/scene/GameScene.h"

#include <memory>

#include "account/ViewChangePassword.h"
#include "account/ViewLogin.h"
#include "account/ViewRegister.h"
#include "app/scene/AccountBuilders.h"
#include "app/scene/BuildGamePanel.h"
#include "app/scene/ScreenBuilders.h"
#include "app/scene/ScreenWidgets.h"
#include "platform/engine/Scene.h"
#include "player/JoystickPanel.h"
#include "player/ViewShop.h"
#include "puzzle/ViewGame.h"
#include "screens/ViewController.h"
#include "screens/ViewGameExit.h"
#include "screens/ViewMenu.h"
#include "screens/ViewSelect.h"
#include "screens/ViewSelectMap.h"
#include "screens/ViewSystemTips.h"
#include "screens/ViewWin.h"

using namespace platform;

namespace {

SpriteLoader artLoader(Engine& engine, const std::filesystem::path& artDir) {
    return [&engine, artDir](const std::string& artPath) { return engine.loadSprite((artDir / artPath).string()); };
}

std::vector<ClipId> loadClips(Engine& engine, const std::vector<std::filesystem::path>& files) {
    std::vector<ClipId> clips;
    for (const auto& file : files) clips.push_back(engine.loadClip(file.string()));
    return clips;
}

// The touch joystick sits in the free lower half of the left side strip.
void addJoystick(ViewGame& game, const SpriteLoader& sprite) {
    JoystickPanel::Build(&game.gameObject(), {-491, -180}, {298, 360}, sprite("ui/joystick_base.svg"),
                         sprite("ui/joystick_knob.svg"), E_JoystickType::CanMove);
}

}  // namespace

void GameScene::Register(Engine& engine, const GameSceneOptions& options) {
    // The game's only endless motion is the focus hand's pulse, a half-second swing: eight
    // pictures a second carry it, at two fifths of the drawing of twenty.
    engine.setAmbientFrameRate(kPulseFrameRate);
    // What runs on time asks for its own frame (Scene::wakeIn, delayed calls, a reply on its
    // way): a still screen looks once a second at most.
    engine.setIdleInterval(kIdleSeconds);
    engine.registerScene(kLogoName, LogoRecipe(engine, options));
    engine.registerScene(kGameName, GameRecipe(engine, options));
}

SceneRecipe GameScene::LogoRecipe(Engine& engine, const GameSceneOptions& options) {
    SpriteLoader sprite = artLoader(engine, options.artDir);
    return SceneBuildStep([sprite](Scene& scene) { BuildLogoScene(scene, sprite); });
}

// Children of the root, back to front: the controller first (it loads the save data when it
// is created), the services, the puzzle screen, the screens that open from the menu, the
// overlays, the login screen with the registration and password screens over it, the
// message panel and line, and the focus hand over everything.
SceneRecipe GameScene::GameRecipe(Engine& engine, const GameSceneOptions& options) {
    SpriteLoader sprite = artLoader(engine, options.artDir);
    auto controller = std::make_shared<ViewController*>(nullptr);
    auto keeper = std::make_shared<GameSessionKeeper*>(nullptr);

    std::vector<SceneBuildStep> steps;
    steps.push_back([controller, keeper, &engine, options](Scene& scene) {
        scene.clearColor = screenstyle::PAGE;
        GameObject& root = *scene.root();
        *controller = BuildScreenController(root);
        *keeper = BuildGameSession(root);
        GameSession& session = (*keeper)->session;
        (*controller)->UseSession(&session);
        session.account = BuildAccountData(root, &session);
        session.server = BuildServerClient(root, options.server, &session);
        BuildAudioManager(root, loadClips(engine, options.musicFiles), loadClips(engine, options.effectFiles));
        BuildHostBridge(root);
    });
    steps.push_back([controller, keeper, sprite, options](Scene& scene) {
        ViewController& c = **controller;
        c.game = BuildGamePanel(*scene.root(), sprite);
        c.game->UseSession(&(*keeper)->session);
        if (options.joystick) addJoystick(*c.game, sprite);
    });
    steps.push_back([controller, sprite](Scene& scene) {
        ViewController& c = **controller;
        GameObject& root = *scene.root();
        c.startMenu = BuildMenuPanel(root, sprite);
        c.selectLevel = BuildSelectPanel(root, sprite);
        c.selectMap = BuildSelectMapPanel(root, sprite);
    });
    steps.push_back([controller, sprite](Scene& scene) {
        ViewController& c = **controller;
        GameObject& root = *scene.root();
        c.pausePanel = BuildPausePanel(root, sprite);
        c.winPanel = BuildWinPanel(root, sprite);
        c.losePanel = BuildLosePanel(root, sprite);
        c.shopPanel = BuildShopPanel(root, sprite);
        c.exitPanel = BuildExitPanel(root, sprite);
    });
    steps.push_back([controller, keeper, sprite, options](Scene& scene) {
        ViewController& c = **controller;
        GameObject& root = *scene.root();
        const GameSession* session = &(*keeper)->session;
        BuildLoginPanel(root, sprite, options.visitorDomain)->UseSession(session);
        BuildRegisterPanel(root, sprite)->UseSession(session);
        BuildChangePasswordPanel(root, sprite)->UseSession(session);
        c.selectLevel->UseSession(session);
        c.winPanel->UseSession(session);
        c.shopPanel->UseSession(session);
        c.startMenu->UseSession(session);
        c.selectMap->UseSession(session);
        c.exitPanel->UseSession(session);
        BuildScreenKeyboard(root, sprite);
        c.tipsPanel = BuildTipsPanel(root, sprite);
        ViewSystemTips* line = BuildSystemTips(root, sprite);
        (*keeper)->session.messages = [line](const std::string& text, float seconds) { line->show(text, seconds); };
        c.hand = BuildHand(root, sprite, options.handleType);
        ConnectScreens(c);
        (*keeper)->StartSession();
    });
    return steps;
}
