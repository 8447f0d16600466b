/*
 * Works out every folder and file the program uses, from environment variables, an optional data
 * folder and the executable's path. resolve only computes paths and probes for existing asset
 * folders; createFolders is the step that writes to disk. forThisProcess feeds resolve with the
 * real environment, while another caller can pass its own lookup.
 */
#include "app/AppPaths.h"

#include "assets/AssetPaths.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// XDG paths must be absolute; a relative value is ignored.
std::optional<fs::path> absoluteVariable(const AppPaths::Lookup& lookup, const std::string& name) {
    // Unset, empty and relative values all give nullopt, so the caller needs just one fallback.
    std::optional<std::string> value = lookup(name);
    if (!value || value->empty()) return std::nullopt;
    fs::path path(*value);
    if (!path.is_absolute()) return std::nullopt;
    return path;
}

// Tries HOME, then the user's passwd entry, then the temporary folder, so there is a base path
// even in a bare environment.
fs::path homeFolder(const AppPaths::Lookup& lookup) {
    if (auto home = absoluteVariable(lookup, "HOME")) return *home;
    if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir) return entry->pw_dir;
    return fs::temp_directory_path();
}

bool isFolder(const fs::path& path) {
    // The error_code overload reports an unreadable path as "not a folder" instead of throwing.
    std::error_code ignored;
    return !path.empty() && fs::is_directory(path, ignored);
}

// First candidate folder that exists and holds the marker entry.
fs::path firstWith(std::initializer_list<fs::path> candidates, const char* marker) {
    for (const fs::path& candidate : candidates) {
        std::error_code ignored;
        // The marker keeps an existing folder without the assets from hiding a later candidate
        // that has them.
        if (isFolder(candidate) && fs::exists(candidate / marker, ignored))
            return fs::weakly_canonical(candidate, ignored);
    }
    return {};
}

fs::path firstFile(std::initializer_list<fs::path> candidates) {
    for (const fs::path& candidate : candidates) {
        std::error_code ignored;
        if (fs::is_regular_file(candidate, ignored)) return fs::weakly_canonical(candidate, ignored);
    }
    return {};
}

constexpr const char* kIconName = "crateline.png";

}  // namespace

AppPaths AppPaths::resolve(const Lookup& lookup, const std::optional<fs::path>& dataDir,
                           const fs::path& executable) {
    AppPaths paths;
    if (dataDir) {
        // With /tmp/x, the settings become /tmp/x/settings.conf, the save /tmp/x/save.db and the
        // sprites /tmp/x/cache/sprites.
        paths.configDir = *dataDir;
        paths.dataDir = *dataDir;
        paths.cacheDir = *dataDir / "cache";
    } else {
        fs::path home = homeFolder(lookup);
        // With HOME=/home/player and XDG_CONFIG_HOME unset or relative, this gives
        // /home/player/.config/crateline.
        paths.configDir = absoluteVariable(lookup, "XDG_CONFIG_HOME").value_or(home / ".config") / "crateline";
        paths.dataDir = absoluteVariable(lookup, "XDG_DATA_HOME").value_or(home / ".local" / "share") / "crateline";
        paths.cacheDir = absoluteVariable(lookup, "XDG_CACHE_HOME").value_or(home / ".cache") / "crateline";
    }
    paths.spriteCacheDir = paths.cacheDir / "sprites";
    paths.settingsFile = paths.configDir / "settings.conf";
    paths.saveFile = paths.dataDir / "save.db";
    paths.credentialsDir = paths.dataDir / "credentials";

    fs::path exeDir = executable.parent_path();
    // An unset override becomes an empty path, which isFolder rejects, so the search moves on to
    // the next candidate.
    fs::path assetOverride = lookup("CRATELINE_ASSET_DIR").value_or("");
    fs::path soundOverride = lookup("CRATELINE_SOUND_DIR").value_or("");
    fs::path installed = exeDir / CRATELINE_DATA_FROM_EXE;
    fs::path prefix = CRATELINE_INSTALLED_DATA;
    fs::path buildAssets = exeDir / CRATELINE_BUILD_ASSETS_FROM_EXE;
    paths.assetDir = firstWith({assetOverride, installed, exeDir / CRATELINE_SOURCE_ASSETS_FROM_EXE, prefix}, "art");
    // The order of the list is the priority. The first effect file serves as the marker that the
    // sounds are really there.
    paths.soundDir = firstWith({soundOverride, installed / "sounds", buildAssets / "sounds", prefix / "sounds"},
                               assets::kEffectFiles[0]);
    paths.iconFile = firstFile({installed / kIconName, buildAssets / "icons" / "hicolor" / "64x64" / "apps" / kIconName,
                                prefix / kIconName});
    return paths;
}

fs::path AppPaths::executablePath() {
    std::error_code error;
    fs::path self = fs::read_symlink("/proc/self/exe", error);
    return error ? fs::path() : self;
}

AppPaths AppPaths::forThisProcess(const std::optional<fs::path>& dataDir) {
    Lookup environment = [](const std::string& name) -> std::optional<std::string> {
        const char* value = std::getenv(name.c_str());
        if (!value) return std::nullopt;
        return std::string(value);
    };
    return resolve(environment, dataDir, executablePath());
}

bool AppPaths::createFolders(std::string& error) const {
    for (const fs::path& folder : {configDir, dataDir}) {
        std::error_code failure;
        // create_directories returns true only if it made the folder, so one that already existed
        // skips the mode change below. With a data folder given, both entries are the same path
        // and the second pass finds it present.
        bool made = fs::create_directories(folder, failure);
        if (failure || !isFolder(folder)) {
            error = "cannot create the folder " + folder.string() + ": " +
                    (failure ? failure.message() : "it is not a folder");
            return false;
        }
        // Folders made here are the player's own; a folder given with --data-dir keeps its mode.
        if (made) fs::permissions(folder, fs::perms::owner_all, fs::perm_options::replace, failure);
    }
    return true;
}
