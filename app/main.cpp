// crateline: the program. Reads its flags and settings, opens the SDL window (or the
// headless backend) and runs the game (the logo scene, then the game scene) until the player
// quits, --frames are done or a --script has run.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/AppPaths.h"
#include "app/CommandLine.h"
#include "app/GameScript.h"
#include "app/ProgramSetup.h"
#include "app/ScriptBackend.h"
#include "app/scene/GameScene.h"
#include "crateline/Version.h"
#include "platform/config/Settings.h"
#include "platform/engine/Engine.h"
#include "platform/headless/HeadlessBackend.h"
#include "platform/log/DebugLog.h"
#include "platform/sdl/SdlBackend.h"
#include "platform/store/CredentialStore.h"
#include "platform/store/KeyValueStore.h"
#include "player/SaveStore.h"

extern char** environ;

namespace {

constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;
constexpr int kExitScriptFailed = 3;

int usageError(const std::string& message) {
    std::fprintf(stderr, "crateline: %s\nRun 'crateline --help' for the flags.\n", message.c_str());
    return kExitUsage;
}

int failure(const std::string& message) {
    std::fprintf(stderr, "crateline: %s\n", message.c_str());
    return kExitFailure;
}

std::unique_ptr<platform::Backend> openBackend(const CommandLine& flags, const platform::Settings& settings,
                                               const AppPaths& paths, std::string& error) {
    if (flags.headless) return std::make_unique<platform::HeadlessBackend>();
    platform::SdlBackendOptions options;
    options.windowWidth = settings.windowWidth();
    options.windowHeight = settings.windowHeight();
    options.fullscreen = settings.fullscreen();
    options.renderer = settings.text("renderer", "");
    options.vsync = settings.flag("vsync", true);
    if (settings.flag("sprite_cache", true)) options.spriteCacheDir = paths.spriteCacheDir.string();
    options.iconFile = paths.iconFile.string();
    return platform::SdlBackend::open(options, error);
}

// A fresh folder for a scripted run without --data-dir, removed when the run ends, so that a
// script never reads or changes the player's own save.
struct ScratchFolder {
    std::filesystem::path path;
    ScratchFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "crateline-script-XXXXXX").string();
        if (mkdtemp(pattern.data())) path = pattern;
    }
    ~ScratchFolder() {
        std::error_code ignored;
        if (!path.empty()) std::filesystem::remove_all(path, ignored);
    }
};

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
    if (flags.version) {
        std::printf("crateline %s\n", crateline::kVersion);
        return 0;
    }

    const bool scripted = !flags.script.empty();
    std::string scriptText;
    if (scripted && !readScript(flags.script, scriptText, error)) return failure(error);
    std::optional<ScratchFolder> scratch;
    if (scripted && !flags.dataDir) {
        scratch.emplace();
        if (scratch->path.empty()) return failure("cannot make a folder for the scripted run's save data");
        flags.dataDir = scratch->path;
    }

    AppPaths paths = AppPaths::forThisProcess(flags.dataDir);
    if (!paths.createFolders(error)) return failure(error);

    std::vector<std::string> unknown;
    platform::Settings settings = loadProgramSettings(paths, flags.settingArguments, environ, unknown);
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

    std::unique_ptr<platform::Backend> backend = openBackend(flags, settings, paths, error);
    if (!backend) return failure(error);

    // The save data and the account's password; both outlive the engine and its scenes.
    platform::KeyValueStore store(paths.saveFile);
    platform::CredentialStore credentials(paths.credentialsDir, scripted ? platform::CredentialStore::Backend::FileOnly
                                                                         : platform::CredentialStore::Backend::Automatic);
    SaveStore::Use(&store, &credentials);

    std::optional<ScriptBackend> scriptBackend;
    if (scripted) scriptBackend.emplace(*backend);
    platform::Engine engine(scripted ? static_cast<platform::Backend&>(*scriptBackend) : *backend);
    GameScene::Register(engine, gameSceneOptions(paths, settings));
    engine.LoadScene(GameScene::kLogoName);

    if (scripted) {
        engine.setFixedDeltaTime(static_cast<float>(scriptBackend->frameSeconds()));
        GameScript script(engine, *scriptBackend);
        script.step();
        if (!script.run(scriptText, error)) {
            std::fprintf(stderr, "crateline: %s %s\n", flags.script.c_str(), error.c_str());
            return kExitScriptFailed;
        }
        std::printf("crateline: %s passed\n", flags.script.c_str());
        return 0;
    }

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
