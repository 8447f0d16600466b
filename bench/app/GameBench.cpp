// The game on the SDL front end (offscreen, software renderer by default), in one process:
//
//   crateline_bench_game frame [renderer]    Google Benchmark of one frame of the level with
//                                            the most pieces while the player walks (and
//                                            while the solver works on a hint), in a
//                                            1280 x 720 window (/0) and upright, 720 x 1280 (/1)
//   crateline_bench_game idle [seconds] [handle_type]   CPU share of one core on the main
//                                            menu (with the remote-control hand pulsing, or 0: off),
//                                            in a real window when DISPLAY names an X server;
//   crateline_bench_game menu [frames] [handle_type]    that many menu frames at a fixed 1/60 s,
//                                            for instruction counts under callgrind;
//                                            CRATELINE_BENCH_SILENT=1 leaves the music out
//
// Both print the peak resident memory of the process at the end.

#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/ScriptBackend.h"
#include "app/scene/GameScene.h"
#include "assets/AssetPaths.h"
#include "platform/engine/Engine.h"
#include "platform/sdl/SdlBackend.h"
#include "platform/store/CredentialStore.h"
#include "platform/store/KeyValueStore.h"
#include "player/SaveStore.h"
#include "puzzle/GameController.h"
#include "puzzle/MapContainer.h"
#include "puzzle/core/TileType.h"
#include "puzzle/ViewGame.h"
#include "screens/ViewController.h"

using namespace platform;

namespace {

struct Game {
    std::string folder;
    std::unique_ptr<KeyValueStore> store;
    std::unique_ptr<CredentialStore> credentials;
    std::unique_ptr<SdlBackend> backend;
    std::unique_ptr<ScriptBackend> scripted;  // input from the benchmark; null: the window's own
    std::unique_ptr<Engine> engine;

