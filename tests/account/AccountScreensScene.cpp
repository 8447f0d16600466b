/*
 * Runs the account screens headless against a real server process and lets tests work them by taps
 * and typed text. Each run gets its own folder with log, save store and credentials; `Start`
 * launches the server there, fills the stores and then builds the scene, whose parts are kept in
 * the fixture's pointers. A tap makes the client send a request, `WaitForReply` steps frames until
 * the client is idle, and codes the server would mail are read from its outbox files. `EndScene`
 * takes all of this down in a fixed order, and `Prepare` must have run before `Start`.
 */
#include "tests/account/AccountScreensScene.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <regex>
#include <stdexcept>
#include <thread>

#include "account/DataLogin.h"
#include "account/EventManage.h"
#include "account/NetClient.h"
#include "account/ViewChangePassword.h"
#include "account/ViewLogin.h"
#include "account/ViewRegister.h"
#include "app/scene/AccountBuilders.h"
#include "app/scene/GameSceneBuilders.h"
#include "app/scene/ScreenBuilders.h"
#include "assets/AssetPaths.h"
#include "platform/engine/Scene.h"
#include "platform/engine/ui/InputField.h"
#include "platform/engine/ui/Label.h"
#include "platform/log/DebugLog.h"
#include "player/AndroidADAPI.h"
#include "player/LocalData.h"
#include "player/SaveStore.h"
#include "tests/support/GameReset.h"
#include "puzzle/GameController.h"
#include "screens/ViewSystemTips.h"
#include "screens/HandController.h"
#include "screens/ViewController.h"
#include "screens/ViewMenu.h"
#include "screens/ViewSystemTips.h"

using namespace platform;

namespace account_screens_test {

TempFolder::TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "crateline-accounts-XXXXXX").string();
    // `mkdtemp` writes the chosen name over the six X's in place, so `pattern` holds the real path
    // afterwards.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TempFolder::~TempFolder() {
    // With an error code `remove_all` reports a failure instead of throwing, which must not happen
    // in a destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

// ---- the server program ----

GameServer::GameServer(const std::filesystem::path& folder) : data_(folder / "server") {
    int fds[2];
    if (pipe(fds) != 0) throw std::runtime_error("pipe failed");
    // addGold on: the tests fund their accounts with it, and credit as a host app's gold pack does.
    std::vector<std::string> texts = {CRATELINE_SERVER_BINARY, "--port", "0", "--data-dir", data_.string(),
                                      "--password-cost", "minimum", "--set", "allow_add_gold=on"};
    std::string home = "HOME=" + folder.string();
    pid_ = fork();
    if (pid_ == 0) {
        prctl(PR_SET_PDEATHSIG, SIGTERM);  // a test that dies takes its server with it
        // Standard output and error share one pipe, so `output_` also holds the messages of a
        // server that fails to start.
        dup2(fds[1], 1);
        dup2(fds[1], 2);
        close(fds[0]);
        close(fds[1]);
        std::vector<char*> argv;
        for (std::string& text : texts) argv.push_back(text.data());
        argv.push_back(nullptr);
        // HOME is the whole environment: no other variable of the test's shell reaches the server.
        char* environment[] = {home.data(), nullptr};
        execve(CRATELINE_SERVER_BINARY, argv.data(), environment);
        // Reached when `execve` fails. `_exit` ends the child without running the exit handlers it
        // copied from the test process.
        _exit(127);
    }
    // While the parent held the write end open, a server that died would never show as end of
    // file, and `ReadUntil` would wait out its full time.
    close(fds[1]);
    pipe_ = fds[0];
    fcntl(pipe_, F_SETFL, O_NONBLOCK);
    if (!ReadUntil("listening on", 20)) throw std::runtime_error("the server did not start: " + output_);
    std::smatch match;
    if (std::regex_search(output_, match, std::regex(R"(listening on http://127\.0\.0\.1:([0-9]+))")))
        port_ = std::stoi(match[1]);
    if (port_ == 0) throw std::runtime_error("no port in the server's output: " + output_);
}

