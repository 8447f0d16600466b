// crateline in a browser: the same game on the SDL front end, whose frames the browser drives
// (requestAnimationFrame through emscripten_set_main_loop). The page (web/index.html) mounts
// the browser's persistent storage at /save before main() and passes the arguments: the
// server is the page's own origin, and `--script FILE` plays a scripted run in the page, one
// line per browser frame, on the player's own save data.
//
// The save data is SQLite in /save, handed to the browser's storage after every commit, so a
// finished save outlives a reload or a closed tab. Passwords (the account's and the visitor
// account's generated one) never go into it: they live in memory here, and the page keeps them
// for the next visit encrypted with a key no script can read out (web/crateline-page.js), so
// a returning player finds the login screen filled as on the desktop.

#include <emscripten.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/AppPaths.h"
#include "app/CommandLine.h"
#include "app/GameScript.h"
#include "app/ProgramSetup.h"
#include "app/ScriptBackend.h"
#include "account/ScreenKeyboard.h"
#include "app/scene/GameScene.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/engine/ui/InputField.h"
#include "platform/engine/ui/Utf8.h"
#include "platform/sdl/SdlBackend.h"
#include "platform/store/CredentialStore.h"
#include "platform/store/KeyValueStore.h"
#include "player/LocalData.h"
#include "player/SaveStore.h"
#include "puzzle/Box.h"
#include "puzzle/GameController.h"
#include "puzzle/MapContainer.h"
#include "puzzle/ViewGame.h"
#include "puzzle/core/Grid.h"
#include "screens/ViewController.h"

extern char** environ;

