#pragma once
// Where the program keeps its settings and save data, and where it finds its assets.
//
// Settings live in $XDG_CONFIG_HOME/crateline (default ~/.config/crateline), save data in
// $XDG_DATA_HOME/crateline (default ~/.local/share/crateline), rasterised sprites in
// $XDG_CACHE_HOME/crateline (default ~/.cache/crateline); --data-dir puts them all in one
// folder. Assets are looked up relative to the executable: an installed layout
// (<bindir>/crateline with <datadir>/crateline, e.g. /usr/games and /usr/share/games) or the
// build tree, whose place relative to the sources is recorded at configure time; then in the
// install prefix's data folder.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

struct AppPaths {
    std::filesystem::path configDir;
    std::filesystem::path dataDir;
    std::filesystem::path settingsFile;    // configDir/settings.conf
    std::filesystem::path saveFile;        // dataDir/save.db
    std::filesystem::path credentialsDir;  // dataDir/credentials
    std::filesystem::path cacheDir;        // may be deleted at any time
    std::filesystem::path spriteCacheDir;  // cacheDir/sprites
    std::filesystem::path assetDir;        // holds art/; empty when not found
    std::filesystem::path soundDir;        // the rendered sounds; empty when not found
    std::filesystem::path iconFile;        // the window icon (PNG); empty when not found

    using Lookup = std::function<std::optional<std::string>(const std::string&)>;

    // lookup reads environment variables; executable is the program's own path.
    static AppPaths resolve(const Lookup& lookup, const std::optional<std::filesystem::path>& dataDir,
                            const std::filesystem::path& executable);
    // The same with the real environment and /proc/self/exe.
    static AppPaths forThisProcess(const std::optional<std::filesystem::path>& dataDir);
    static std::filesystem::path executablePath();

    // Creates the settings and data folders (private to the user); false with a message.
    bool createFolders(std::string& error) const;
};
