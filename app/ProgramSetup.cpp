#include "app/ProgramSetup.h"

#include <filesystem>
#include <fstream>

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

// A script is a short text file: a folder, or a file longer than this (an endless one such
// as /dev/zero), is refused with a reason instead of being read without end.
constexpr std::size_t kMaxScriptBytes = 1 << 20;

bool readScript(const std::string& file, std::string& text, std::string& error) {
    std::error_code ec;
    if (std::filesystem::is_directory(file, ec)) {
        error = "the script " + file + " is a folder, not a file of steps";
        return false;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "cannot read the script " + file;
        return false;
    }
    text.assign(kMaxScriptBytes + 1, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    if (in.bad()) {
        error = "cannot read the script " + file;
        return false;
    }
    text.resize(static_cast<std::size_t>(in.gcount()));
    if (text.size() > kMaxScriptBytes) {
        error = "the script " + file + " is longer than 1 MiB; a script is a short text file of steps";
        return false;
    }
    return true;
}

