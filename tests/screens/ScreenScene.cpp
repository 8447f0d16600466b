#include "tests/screens/ScreenScene.h"

#include <stdexcept>
#include <vector>

#include "account/DataLogin.h"
#include "account/EventManage.h"
#include "app/scene/BuildGamePanel.h"
#include "app/scene/ScreenBuilders.h"
#include "app/scene/ScreenWidgets.h"
#include "assets/AssetPaths.h"
#include "platform/engine/audio/EffectSource.h"
#include "platform/engine/audio/MusicSource.h"
#include "player/AudioManager.h"
#include "player/LocalData.h"
#include "player/SaveStore.h"
#include "player/ViewShop.h"
#include "puzzle/GameController.h"
#include "puzzle/ViewGame.h"
#include "screens/HandController.h"
#include "screens/TipsPanel.h"
#include "screens/ViewController.h"
#include "screens/ViewGameExit.h"
#include "screens/ViewLose.h"
#include "screens/ViewMenu.h"
#include "screens/ViewPause.h"
#include "screens/ViewSelect.h"
#include "screens/ViewSelectMap.h"
#include "screens/ViewSystemTips.h"
#include "screens/ViewWin.h"

using namespace platform;

namespace screens_test {

TempFolder::TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "crateline-screens-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TempFolder::~TempFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

namespace {

AudioManager* buildAudio(GameObject& root, HeadlessAudio& device) {
    GameObject* object = root.CreateChild("AudioManager");
    auto* audio = object->AddComponent<AudioManager>();
    audio->audioSourceMusic = object->AddComponent<MusicSource>();
    audio->audioSourceSound = object->AddComponent<EffectSource>();
    audio->audioClipsMusic = {device.registerClip("music0")};
    for (int i = 0; i < 8; ++i) audio->audioClipsOne.push_back(device.registerClip("effect" + std::to_string(i)));
    audio->audioSourceMusic->clip = audio->audioClipsMusic[0];
    return audio;
}

// The shop's wiring: tab buttons, skin and pack buttons with their faces, labels.
ViewShop* buildBareShop(GameObject& root, const SpriteLoader& sprite) {
    GameObject* panel = AddPanel(root, "ViewShop", false);
    auto* shop = panel->AddComponent<ViewShop>();
    AddVeil(*panel, sprite);
    shop->buttonBack = AddIconButton(*panel, "buttonBack", sprite("ui/button_back.svg"), {-520, 270, 0});
    shop->textGold = AddLabel(*panel, "textGold", "0", 32, {450, 270, 0}, {200, 50});
    shop->buttonRefrush = AddIconButton(*panel, "buttonRefrush", sprite("ui/button_refresh.svg"), {560, 270, 0});
    shop->spriteBtnP = {sprite("shop/tab_skins_open.svg"), sprite("shop/tab_skins_closed.svg")};
    shop->spriteBtnG = {sprite("shop/tab_gold_open.svg"), sprite("shop/tab_gold_closed.svg")};
    shop->buttonTypePlayer = AddIconButton(*panel, "buttonTypePlayer", shop->spriteBtnP[0], {-150, 180, 0});
    shop->buttonTypeGold = AddIconButton(*panel, "buttonTypeGold", shop->spriteBtnG[1], {150, 180, 0});
    shop->objPlayer = panel->CreateChild("objPlayer");
    shop->objGold = panel->CreateChild("objGold");
    Button** skins[3] = {&shop->buttonP0, &shop->buttonP1, &shop->buttonP2};
    std::array<GameObject*, 3>* faces[3] = {&shop->buttonOjb0, &shop->buttonOjb1, &shop->buttonOjb2};
    Button** packs[3] = {&shop->buttonG0, &shop->buttonG1, &shop->buttonG2};
    for (int i = 0; i < 3; ++i) {
        const std::string n = std::to_string(i);
        const float x = -300.0f + 300.0f * static_cast<float>(i);
        *skins[i] = AddIconButton(*shop->objPlayer, "buttonP" + n, sprite("shop/skin" + n + "_sale.svg"), {x, -60, 0});
        const char* states[3] = {"_sale", "_owned", "_worn"};
        for (int s = 0; s < 3; ++s)
            (*faces[i])[static_cast<size_t>(s)] =
                &AddPicture((*skins[i])->gameObject(), std::string("state") + states[s],
                            sprite("shop/skin" + n + states[s] + ".svg"), {0, 0, 0})
                     ->gameObject();
        *packs[i] = AddIconButton(*shop->objGold, "buttonG" + n, sprite("shop/pack_" + n + ".svg"), {x, -60, 0});
    }
    shop->objGold->SetActive(false);
    return shop;
}

}  // namespace

ScreenScene::ScreenScene(SceneOptions options) : store_(folder_.path() / "save.db") {
    LocalData::ResetInstance();
    EventManage::ResetInstance();
    GameController::GetInstance().currentLevel = 0;
    GameController::GetInstance().curPlayerID = 0;
    GameController::DEBUG = false;
    SaveStore::Use(&store_, nullptr);

    driver_.engine().registerScene("Game", SceneRecipe([this, options](Scene& s) {
        Engine& engine = s.engine();
        const SpriteLoader sprite = [&engine](const std::string& path) {
            return engine.loadSprite(std::string(assets::kArtDirectory) + "/" + path);
        };
        GameObject& root = *s.root();
        controller = BuildScreenController(root);
        login = root.CreateChild("DataLogin")->AddComponent<DataLogin>();
        audio = buildAudio(root, driver_.audio());
        game = BuildGamePanel(root, sprite);
        menu = BuildMenuPanel(root, sprite);
        select = BuildSelectPanel(root, sprite);
        selectMap = BuildSelectMapPanel(root, sprite);
        pause = BuildPausePanel(root, sprite);
        win = BuildWinPanel(root, sprite);
        lose = BuildLosePanel(root, sprite);
        if (options.withShop) shop = buildBareShop(root, sprite);
        exitPanel = BuildExitPanel(root, sprite);
        tips = BuildTipsPanel(root, sprite);
        messageLine = BuildSystemTips(root, sprite);
        hand = BuildHand(root, sprite, options.handleType);

        controller->startMenu = menu;
        controller->exitPanel = exitPanel;
        controller->selectLevel = select;
        controller->selectMap = selectMap;
        controller->game = game;
        controller->tipsPanel = tips;
        controller->pausePanel = pause;
        controller->winPanel = win;
        controller->losePanel = lose;
        controller->shopPanel = shop;
        controller->hand = hand;
        ConnectScreens(*controller);
    }));
    driver_.engine().LoadScene("Game");
    driver_.step();
}

ScreenScene::~ScreenScene() { SaveStore::Use(nullptr, nullptr); }

std::string ScreenScene::lastEffect() const {
    auto& self = const_cast<ScreenScene&>(*this);
    const std::vector<ClipId> played = self.driver_.audio().effectsPlayed();
    return played.empty() ? "" : self.driver_.audio().clipName(played.back());
}

int ScreenScene::effectCount() const {
    return static_cast<int>(const_cast<ScreenScene&>(*this).driver_.audio().effectsPlayed().size());
}

bool isShown(Scene& scene, const std::string& name) {
    GameObject* object = scene.FindAny(name);
    return object && object->activeInHierarchy();
}

}  // namespace screens_test