namespace {

// Everything the running game needs; it lives as long as the page.
struct WebGame {
    std::unique_ptr<platform::SdlBackend> backend;
    std::unique_ptr<platform::KeyValueStore> store;
    std::unique_ptr<platform::CredentialStore> credentials;
    std::optional<ScriptBackend> scriptBackend;
    std::unique_ptr<platform::Engine> engine;
    std::unique_ptr<GameScript> script;
};

WebGame* game = nullptr;

constexpr double kOneDisplayFrame = 1.0 / 60;  // a shorter rest is left to the browser's next frame

AppPaths browserPaths() {
    AppPaths paths;
    paths.configDir = "/save";
    paths.dataDir = "/save";
    paths.settingsFile = "/save/settings.conf";
    paths.saveFile = "/save/save.db";
    paths.credentialsDir = "/save/credentials";
    paths.assetDir = "/assets";
    paths.soundDir = "/sounds";
    return paths;
}

// The page's JavaScript reports progress and results to whoever drives the page.
void tellPage(const char* what, const std::string& detail) {
    EM_ASM({ if (Module.onGameEvent) Module.onGameEvent(UTF8ToString($0), UTF8ToString($1)); }, what,
           detail.c_str());
}

void persistSaveFolder() {
    EM_ASM({
        FS.syncfs(false, function(error) {
            if (error) console.error("crateline: the save could not be stored in the browser: " + error);
            if (Module.onGameEvent) Module.onGameEvent("saved", error ? String(error) : "");
        });
    });
}

// Keys of the save data that hold a password: in memory only, kept by the page like the
// credentials.
const std::set<std::string, std::less<>> kPasswordKeys = {"visitorPass"};

// The passwords as the page keeps them: {"credentials": {name: value}, "save": {key: value}}.
std::string secretsNow() {
    nlohmann::json secrets = {{"credentials", nlohmann::json::object()}, {"save", nlohmann::json::object()}};
    for (const auto& [name, value] : game->credentials->memoryValues()) secrets["credentials"][name] = value;
    for (const std::string& key : kPasswordKeys)
        if (std::string value = game->store->getString(key, ""); !value.empty()) secrets["save"][key] = value;
    return secrets.dump();
}

// What the page found in its storage before the game started.
void restoreSecrets() {
    const int length = EM_ASM_INT({ return lengthBytesUTF8(crateline.secrets || "{}") + 1; });
    std::string text(static_cast<std::size_t>(std::max(length, 1)), '\0');
    EM_ASM({ stringToUTF8(crateline.secrets || "{}", $0, $1); }, text.data(), length);
    text.resize(std::strlen(text.c_str()));
    EM_ASM({ crateline.secrets = "{}"; });  // read once: not left in the page in clear
    const nlohmann::json secrets = nlohmann::json::parse(text, nullptr, false);
    if (!secrets.is_object()) return;
    auto each = [&secrets](const char* part, auto keep) {
        const auto found = secrets.find(part);
        if (found == secrets.end() || !found->is_object()) return;
        for (const auto& [name, value] : found->items())
            if (value.is_string()) keep(name, value.template get<std::string>());
    };
    each("credentials", [](const std::string& name, const std::string& value) { game->credentials->set(name, value); });
    each("save", [](const std::string& key, const std::string& value) {
        if (kPasswordKeys.count(key)) game->store->setString(key, value);
    });
}

// Hands the passwords to the page whenever they change.
void keepSecrets() {
    static std::string kept = secretsNow();
    std::string now = secretsNow();
    if (now == kept) return;
    kept = std::move(now);
    EM_ASM({ crateline_secrets.save(UTF8ToString($0)); }, kept.c_str());
}

// One frame of the game, from the browser's frame loop or from the end of a rest.
void gameFrame(bool afterRest) {
    static bool firstFrameTold = false;
    game->engine->runFrame();
    keepSecrets();
    if (!firstFrameTold) {
        firstFrameTold = true;
        tellPage("first-frame", "");
    }
    if (game->engine->quitRequested()) {
        // A page cannot close itself: leaving the game goes back to its logo, a fresh start of
        // the page once the save is in the browser's storage.
        emscripten_cancel_main_loop();
        tellPage("quit", "");
        EM_ASM({ FS.syncfs(false, function() { location.reload(); }); });
        return;
    }
    // A still, pulsing or slowly animated screen asks the browser for no frame: the page pauses
    // the loop until the rest is over (the frame then drawn at once, from the page's timer), an
    // input event comes or a server reply arrives. What moves faster gets the browser's frames.
    const std::optional<double> rest = game->engine->restBeforeNextFrame();
    if (rest && *rest > kOneDisplayFrame) EM_ASM({ crateline.rest($0); }, *rest * 1000.0);
    else if (afterRest) EM_ASM({ crateline.wake(); });
}

void runFrame() { gameFrame(false); }

// One line of the scripted run per browser frame: in between, the browser shows the frame and
// delivers the server's replies.
void runScriptLine() {
    std::string error;
    switch (game->script->runNextLine(error)) {
        case GameScript::LineOutcome::Ran:
            return;
        case GameScript::LineOutcome::Finished:
            std::printf("crateline: the script passed\n");
            tellPage("script-passed", "");
            break;
        case GameScript::LineOutcome::Failed:
            std::fprintf(stderr, "crateline: the script failed: %s\n", error.c_str());
            tellPage("script-failed", error);
            break;
    }
    emscripten_cancel_main_loop();  // the page keeps the last frame
}

int runScript(const std::string& file) {
    std::string text, error;
    if (!readScript(file, text, error)) {
        tellPage("script-failed", error);
        return 1;
    }
    platform::Engine& engine = *game->engine;
    engine.setFixedDeltaTime(static_cast<float>(game->scriptBackend->frameSeconds()));
    game->script = std::make_unique<GameScript>(engine, *game->scriptBackend);
    game->script->step();
    game->script->begin(text);
    emscripten_set_main_loop(runScriptLine, 0, false);
    return 0;
}

// Canvas element pixels from the top-left corner, as "x y", of a point of the canvas.
std::string windowPointOf(platform::Vec2 canvas) {
    const platform::Vec2 pixel = game->engine->canvasFit().toWindow(canvas);
    const platform::Vec2 window = game->backend->windowPixels();
    return std::to_string(pixel.x) + " " + std::to_string(window.y - pixel.y);
}

// The puzzle screen while it is shown, or null.
const ViewGame* shownPuzzle() {
    const ViewController* controller = ViewController::GetInstance();
    const ViewGame* screen = controller ? controller->game : nullptr;
    return screen && screen->gameObject().activeInHierarchy() ? screen : nullptr;
}

std::string jsonText(const std::string& text) {
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') quoted += '\\';
        if (static_cast<unsigned char>(c) >= 0x20) quoted += c;
    }
    return quoted + "\"";
}

