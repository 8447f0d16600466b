// crateline: the program. Reads its flags and settings, opens the SDL window (or the
// headless backend) and runs the engine until the player quits or --frames are done.

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/AppPaths.h"
#include "app/CommandLine.h"
#include "app/DemoScene.h"
#include "platform/config/Settings.h"
#include "platform/engine/Engine.h"
#include "platform/headless/HeadlessBackend.h"
#include "platform/log/DebugLog.h"
#include "platform/sdl/SdlBackend.h"

extern char** environ;

namespace {

constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

int usageError(const std::string& message) {
    std::fprintf(stderr, "crateline: %s\nRun 'crateline --help' for the flags.\n", message.c_str());
    return kExitUsage;
}

int failure(const std::string& message) {
    std::fprintf(stderr, "crateline: %s\n", message.c_str());
    return kExitFailure;
}

std::unique_ptr<platform::Backend> openBackend(const CommandLine& flags, const platform::Settings& settings,
                                               std::string& error) {
    if (flags.headless) return std::make_unique<platform::HeadlessBackend>();
    platform::SdlBackendOptions options;
    options.windowWidth = settings.windowWidth();
    options.windowHeight = settings.windowHeight();
    options.fullscreen = settings.fullscreen();
    options.renderer = settings.text("renderer", "");
    options.vsync = settings.flag("vsync", true);
    return platform::SdlBackend::open(options, error);
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> arguments(argv + 1, argv + argc);
    CommandLine flags;
    std::string error;
    if (!CommandLine::parse(arguments, flags, error)) return usageError(error);
    if (flags.help) {
        std::fputs(CommandLine::usage().c_str(), stdout);
        return 0;
    }

    AppPaths paths = AppPaths::forThisProcess(flags.dataDir);
    if (!paths.createFolders(error)) return failure(error);

    std::vector<std::string> unknown;
    platform::Settings settings = platform::Settings::load(paths.settingsFile, environ, flags.settingArguments, &unknown);
    if (!unknown.empty()) return usageError("unknown option " + unknown.front());
    if (flags.fullscreen) settings.set("window_fullscreen", "1", "command line");
    if (flags.windowWidth > 0) {
        settings.set("window_width", std::to_string(flags.windowWidth), "command line");
        settings.set("window_height", std::to_string(flags.windowHeight), "command line");
    }
    if (flags.software) settings.set("renderer", "software", "command line");

    if (paths.assetDir.empty())
        return failure("cannot find the game's assets next to " + AppPaths::executablePath().string() +
                       " (set CRATELINE_ASSET_DIR to the assets folder)");

    std::unique_ptr<platform::Backend> backend = openBackend(flags, settings, error);
    if (!backend) return failure(error);

    platform::Engine engine(*backend);
    engine.registerScene(DemoScene::kName, DemoScene::recipe(paths.assetDir / "demo"));
    engine.LoadScene(DemoScene::kName);

    if (flags.frames > 0) {
        for (long frame = 0; frame < flags.frames && !engine.quitRequested(); ++frame) {
            if (frame > 0) engine.waitForNextFrame();
            engine.runFrame();
        }
        if (!flags.screenshot.empty() && !backend->saveScreenshot(flags.screenshot))
            return failure("cannot write the screenshot " + flags.screenshot);
    } else {
        engine.run();
    }
    return 0;
}
