#pragma once
// A headless game scene built from the screen builders, on a real save store in a temporary
// folder: the screen controller, the account data, the audio manager, the puzzle screen, the
// shop, every screen panel, the message line and the focus hand.

#include <filesystem>
#include <string>

#include "platform/headless/HeadlessDriver.h"
#include "platform/store/KeyValueStore.h"
#include "screens/ScreenPanels.h"
#include "tests/support/TempDir.h"

class AudioManager;
class DataLogin;
class HandController;
class ViewController;
class ViewSystemTips;

namespace screens_test {

class TempFolder : public test_support::TempDir {
public:
    TempFolder() : TempDir("crateline-screens") {}
};

struct SceneOptions {
    int handleType = 1;
    bool withShop = true;
};

class ScreenScene {
public:
    explicit ScreenScene(SceneOptions options = {});
    ~ScreenScene();

    platform::HeadlessDriver& driver() { return driver_; }
    platform::Scene& scene() { return driver_.scene(); }
    platform::KeyValueStore& store() { return store_; }

    // Names of the clips the audio manager plays: "music0", "effect0" (click) ... "effect7".
    std::string lastEffect() const;
    int effectCount() const;

    ViewController* controller = nullptr;
    DataLogin* login = nullptr;
    AudioManager* audio = nullptr;
    ViewGame* game = nullptr;
    ViewMenu* menu = nullptr;
    ViewGameExit* exitPanel = nullptr;
    ViewSelect* select = nullptr;
    ViewSelectMap* selectMap = nullptr;
    ViewPause* pause = nullptr;
    ViewWin* win = nullptr;
    ViewLose* lose = nullptr;
    ViewShop* shop = nullptr;
    TipsPanel* tips = nullptr;
    ViewSystemTips* messageLine = nullptr;
    HandController* hand = nullptr;

private:
    TempFolder folder_;
    platform::KeyValueStore store_;
    platform::HeadlessDriver driver_;
};

// Whether the named object exists and is active in the hierarchy.
bool isShown(platform::Scene& scene, const std::string& name);

}  // namespace screens_test
