#include "app/ProgramSetup.h"

#include <fstream>
#include <sstream>

#include "assets/AssetPaths.h"
#include "platform/log/DebugLog.h"

platform::Settings loadProgramSettings(const AppPaths& paths, const std::vector<std::string>& settingArguments,
                                       char** environment, std::vector<std::string>& unknown) {
    platform::Settings settings;
    settings.set("handle_type", "1", "desktop default");
    settings.loadFile(paths.settingsFile);
    settings.loadEnvironment(environment);
    unknown = settings.loadCommandLine(settingArguments);
    settings.applyLogSettings();
    settings.logReport();
    return settings;
}

GameSceneOptions gameSceneOptions(const AppPaths& paths, const platform::Settings& settings) {
    GameSceneOptions options;
    options.artDir = paths.assetDir / "art";
    if (paths.soundDir.empty()) {
        platform::DebugLog::warning("no rendered sounds found: the game runs silent");
    } else {
        for (const char* file : assets::kMusicFiles) options.musicFiles.push_back(paths.soundDir / file);
        for (const char* file : assets::kEffectFiles) options.effectFiles.push_back(paths.soundDir / file);
    }
    options.server = {settings.serverUrl(), settings.appId(), settings.httpTimeout()};
    options.visitorDomain = settings.visitorDomain();
    options.handleType = settings.handleType();
    options.joystick = settings.flag("joystick", false);
    return options;
}

bool readWholeFile(const std::string& file, std::string& text) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    std::ostringstream content;
    content << in.rdbuf();
    text = content.str();
    return !in.bad();
}
