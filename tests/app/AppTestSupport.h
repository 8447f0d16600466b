#pragma once
// The real game scene on the headless driver, over a save store in a fresh temporary folder:
// what the app and shop tests play with. Seed the store before Start() to begin from a given
// save; the scene then loads it as the program does, and Start() passes the login screen as
// a visitor.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "account/DataLogin.h"
#include "account/EventManage.h"
#include "app/scene/GameScene.h"
#include "assets/AssetPaths.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/engine/ui/Label.h"
#include "platform/headless/HeadlessDriver.h"
#include "platform/log/DebugLog.h"
#include "platform/store/CredentialStore.h"
#include "platform/store/KeyValueStore.h"
#include "player/AndroidADAPI.h"
#include "player/LocalData.h"
#include "tests/support/GameReset.h"
#include "player/SaveStore.h"
#include "puzzle/GameController.h"
#include "screens/ViewController.h"

namespace app_test {

class TempFolder {
public:
    TempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "crateline-app-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
    }
    ~TempFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

// Sends the debug log, at every level, to a file while alive.
class LogCapture {
public:
    explicit LogCapture(std::filesystem::path file) : file_(std::move(file)) {
        platform::DebugLog::setLevel(platform::LogLevel::Debug);
        platform::DebugLog::setDestination(file_.string());
    }
    ~LogCapture() {
        platform::DebugLog::setDestination("stderr");
        platform::DebugLog::setLevel(platform::LogLevel::Info);
    }
    std::string text() const {
        std::ifstream in(file_);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    bool contains(const std::string& fragment) const { return text().find(fragment) != std::string::npos; }

private:
    std::filesystem::path file_;
};

inline GameSceneOptions TestSceneOptions(int handleType = 1) {
    GameSceneOptions options;
    options.artDir = assets::kArtDirectory;
    for (const char* file : assets::kMusicFiles) options.musicFiles.push_back(std::filesystem::path(assets::kSoundDirectory) / file);
    for (const char* file : assets::kEffectFiles) options.effectFiles.push_back(std::filesystem::path(assets::kSoundDirectory) / file);
    options.server = {"http://127.0.0.1:9", "100001", std::chrono::milliseconds(2000)};
    options.handleType = handleType;
    return options;
}


class GameSceneTest : public ::testing::Test {
protected:
    GameSceneTest() { ResetGameState(); }
    ~GameSceneTest() override {
        driver.reset();
        SaveStore::Use(nullptr, nullptr);
        ResetGameState();
    }

    // Builds the scenes, starts the game scene itself (the logo is skipped) and enters as a
    // visitor through the login screen, so that the menu is up.
    void Start(int handleType = 1) {
        StartOnLoginScreen(handleType);
        EnterAsVisitor();
    }
    // Starts the game scene and stops on the login screen (with the registration screen over
    // it on a device with no stored account).
    void StartOnLoginScreen(int handleType = 1) {
        SaveStore::Use(&store, &credentials);
        options = TestSceneOptions(handleType);
        GameScene::Register(driver->engine(), options);
        driver->engine().LoadScene(GameScene::kGameName);
        driver->step(2);
    }
    // What a player taps to play as a visitor: the registration screen's way back to the
    // login (when it is open), "Play as visitor", and the visitor panel's button (shown only
    // when this device makes its visitor account).
    void EnterAsVisitor() {
        if (shown("ViewRegister")) Tap("ViewRegister/imgBackRect/buttonLogin");
        Tap("ViewLogin/imgBackRect/buttonLoginVisitor");
        if (shown("ViewLogin/transVisitorPanel")) Tap("ViewLogin/transVisitorPanel/imgBackRect/buttonVisitorClose");
        ASSERT_FALSE(shown("ViewLogin")) << "the login screen is still open";
    }
    void StartOnLogo() {
        SaveStore::Use(&store, &credentials);
        options = TestSceneOptions();
        GameScene::Register(driver->engine(), options);
        driver->engine().LoadScene(GameScene::kLogoName);
        driver->step();
    }

    ViewController& controller() { return *ViewController::GetInstance(); }
    UIStep step() { return ViewController::GetInstance()->currentUIStep; }
    LocalData& data() { return LocalData::GetInstance(); }
    platform::Scene& scene() { return driver->scene(); }
    bool shown(const std::string& path) { return scene().Find(path) != nullptr; }
    std::string labelText(const std::string& path) {
        platform::GameObject* object = scene().FindAny(path);
        if (!object) return "<no object " + path + ">";
        auto* label = object->GetComponent<platform::Label>();
        return label ? label->text : "<no label on " + path + ">";
    }
    // Taps the named object and fails the test when it cannot be tapped.
    void Tap(const std::string& path) { ASSERT_TRUE(driver->tapObject(path)) << "cannot tap " << path; }

    TempFolder folder;
    platform::KeyValueStore store{folder / "save.db"};
    platform::CredentialStore credentials{folder / "credentials", platform::CredentialStore::Backend::FileOnly};
    std::unique_ptr<platform::HeadlessDriver> driver = std::make_unique<platform::HeadlessDriver>();
    GameSceneOptions options;
};

}  // namespace app_test
