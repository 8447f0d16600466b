#pragma once
// What the desktop program and the web page both do before the game runs: the settings in
// their layers and the game scene's options from them.

#include <string>
#include <vector>

#include "app/AppPaths.h"
#include "app/CommandLine.h"
#include "app/scene/GameScene.h"
#include "platform/config/Settings.h"

// The settings file, the environment and the setting flags over the defaults, with the
// remote-control mode on: a keyboard, a gamepad or a TV remote drives every screen unless the
// settings say otherwise. Setting flags that no setting knows end up in `unknown`.
platform::Settings loadProgramSettings(const AppPaths& paths, const std::vector<std::string>& settingArguments,
                                       char** environment, std::vector<std::string>& unknown);

GameSceneOptions gameSceneOptions(const AppPaths& paths, const platform::Settings& settings);

// A script's text; false with the reason for a folder, an unreadable file or one over 1 MiB.
bool readScript(const std::string& file, std::string& text, std::string& error);
