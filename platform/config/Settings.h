#pragma once
// The game's settings, from three layers, each overriding the one before, read by the
// SettingsReader (the settings file, CRATELINE_<KEY> variables such as CRATELINE_SERVER_URL,
// then the command line, --server-url URL or --set key=value, plus --fullscreen and --windowed).
// Keys are lower case with underscores. A bad value is reported (one message each) and
// ignored, so the value of the layer below, or the default, stays. Keys that are not
// known here are kept as text for the parts that read them (text(), integer(), flag()).

#include "platform/log/DebugLog.h"

#include <chrono>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class Settings {
public:
    static constexpr const char* kDefaultServerUrl = "http://127.0.0.1:8765";
    static constexpr const char* kDefaultAppId = "100001";
    static constexpr const char* kDefaultVisitorDomain = "crateline.test";

    // Every known key with its default value.
    Settings();

    // Start-up in one call: the file, the environment (`environ` style, may be null), the
    // command line (without the program name); then applies the log settings and logs the
    // problems found and the start-up warnings. Arguments that are not settings are put
    // into `otherArguments`, in order.
    static Settings load(const std::filesystem::path& file, const char* const* environment,
                         const std::vector<std::string>& arguments, std::vector<std::string>* otherArguments);

    // The layers one by one. A missing file is no problem (the defaults hold).
    void loadFile(const std::filesystem::path& file);
    void loadEnvironment(const char* const* environment);
    std::vector<std::string> loadCommandLine(const std::vector<std::string>& arguments);

    // Sets one value as given (not trimmed); `source` names where it came from in messages.
    // False when rejected.
    bool set(std::string_view key, std::string_view value, std::string_view source);

    // Base URL of the game server: http:// or https://, host, optional port and path, no
    // trailing slash.
    const std::string& serverUrl() const;
    // Six decimal digits.
    const std::string& appId() const;
    // Domain of generated visitor accounts; passes the domain part of the e-mail check.
    const std::string& visitorDomain() const;
    std::chrono::milliseconds httpTimeout() const;
    LogLevel logLevel() const;
    // "stderr", "none" or a file path.
    const std::string& logDestination() const;
    int windowWidth() const;
    int windowHeight() const;
    bool fullscreen() const;
    // Remote-control mode: 0 = off, any other value = on.
    int handleType() const;

    // Any key as text, or `fallback` when it is not set.
    std::string text(std::string_view key, std::string_view fallback) const;
    // Any key read as an integer or a flag (1/0, true/false, yes/no, on/off); a value of the
    // wrong form gives `fallback` and one message the first time it is read.
    int integer(std::string_view key, int fallback) const;
    bool flag(std::string_view key, bool fallback) const;

    // True for a plain http:// server URL whose host is not this machine.
    bool serverUrlIsInsecure() const;

    // Messages about bad lines and values, in the order found.
    const std::vector<std::string>& problems() const { return problems_; }

    // Points the debug log at the configured level and destination; a destination that
    // cannot be opened is a problem and the log stays where it was.
    void applyLogSettings();
    // Logs every problem found so far (as errors, so that no log level hides them) and, for
    // an insecure server URL, one warning.
    void logReport() const;

private:
    friend class GameSettingsTable;
    void problem(std::string message) const;

    std::map<std::string, std::string, std::less<>> values_;
    mutable std::vector<std::string> problems_;
    mutable std::set<std::string, std::less<>> reportedKeys_;
};

}  // namespace platform