    Game(const std::string& renderer, bool scriptedInput, int handleType = 1, bool realWindow = false,
         Vec2 window = {1280, 720}) {
        char pattern[] = "/tmp/crateline-bench-XXXXXX";
        folder = mkdtemp(pattern);
        store = std::make_unique<KeyValueStore>(folder + "/save.db");
        credentials = std::make_unique<CredentialStore>(folder + "/credentials", CredentialStore::Backend::FileOnly);
        SaveStore::Use(store.get(), credentials.get());
        // The idle figures come from a real window and the machine's own sound where there is an
        // X server (the process then waits and plays as the game does); the rest runs offscreen.
        if (!realWindow || !std::getenv("DISPLAY")) {
            setenv("SDL_VIDEODRIVER", "offscreen", 0);
            setenv("SDL_AUDIODRIVER", "dummy", 0);
        }
        SdlBackendOptions options;
        options.renderer = renderer;
        options.vsync = false;
        options.windowWidth = static_cast<int>(window.x);
        options.windowHeight = static_cast<int>(window.y);
        std::string error;
        backend = SdlBackend::open(options, error);
        if (!backend) {
            std::fprintf(stderr, "%s\n", error.c_str());
            std::exit(1);
        }
        if (scriptedInput) {
            scripted = std::make_unique<ScriptBackend>(*backend);
            engine = std::make_unique<Engine>(*scripted);
            engine->setFixedDeltaTime(1.0f / 60);
        } else {
            engine = std::make_unique<Engine>(*backend);
        }
        GameSceneOptions scene;
        scene.artDir = assets::kArtDirectory;
        if (!std::getenv("CRATELINE_BENCH_SILENT"))
            for (const char* f : assets::kMusicFiles) scene.musicFiles.push_back(std::string(assets::kSoundDirectory) + "/" + f);
        for (const char* f : assets::kEffectFiles) scene.effectFiles.push_back(std::string(assets::kSoundDirectory) + "/" + f);
        scene.server = {"http://127.0.0.1:9", "100001", std::chrono::milliseconds(1000)};
        scene.handleType = handleType;
        GameScene::Register(*engine, scene);
        engine->LoadScene(GameScene::kGameName);
        for (int i = 0; i < 5; ++i) engine->runFrame();
    }
    ~Game() {
        engine.reset();
        scripted.reset();
        backend.reset();
        SaveStore::Use(nullptr, nullptr);
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    void key(int code, bool down) {
        InputEvent event;
        event.type = down ? InputEvent::Type::KeyDown : InputEvent::Type::KeyUp;
        event.key = code;
        scripted->queue(event);
    }
};

// The catalogue level with the most cells drawn (floor, walls, targets, boxes, player).
int busiestLevel(int& pieces) {
    int best = 0;
    pieces = 0;
    for (int level = 0; level < MapContainer::LEVEL_TOTAL; ++level) {
        GameController::GetInstance().currentLevel = level;
        MapContainer::InitData();
        int count = 0;
        for (const auto& line : MapContainer::snapshoot)
            for (std::int32_t cell : line) count += cell != static_cast<std::int32_t>(TileType::AIR);
        if (count > pieces) {
            pieces = count;
            best = level;
        }
    }
    return best;
}

long peakKilobytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

std::string gRenderer = "software";

// The window of a frame benchmark: 1280 x 720, or 720 x 1280 for the upright layout.
Vec2 frameWindow(const benchmark::State& state) { return state.range(0) ? Vec2{720, 1280} : Vec2{1280, 720}; }

// Frames of the busiest level while the player walks; with `solving`, the game's hint search
// works beside the frames on a hint from the position in play all the while (asked again,
// with nothing remembered, each time it has answered), so that the frames show what a search
// costs them.
void frameOfTheBusiestLevel(benchmark::State& state, bool solving) {
    Game game(gRenderer, true, 1, false, frameWindow(state));
    int pieces = 0;
    const int level = busiestLevel(pieces);
    ViewController* controller = ViewController::GetInstance();
    GameController::GetInstance().currentLevel = level;
    controller->ShowOrHideUI(UIStep::Menu, false);
    controller->ShowOrHideUI(UIStep::Game, true);
    for (int i = 0; i < 10; ++i) game.engine->runFrame();
    ViewGame* view = controller->game;
    int frame = 0;
    int answers = 0;
    for (auto _ : state) {
        if (solving && !view->hintSearch->running()) {
            view->session.advisor().forgetKnownSolution();
            if (auto question = view->session.advisor().askHintElsewhere(view->CurrentPosition()))
                view->hintSearch->start(*question);  // with the game's time limit
        }
        if (solving && view->hintSearch->take()) ++answers;
        // Every other frame the player tries a step, alternating left and right, so that the
        // board changes and is drawn again.
        const int arrow = (frame / 2) % 2 ? Key::LeftArrow : Key::RightArrow;
        game.key(arrow, frame % 2 == 0);
        game.scripted->advanceClock();
        game.engine->runFrame();
        ++frame;
    }
    state.counters["level"] = level + 1;
    state.counters["pieces"] = pieces;
    state.counters["steps"] = view->curStep();
    state.counters["drawn"] = static_cast<double>(game.backend->framesDrawn());
    state.counters["drawn_share"] = static_cast<double>(game.backend->framesDrawn()) / std::max(frame, 1);
    state.counters["peak_MB"] = static_cast<double>(peakKilobytes()) / 1024.0;
    if (solving) state.counters["hints_answered"] = answers;
}

void BM_FrameOfTheBusiestLevel(benchmark::State& state) { frameOfTheBusiestLevel(state, false); }

void BM_FrameOfTheBusiestLevelWhileSolving(benchmark::State& state) { frameOfTheBusiestLevel(state, true); }

long cpuTicks() {
    std::ifstream stat("/proc/self/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    size_t close = text.rfind(')');
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    long utime = 0, stime = 0;
    for (int index = 3; fields >> field; ++index) {
        if (index == 14) utime = std::stol(field);
        if (index == 15) {
            stime = std::stol(field);
            break;
        }
    }
    return utime + stime;
}

// Presses and releases a key through SDL's own event queue, as a keyboard would.
void pressThroughSdl(SDL_Keycode key) {
    for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
        SDL_Event event{};
        event.type = type;
        event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        event.key.keysym.sym = key;
        SDL_PushEvent(&event);
    }
}

void settle(Game& game, int frames) {
    for (int i = 0; i < frames; ++i) {
        game.engine->runFrame();
        game.engine->waitForNextFrame();
    }
}

int idle(double seconds, int handleType) {
    Game game("", false, handleType, true);
    settle(game, 30);
    // A fresh save opens the registration screen over the login screen over the menu: enter as
    // a visitor the way a remote does (back to the login, up to "Play as visitor", confirm, and
    // confirm the visitor panel), so that the plain menu is measured.
    for (SDL_Keycode key : {SDLK_ESCAPE, SDLK_UP, SDLK_RETURN, SDLK_RETURN}) {
        pressThroughSdl(key);
        settle(game, 10);
    }
    settle(game, 60);  // the hand's tween runs, caches fill
    if (game.engine->scene().Find("ViewLogin") || game.engine->scene().Find("ViewRegister")) {
        std::fprintf(stderr, "the account screens did not close: the menu is not measured\n");
        return 1;
    }
    const long before = cpuTicks();
    const double start = game.backend->realTimeSeconds();
    const long long frames = game.engine->frameCount();
    game.engine->addFrameHook([&] {
        if (game.backend->realTimeSeconds() - start >= seconds) game.engine->Quit();
    });
    game.engine->run();
    const double wall = game.backend->realTimeSeconds() - start;
    const double cpu = static_cast<double>(cpuTicks() - before) / static_cast<double>(sysconf(_SC_CLK_TCK));
    std::printf("menu idle (handle_type %d): video=%s renderer=%s seconds=%.2f cpu=%.3fs core=%.2f%% frames=%lld drawn=%ld peak=%.1f MB\n",
                handleType, SDL_GetCurrentVideoDriver(), game.backend->rendererName().c_str(), wall, cpu, 100.0 * cpu / wall, game.engine->frameCount() - frames,
                game.backend->framesDrawn(), static_cast<double>(peakKilobytes()) / 1024.0);
    return 0;
}

// Frames of the main menu at a fixed 1/60 s, without waiting: a steady amount of work per frame
// for instruction counts (valgrind --tool=callgrind --toggle-collect=menuFrames).
__attribute__((noinline)) void menuFrames(Game& game, int frames) {
    for (int i = 0; i < frames; ++i) {
        game.scripted->advanceClock();
        game.engine->runFrame();
    }
}

int menu(int frames, int handleType) {
    Game game("", true, handleType);
    for (int i = 0; i < 60; ++i) {  // settle: the hand's tween runs, caches fill
        game.scripted->advanceClock();
        game.engine->runFrame();
    }
    const long drawnBefore = game.backend->framesDrawn();
    menuFrames(game, frames);
    std::printf("menu frames (handle_type %d): renderer=%s frames=%d drawn=%ld partial=%ld peak=%.1f MB\n", handleType,
                game.backend->rendererName().c_str(), frames, game.backend->framesDrawn() - drawnBefore,
                game.backend->partialFrames(), static_cast<double>(peakKilobytes()) / 1024.0);
    return 0;
}

}  // namespace

// Argument 0: a landscape window; 1: upright (portrait layout).
BENCHMARK(BM_FrameOfTheBusiestLevel)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_FrameOfTheBusiestLevelWhileSolving)->Arg(0)->Unit(benchmark::kMillisecond)->MinTime(2.0);

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "idle") == 0) return idle(argc > 2 ? std::atof(argv[2]) : 10.0, argc > 3 ? std::atoi(argv[3]) : 1);
    if (argc > 1 && std::strcmp(argv[1], "menu") == 0) return menu(argc > 2 ? std::atoi(argv[2]) : 300, argc > 3 ? std::atoi(argv[3]) : 1);
    // "frame [renderer]" comes off the front; Google Benchmark's own flags stay.
    std::vector<char*> arguments(argv, argv + argc);
    if (arguments.size() > 1 && std::strcmp(arguments[1], "frame") == 0) {
        arguments.erase(arguments.begin() + 1);
        if (arguments.size() > 1 && arguments[1][0] != '-') {
            gRenderer = arguments[1];
            arguments.erase(arguments.begin() + 1);
        }
    }
    int count = static_cast<int>(arguments.size());
    arguments.push_back(nullptr);
    benchmark::Initialize(&count, arguments.data());
    if (benchmark::ReportUnrecognizedArguments(count, arguments.data())) return 2;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
