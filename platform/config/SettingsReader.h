#pragma once
// The one reader of settings for both programs (the game and the game server). It reads the
// three places settings come from and hands every key and value, with where it came from, to
// the program's own table of keys (a SettingsTable), which checks and keeps the values:
//   - a settings file: lines of "key = value"; "#" starts a comment line; blank lines are
//     skipped; a value may be put in double quotes to keep outer spaces; at most 1 MiB;
//   - the environment: PREFIX<KEY>=value (CRATELINE_SERVER_URL, CRATELINE_SERVER_PORT);
//   - the command line: --set key=value, or --<key> value / --<key>=value with the key's
//     underscores written as hyphens; "--" ends the settings.
// Keys are lower case with underscores; hyphens count as underscores. What the reader cannot
// read (an unreadable file, a line without "=", a flag without its value) goes to the table as
// a problem, worded the same for both programs; a value the table refuses is the table's to word.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class SettingsTable {
public:
    virtual ~SettingsTable() = default;
    // A key this program reads; only these are taken from flags (and from the environment,
    // unless every prefixed variable is asked for).
    virtual bool knows(std::string_view key) const = 0;
    // One value for the key, as written (trimmed); `origin` names where it came from.
    virtual void set(const std::string& key, std::string_view value, const std::string& origin) = 0;
    // What the reader could not read, in the order found among the table's own messages.
    virtual void problem(std::string message) = 0;
    // A flag that is a setting by itself, without a value (--fullscreen): true when taken.
    virtual bool takeSwitch(const std::string& argument) { return argument.empty(); }
};

class SettingsReader {
public:
    // A value from a flag comes "from" its flag written after `flagOrigin` ("command line
    // --server-url"); the reader's own messages about the command line always say so.
    explicit SettingsReader(SettingsTable& table, std::string flagOrigin = "command line ")
        : table_(table), flagOrigin_(std::move(flagOrigin)) {}

    enum class Missing { Fine, Problem };
    // False when the file is not there (a problem only with Missing::Problem) or cannot be read.
    bool readFile(const std::filesystem::path& file, Missing missing = Missing::Fine);
    // `environment` in `environ` style (may be null). With onlyKnown, variables whose key the
    // table does not know are left alone; otherwise every prefixed variable is handed over.
    void readEnvironment(const char* const* environment, std::string_view prefix, bool onlyKnown);
    // Takes the settings flags; gives back every other argument, in order ("--" and what
    // follows it included).
    std::vector<std::string> readArguments(const std::vector<std::string>& arguments);

    // "server-url" -> "server_url"; lower case, outer spaces removed.
    static std::string normalizeKey(std::string_view key);
    // Letters, digits, '_' and '.'.
    static bool isValidKey(std::string_view key);
    // The message for a key that is not a setting name.
    static std::string badKeyMessage(std::string_view origin, std::string_view key);
    // A value as shown in a message: quoted, control characters as '?', long values cut.
    static std::string shownValue(std::string_view value);
    static std::string_view trim(std::string_view text);

private:
    void problem(std::string message) { table_.problem(std::move(message)); }
    void set(std::string_view key, std::string_view value, const std::string& origin);

    SettingsTable& table_;
    std::string flagOrigin_;
};

}  // namespace platform