GameServer::~GameServer() {
    // A pid of 0 or -1 would make `kill` signal a whole group of processes, hence the check.
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        int status = 0;
        // Waiting reaps the child and makes sure it has ended before its data folder is removed.
        waitpid(pid_, &status, 0);
    }
    if (pipe_ >= 0) close(pipe_);
}

// Searches all output gathered so far, so a pattern printed earlier succeeds at once and one split
// over two reads is still found. Returns false when the time is up or the output ends without it.
bool GameServer::ReadUntil(const std::string& pattern, double seconds) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (output_.find(pattern) == std::string::npos) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return false;
        pollfd fd{pipe_, POLLIN, 0};
        // Covers a timeout as well as a call interrupted by a signal; the loop works out the time
        // left again and decides.
        if (poll(&fd, 1, static_cast<int>(left.count())) <= 0) continue;
        char buffer[4096];
        ssize_t n = read(pipe_, buffer, sizeof buffer);
        if (n <= 0) return output_.find(pattern) != std::string::npos;
        output_.append(buffer, static_cast<std::size_t>(n));
    }
    return true;
}

// Files are read in order of name and a later match replaces an earlier one, so the newest code
// for this account and purpose wins. Without a match the result is empty.
std::optional<std::string> GameServer::LatestCode(const std::string& account, const std::string& purpose) const {
    std::filesystem::path outbox = data_ / "outbox";
    std::error_code ec;
    std::vector<std::filesystem::path> files;
    // If the outbox does not exist yet, the error code turns the loop into an empty one instead of
    // an exception.
    for (const auto& entry : std::filesystem::directory_iterator(outbox, ec))
        if (entry.path().extension() == ".txt") files.push_back(entry.path());
    std::sort(files.begin(), files.end());  // names sort by time
    std::optional<std::string> code;
    for (const auto& file : files) {
        std::ifstream in(file);
        std::string line, to, what, found;
        while (std::getline(in, line)) {
            // `rfind` from position 0 tests for a prefix, and `substr` skips its length: "Code:
            // 1234" from 6 on gives "1234".
            if (line.rfind("To: ", 0) == 0) to = line.substr(4);
            if (line.rfind("Purpose: ", 0) == 0) what = line.substr(9);
            if (line.rfind("Code: ", 0) == 0) found = line.substr(6);
        }
        if (to == account && what == purpose && !found.empty()) code = found;
    }
    return code;
}

// Counts the same .txt files that `LatestCode` reads; a folder that does not exist counts as 0.
std::size_t GameServer::OutboxCount() const {
    std::error_code ec;
    std::size_t count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(data_ / "outbox", ec))
        if (entry.path().extension() == ".txt") ++count;
    return count;
}

// ---- the scene ----

AccountScreensTest::AccountScreensTest() { Prepare(); }

// The log goes back to stderr because the file it was written to disappears with the temporary
// folder.
AccountScreensTest::~AccountScreensTest() {
    EndScene();
    DebugLog::setDestination("stderr");
    DebugLog::setLevel(LogLevel::Info);
}

void AccountScreensTest::Prepare() {
    ResetGameState();
    // The counter gives a second scene in the same test a new folder (run1, then run2), so it
    // finds no save data, credentials, log or server data of the first.
    const std::filesystem::path runFolder = folder_.path() / ("run" + std::to_string(++run_));
    std::filesystem::create_directories(runFolder);
    logFile_ = runFolder / "debug.log";
    DebugLog::setLevel(LogLevel::Debug);
    DebugLog::setDestination(logFile_.string());
    store = std::make_unique<KeyValueStore>(runFolder / "save.db");
    credentials = std::make_unique<CredentialStore>(runFolder / "credentials", CredentialStore::Backend::FileOnly);
    driver_ = std::make_unique<HeadlessDriver>();
}

// The driver goes first, while the stores and the server its scene works with still exist.
// `SaveStore` then gives up its raw pointers before `credentials` and `store`, which own the
// objects, are reset. Also works when `Start` was never called, as resetting an empty pointer does
// nothing.
void AccountScreensTest::EndScene() {
    driver_.reset();
    SaveStore::Use(nullptr, nullptr);
    ResetGameState();
    server.reset();
    credentials.reset();
    store.reset();
}

