#pragma once
// What the account screen tests play with: the game server program in a child process on
// 127.0.0.1 (any free port, a temporary data folder, the cheapest password hashing), and a
// headless game scene made by the game's own builders — screen controller, account data,
// server client, audio, host bridge, menu, level selection, exit confirmation, the login,
// registration and password screens, message panel and line, and the focus hand — on a real
// save store and credential store in a temporary folder.

#include <gtest/gtest.h>
#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/headless/HeadlessDriver.h"
#include "platform/store/CredentialStore.h"
#include "platform/store/KeyValueStore.h"

class DataLogin;
class GameSession;
class HandController;
class NetClient;
class ScreenKeyboard;
class ViewChangePassword;
class ViewController;
class ViewLogin;
class ViewMenu;
class ViewRegister;
class ViewSystemTips;

namespace platform {
class InputField;
class Label;
}  // namespace platform

namespace account_screens_test {

class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// crateline-server in a child process, stopped by its PID.
class GameServer {
public:
    explicit GameServer(const std::filesystem::path& folder);
    ~GameServer();
    GameServer(const GameServer&) = delete;
    GameServer& operator=(const GameServer&) = delete;

    std::string baseUrl() const { return "http://127.0.0.1:" + std::to_string(port_); }
    // The newest code the outbox holds for the address ("register" or "reset"), if any.
    std::optional<std::string> LatestCode(const std::string& account, const std::string& purpose) const;
    std::size_t OutboxCount() const;
    const std::string& output() const { return output_; }

private:
    bool ReadUntil(const std::string& pattern, double seconds);

    std::filesystem::path data_;
    pid_t pid_ = -1;
    int pipe_ = -1;
    int port_ = 0;
    std::string output_;
};

// Values put into the stores before the scene is built, as a device that has played before.
struct StoredAccount {
    std::string userAccount;
    std::string userPasswrod;
    std::string userID;
    int userDataRemember = 1;
    int LoginType = 0;
    std::string visitorAcc;
    std::string visitorPass;
    int goldVisitor = 0;
};

class AccountScreensTest : public ::testing::Test {
protected:
    AccountScreensTest();
    ~AccountScreensTest() override;

    // Builds the scene and runs its first frames; handleType 0 turns the remote mode off.
    void Start(int handleType = 1);
    void Start(const StoredAccount& stored, int handleType = 1);
    // Ends the scene, the server and the stores; the next Start begins as a fresh program on a
    // fresh device.
    void TearDownScene();

    platform::HeadlessDriver& driver() { return *driver_; }
    platform::Scene& scene();
    // Steps frames (with a short real pause, so the server can answer) until done() holds or
    // 10 seconds of real time have passed; false on time-out.
    bool StepUntil(const std::function<bool()>& done);
    // Steps until the server client is idle again.
    bool WaitForReply();

    // The named object under the screen's panel ("ViewRegister", "textAcc").
    platform::GameObject* Find(const std::string& screen, const std::string& name);
    bool Shown(const std::string& path);
    // Taps the object under the screen panel; fails the test when it cannot be tapped.
    void Tap(const std::string& screen, const std::string& name);
    // Taps the field and types text into it (one frame each).
    void TypeInto(const std::string& screen, const std::string& name, const std::string& text);
    platform::InputField* Field(const std::string& screen, const std::string& name);
    std::string FieldText(const std::string& screen, const std::string& name);
    std::string LabelText(const std::string& path);
    // The message line's text while it is shown, else empty.
    std::string MessageLine();
    // Debug log lines written through Utils::Log, without their prefix.
    std::vector<std::string> DebugLines() const;
    std::string LogText() const;

    // Registers an account through the registration screen with the code from the outbox;
    // the screen is open when called.
    void RegisterThroughScreen(const std::string& account, const std::string& password);

    TempFolder folder_;
    // The session the account screens are given when the scene is built (null: the game's
    // own); it must outlive the scene.
    const GameSession* screensSession = nullptr;
    std::unique_ptr<GameServer> server;
    std::unique_ptr<platform::KeyValueStore> store;
    std::unique_ptr<platform::CredentialStore> credentials;
    std::unique_ptr<platform::HeadlessDriver> driver_;

    ViewController* controller = nullptr;
    DataLogin* account = nullptr;
    NetClient* client = nullptr;
    ViewMenu* menu = nullptr;
    ViewLogin* login = nullptr;
    ViewRegister* registration = nullptr;
    ViewChangePassword* password = nullptr;
    ScreenKeyboard* keyboard = nullptr;
    HandController* hand = nullptr;

private:
    void Prepare();
    void EndScene();

    int run_ = 0;
    std::filesystem::path logFile_;
};

}  // namespace account_screens_test
