// CPU use of the program's window over a number of seconds: "still" (nothing moves) or
// "tween" (the demo scene with its one endless pulsing star). Prints the share of one core
// the process used, from its utime + stime in /proc/self/stat.
//
//   crateline_bench_idle still|tween [seconds] [renderer]

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "app/AppPaths.h"
#include "tests/support/demo/DemoScene.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/sdl/SdlBackend.h"

using namespace platform;

namespace {

// utime + stime of this process, in clock ticks.
long cpuTicks() {
    std::ifstream stat("/proc/self/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    size_t close = text.rfind(')');  // the command name may hold spaces
    if (close == std::string::npos) return 0;
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    long utime = 0, stime = 0;
    for (int index = 3; fields >> field; ++index) {  // field 3 is the state
        if (index == 14) utime = std::stol(field);
        if (index == 15) {
            stime = std::stol(field);
            break;
        }
    }
    return utime + stime;
}

}  // namespace

int main(int argc, char** argv) {
    std::string mode = argc > 1 ? argv[1] : "still";
    double seconds = argc > 2 ? std::atof(argv[2]) : 10.0;
    if ((mode != "still" && mode != "tween") || seconds <= 0) {
        std::fprintf(stderr, "usage: %s still|tween [seconds] [renderer]\n", argv[0]);
        return 2;
    }
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    SdlBackendOptions options;
    if (argc > 3) options.renderer = argv[3];
    std::string error;
    auto backend = SdlBackend::open(options, error);
    if (!backend) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    Engine engine(*backend);
    engine.registerScene(DemoScene::kName, DemoScene::recipe(std::string(CRATELINE_DEMO_ASSETS)));
    engine.LoadScene(DemoScene::kName);
    if (mode == "still") {
        if (GameObject* star = engine.scene().FindAny("star")) star->KillTweens();
    }
    for (int i = 0; i < 30; ++i) {  // settle: first frames fill caches
        engine.runFrame();
        engine.waitForNextFrame();
    }

    long ticksBefore = cpuTicks();
    long framesBefore = backend->framesDrawn();
    long long loopsBefore = engine.frameCount();
    double start = backend->realTimeSeconds();
    engine.addFrameHook([&] {
        if (backend->realTimeSeconds() - start >= seconds) engine.Quit();
    });
    engine.run();
    double wall = backend->realTimeSeconds() - start;
    double cpu = static_cast<double>(cpuTicks() - ticksBefore) / static_cast<double>(sysconf(_SC_CLK_TCK));
    std::printf("%s renderer=%s seconds=%.2f cpu=%.3fs core=%.2f%% frames_run=%lld frames_drawn=%ld\n", mode.c_str(),
                backend->rendererName().c_str(), wall, cpu, 100.0 * cpu / wall, engine.frameCount() - loopsBefore,
                backend->framesDrawn() - framesBefore);
    return 0;
}