// Leaves the fixture ready for another `Start` with empty stores. The scene pointers, such as
// `login` or `keyboard`, refer to destroyed objects until that `Start` sets them again.
void AccountScreensTest::TearDownScene() {
    EndScene();
    Prepare();
}

void AccountScreensTest::Start(int handleType) { Start(StoredAccount{}, handleType); }

// The server must run before the settings are made, since its address holds the port it picked.
// The stores must be filled and handed to `SaveStore` before the scene loads, so that the screens
// start with the stored account.
void AccountScreensTest::Start(const StoredAccount& stored, int handleType) {
    server = std::make_unique<GameServer>(logFile_.parent_path());
    // An empty text is not written, so its key is missing as on a fresh device; the numbers are
    // written even when they are 0.
    if (!stored.userAccount.empty()) store->setString("userAccount", stored.userAccount);
    if (!stored.userID.empty()) store->setString("userID", stored.userID);
    if (!stored.userPasswrod.empty()) credentials->set("userPasswrod", stored.userPasswrod);
    store->setInt("userDataRemember", stored.userDataRemember);
    store->setInt("LoginType", stored.LoginType);
    if (!stored.visitorAcc.empty()) store->setString("visitorAcc", stored.visitorAcc);
    if (!stored.visitorPass.empty()) store->setString("visitorPass", stored.visitorPass);
    store->setInt("goldVisitor", stored.goldVisitor);
    store->flush();
    SaveStore::Use(store.get(), credentials.get());

    Engine& engine = driver().engine();
    SpriteLoader sprite = [&engine](const std::string& artPath) {
        return engine.loadSprite((std::filesystem::path(assets::kArtDirectory) / artPath).string());
    };
    const ServerSettings settings{server->baseUrl(), "100001", std::chrono::milliseconds(5000)};
    // The step is kept by the engine and run by a scene load, so it holds its own copies of
    // `sprite`, `settings` and `handleType`. Through `this` it fills the fixture's pointers.
    engine.registerScene("Game", SceneBuildStep([this, sprite, settings, handleType](Scene& built) {
        GameObject& root = *built.root();
        controller = BuildScreenController(root);
        account = BuildAccountData(root);
        client = BuildServerClient(root, settings);
        BuildAudioManager(root, {}, {});
        BuildHostBridge(root);
        controller->startMenu = menu = BuildMenuPanel(root, sprite);
        controller->selectLevel = BuildSelectPanel(root, sprite);
        controller->exitPanel = BuildExitPanel(root, sprite);
        login = BuildLoginPanel(root, sprite, "crateline.test");
        registration = BuildRegisterPanel(root, sprite);
        password = BuildChangePasswordPanel(root, sprite);
        // The three account panels and the menu share one session object, so they all work on the
        // same state.
        login->UseSession(screensSession);
        registration->UseSession(screensSession);
        password->UseSession(screensSession);
        menu->UseSession(screensSession);
        keyboard = BuildScreenKeyboard(root, sprite);
        controller->tipsPanel = BuildTipsPanel(root, sprite);
        BuildSystemTips(root, sprite);
        controller->hand = hand = BuildHand(root, sprite, handleType);
        // Comes last because it is given the controller, whose panels and hand have to be assigned
        // by then.
        ConnectScreens(*controller);
    }));
    engine.LoadScene("Game");
    driver().step(2);
}

Scene& AccountScreensTest::scene() { return driver().scene(); }

// Tests the condition before stepping, so one that already holds costs no frame. The limit is ten
// seconds of real time, and the short sleep leaves the server process time to answer.
bool AccountScreensTest::StepUntil(const std::function<bool()>& done) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        driver().step();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

bool AccountScreensTest::WaitForReply() {
    // Without this frame, a client that has not begun its request yet would look idle and pass for
    // one that has its reply.
    driver().step();
    return StepUntil([this] { return !client->IsBusy; });
}

// An empty name gives the panel itself. Otherwise the frame is searched before the panel:
// "textAcc" on "ViewLogin" is first looked up as "imgBackRect/textAcc". Null when neither has it.
GameObject* AccountScreensTest::Find(const std::string& screen, const std::string& name) {
    GameObject* panel = scene().FindAny(screen);
    if (!panel) return nullptr;
    if (name.empty()) return panel;
    // The objects of a dialog sit on its frame.
    if (GameObject* inDialog = panel->Find("imgBackRect/" + name)) return inDialog;
    return panel->Find(name);
}