std::string jsonCell(int line, int row) { return "[" + std::to_string(line) + "," + std::to_string(row) + "]"; }

// The board as the player sees it: steps, cells of the player and the boxes, the boxes drawn
// marked (chosen for a push or part of a dead end), and whether a walk is under way.
std::string boardJson(const ViewGame& screen) {
    const assist::Level position = screen.CurrentPosition();
    std::string boxes, marked;
    for (puzzle::Cell cell : position.boxes) {
        const int line = puzzle::lineOf(cell), row = puzzle::rowOf(cell);
        boxes += (boxes.empty() ? "" : ",") + jsonCell(line, row);
        const Box* box = screen.pieces.boxes[static_cast<std::size_t>(line)][static_cast<std::size_t>(row)].get();
        const platform::Color look = box && box->image ? box->image->color : platform::Color{};
        if (look.r != 1 || look.g != 1 || look.b != 1) marked += (marked.empty() ? "" : ",") + jsonCell(line, row);
    }
    return "{\"level\":" + std::to_string(GameController::GetInstance().currentLevel + 1) +
           ",\"steps\":" + std::to_string(screen.curStep()) +
           ",\"player\":" + jsonCell(puzzle::lineOf(position.player), puzzle::rowOf(position.player)) +
           ",\"boxes\":[" + boxes + "],\"marked\":[" + marked + "],\"walking\":" +
           (screen.Walking() ? "true" : "false") + "}";
}

// The field with the keyboard focus, and the screen keyboard while it is open: which field,
// its content (a password's length only), and the key under the keyboard's focus.
std::string typingJson() {
    std::string json;
    const platform::InputField* field = game->engine->eventSystem().focusedField();
    if (field) {
        const platform::TextInputTarget target = field->textInputTarget();
        json += ",\"field\":{\"name\":" + jsonText(field->gameObject().name()) + ",\"kind\":\"" +
                platform::TextInputTarget::kindName(target.kind) +
                "\",\"length\":" + std::to_string(platform::utf8::length(field->text()));
        if (target.kind != platform::TextInputTarget::Kind::Password) json += ",\"text\":" + jsonText(field->text());
        json += "}";
    }
    const ScreenKeyboard* keyboard = ScreenKeyboard::instance;
    if (keyboard && keyboard->isOpen()) {
        const ScreenKeyboard::KeyCap* key = keyboard->focusedKey();
        json += ",\"keyboard\":{\"focus\":" + jsonText(key && key->button ? key->button->gameObject().name() : "") +
                ",\"upper\":" + (keyboard->upperCase() ? "true" : "false") + "}";
    }
    return json;
}

}  // namespace

// For the page: the text field drawn at the canvas element pixel (x, y) from the top-left
// corner, as {"kind","autofill","maxLength","text"}; empty when no field that takes taps is
// there. The page's touch handler asks it, so that the device's keyboard opens within the tap.
// The page's timer: a rest is over.
extern "C" EMSCRIPTEN_KEEPALIVE void crateline_frame_after_rest() {
    if (game && game->engine && !game->script) gameFrame(true);
}

extern "C" EMSCRIPTEN_KEEPALIVE const char* crateline_field_at(float x, float y) {
    static std::string answer;
    answer.clear();
    if (!game || !game->engine) return answer.c_str();
    const platform::Vec2 window = game->backend->windowPixels();
    platform::Engine& engine = *game->engine;
    platform::GameObject* hit = engine.eventSystem().Raycast(engine.canvasFit().toCanvas({x, window.y - y}));
    platform::InputField* field = nullptr;
    for (platform::GameObject* o = hit; o && !field; o = o->parent()) field = o->GetComponent<platform::InputField>();
    if (!field || !field->isActiveAndEnabled() || !field->interactable) return answer.c_str();
    const platform::TextInputTarget target = field->textInputTarget();
    answer = std::string("{\"kind\":\"") + platform::TextInputTarget::kindName(target.kind) +
             "\",\"autofill\":" + jsonText(target.autofill) + ",\"maxLength\":" + std::to_string(target.maxLength) +
             ",\"text\":" + jsonText(target.text) + "}";
    return answer.c_str();
}