// A path that names no object counts as not shown, the same as a hidden one.
bool AccountScreensTest::Shown(const std::string& path) {
    GameObject* object = scene().FindAny(path);
    return object && object->activeInHierarchy();
}

// A failed assertion leaves just this helper; the calling test goes on unless it checks for the
// failure.
void AccountScreensTest::Tap(const std::string& screen, const std::string& name) {
    GameObject* object = Find(screen, name);
    ASSERT_NE(object, nullptr) << screen << "/" << name;
    ASSERT_TRUE(object->activeInHierarchy()) << screen << "/" << name << " is hidden";
    // A path from the top that names this very object.
    std::string path = object->name();
    // Climbs to just below the scene's root, putting each parent in front: "textAcc" becomes
    // "imgBackRect/textAcc", then "ViewLogin/imgBackRect/textAcc".
    for (GameObject* up = object->parent(); up && up != scene().root(); up = up->parent()) path = up->name() + "/" + path;
    ASSERT_TRUE(driver().tapObject(path)) << "cannot tap " << path;
}

void AccountScreensTest::TypeInto(const std::string& screen, const std::string& name, const std::string& text) {
    Tap(screen, name);
    // Typed text goes to whichever field has the focus, so a tap that did not focus this one must
    // stop here.
    ASSERT_TRUE(Field(screen, name)->isFocused()) << screen << "/" << name;
    driver().type(text);
}

InputField* AccountScreensTest::Field(const std::string& screen, const std::string& name) {
    GameObject* object = Find(screen, name);
    return object ? object->GetComponent<InputField>() : nullptr;
}

// A missing field gives a text naming its path, so a comparison fails with a readable message
// instead of a crash. `LabelText` does the same.
std::string AccountScreensTest::FieldText(const std::string& screen, const std::string& name) {
    InputField* field = Field(screen, name);
    return field ? field->text() : "<no field " + screen + "/" + name + ">";
}

std::string AccountScreensTest::LabelText(const std::string& path) {
    GameObject* object = scene().FindAny(path);
    Label* label = object ? object->GetComponent<Label>() : nullptr;
    return label ? label->text : "<no label " + path + ">";
}

// Empty while the tips panel is hidden, so a message shown earlier is not taken for a current one.
std::string AccountScreensTest::MessageLine() {
    if (!Shown("ViewSystemTips") || !ViewSystemTips::instance) return "";
    return ViewSystemTips::instance->message;  // a long one is shown on two lines
}

// Keeps what follows the marker and drops whatever the logger put before it; lines without the
// marker are left out. Covers the current run, as each has its own log file.
std::vector<std::string> AccountScreensTest::DebugLines() const {
    const std::string prefix = "-------DEBUG---------:";
    std::vector<std::string> lines;
    std::ifstream in(logFile_);
    for (std::string line; std::getline(in, line);) {
        auto at = line.find(prefix);
        if (at != std::string::npos) lines.push_back(line.substr(at + prefix.size()));
    }
    return lines;
}

std::string AccountScreensTest::LogText() const {
    std::ifstream in(logFile_);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Needs the registration screen up. The code has to be requested first, because the server writes
// it to its outbox on that request. The end means that a reply came, not that the account was
// accepted; the caller checks that.
void AccountScreensTest::RegisterThroughScreen(const std::string& accountName, const std::string& pass) {
    ASSERT_TRUE(Shown("ViewRegister"));
    TypeInto("ViewRegister", "textAcc", accountName);
    Tap("ViewRegister", "buttonCode");
    ASSERT_TRUE(WaitForReply());
    std::optional<std::string> code = server->LatestCode(accountName, "register");
    ASSERT_TRUE(code) << server->output();
    TypeInto("ViewRegister", "textPass", pass);
    TypeInto("ViewRegister", "textPassCor", pass);
    TypeInto("ViewRegister", "textCode", *code);
    Tap("ViewRegister", "buttonRegister");
    ASSERT_TRUE(WaitForReply());
}

}  // namespace account_screens_test