// For the page and its tests: where the active object `name` is drawn, as "x y" in canvas
// element pixels from the top-left corner; empty when no active object has that name.
extern "C" EMSCRIPTEN_KEEPALIVE const char* crateline_locate(const char* name) {
    static std::string answer;
    answer.clear();
    if (!game || !game->engine) return answer.c_str();
    platform::GameObject* target = game->engine->scene().Find(name);
    if (!target) return answer.c_str();
    const platform::Vec3 centre = target->worldPosition();
    answer = windowPointOf({centre.x, centre.y});
    return answer.c_str();
}

// Where the centre of the board cell at line, row is drawn now, as crateline_locate answers;
// empty without the puzzle screen.
extern "C" EMSCRIPTEN_KEEPALIVE const char* crateline_locate_cell(int line, int row) {
    static std::string answer;
    answer.clear();
    const ViewGame* screen = game && game->engine ? shownPuzzle() : nullptr;
    if (!screen || line < 0 || line >= MapContainer::LINE_TOTAL || row < 0 || row >= MapContainer::ROW_TOTAL)
        return answer.c_str();
    answer = windowPointOf(screen->CellCanvasPoint(line, row));
    return answer.c_str();
}

// The screen step, the gold balance and the messages shown as JSON, with the board while the
// puzzle screen is shown, the focused field and the open screen keyboard, e.g.
// {"scene":"Game","step":"Win","gold":200,"messages":[]}.
extern "C" EMSCRIPTEN_KEEPALIVE const char* crateline_state() {
    static std::string answer;
    std::string scene = game && game->engine ? game->engine->scene().name() : "";
    std::string step = ViewController::GetInstance()
                           ? GameScript::stepName(static_cast<int>(ViewController::GetInstance()->currentUIStep))
                           : "";
    std::string messages;
    for (const std::string& message : GameScript::shownMessages())
        messages += (messages.empty() ? "" : ",") + jsonText(message);
    answer = "{\"scene\":\"" + scene + "\",\"step\":\"" + step +
             "\",\"gold\":" + std::to_string(LocalData::GetInstance().Gold) + ",\"messages\":[" + messages + "]";
    if (const ViewGame* screen = shownPuzzle()) answer += ",\"board\":" + boardJson(*screen);
    if (game && game->engine) answer += typingJson();
    answer += "}";
    return answer.c_str();
}

int main(int argc, char** argv) {
    std::vector<std::string> arguments(argv + 1, argv + argc);
    CommandLine flags;
    std::string error;
    if (!CommandLine::parse(arguments, flags, error)) {
        std::fprintf(stderr, "crateline: %s\n", error.c_str());
        tellPage("failed", error);
        return 2;
    }
    const AppPaths paths = browserPaths();
    std::vector<std::string> unknown;
    platform::Settings settings = loadProgramSettings(paths, flags.settingArguments, environ, unknown);
    if (!unknown.empty()) {
        tellPage("failed", "unknown option " + unknown.front());
        return 2;
    }

    game = new WebGame();
    platform::SdlBackendOptions options;
    options.windowWidth = settings.windowWidth();
    options.windowHeight = settings.windowHeight();
    options.renderer = settings.text("renderer", "");
    game->backend = platform::SdlBackend::open(options, error);
    if (!game->backend) {
        std::fprintf(stderr, "crateline: %s\n", error.c_str());
        tellPage("failed", error);
        return 1;
    }
    game->store = std::make_unique<platform::KeyValueStore>(paths.saveFile);
    game->store->onCommitted(persistSaveFolder);
    game->store->keepInMemoryOnly(kPasswordKeys);
    game->credentials =
        std::make_unique<platform::CredentialStore>(paths.credentialsDir, platform::CredentialStore::Backend::MemoryOnly);
    restoreSecrets();
    SaveStore::Use(game->store.get(), game->credentials.get());

    const bool scripted = !flags.script.empty();
    if (scripted) game->scriptBackend.emplace(*game->backend);
    game->engine = std::make_unique<platform::Engine>(
        scripted ? static_cast<platform::Backend&>(*game->scriptBackend) : *game->backend);
    GameScene::Register(*game->engine, gameSceneOptions(paths, settings));
    game->engine->LoadScene(GameScene::kLogoName);
    tellPage("started", "");

    if (scripted) return runScript(flags.script);
    emscripten_set_main_loop(runFrame, 0, false);
    return 0;
}
