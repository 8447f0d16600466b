/*
 * Keeps the settings as text in one map, seeded with a default for each known key, and converts
 * that text to a type when a getter asks for it. The loaders let a SettingsReader walk one source,
 * and each pair comes back through the table adapter into Settings::set, which checks known keys
 * before storing them. A later store replaces an earlier one, so the order of the loader calls
 * decides which layer wins. Problems gather in a list that logReport writes out, so the log must
 * be set up before that call.
 */
#include "platform/config/Settings.h"

#include "platform/config/SettingValues.h"
#include "platform/config/SettingsReader.h"

#include <cstdint>

namespace platform {
namespace {

using namespace setting_values;

// Selects the check that validate makes and the form in which the value is stored; keys may share
// a kind, as the two window sizes do.
enum class Kind { ServerUrl, AppId, VisitorDomain, Timeout, Level, Text, WindowSize, Flag, Integer };

// One row ties a key in its normalized spelling to its check and its default, which is text like
// any stored value.
struct KnownKey {
    const char* key;
    Kind kind;
    const char* defaultValue;
};

// The defaults go into the map without passing validate, so they must already be in the stored
// form: a flag is "0" here, not "false". The typed getters look their keys up without testing for
// a miss, so a key they name must keep its row.
constexpr KnownKey kKnownKeys[] = {
    {"server_url", Kind::ServerUrl, Settings::kDefaultServerUrl},
    {"app_id", Kind::AppId, Settings::kDefaultAppId},
    {"visitor_domain", Kind::VisitorDomain, Settings::kDefaultVisitorDomain},
    {"http_timeout", Kind::Timeout, "15"},
    {"log_level", Kind::Level, "info"},
    {"log_destination", Kind::Text, "stderr"},
    {"window_width", Kind::WindowSize, "1280"},
    {"window_height", Kind::WindowSize, "720"},
    {"window_fullscreen", Kind::Flag, "0"},
    {"handle_type", Kind::Integer, "0"},
};

// What follows the prefix is the key, so CRATELINE_LOG_LEVEL sets log_level.
constexpr std::string_view kEnvironmentPrefix = "CRATELINE_";

// Compares exactly, so the key must be normalized first. The pointer leads into a constant table
// and stays valid; null means the key is unknown, which set does not treat as an error.
const KnownKey* findKnown(std::string_view key) {
    for (const KnownKey& known : kKnownKeys)
        if (key == known.key) return &known;
    return nullptr;
}

std::string normalizeKey(std::string_view key) { return SettingsReader::normalizeKey(key); }
std::string shownValue(std::string_view value) { return SettingsReader::shownValue(value); }

// Checks `value` for the kind; on success `normal` is the value to keep.
bool validate(Kind kind, std::string_view value, std::string& normal, std::string& reason) {
    // Kinds that only check the value keep it as given; the server URL, level and flag cases
    // overwrite it with a uniform spelling.
    normal = std::string(value);
    switch (kind) {
        case Kind::ServerUrl:
            return normalizeServerUrl(value, normal, reason);
        case Kind::AppId:
            if (isAppId(value)) return true;
            reason = "the application id must be exactly six decimal digits";
            return false;
        case Kind::VisitorDomain:
            if (isVisitorDomain(value)) return true;
            reason = "the visitor domain must be labels of letters, digits, '_' or '-' each followed by a dot, "
                     "then 2 to 4 ASCII letters (like crateline.test)";
            return false;
        case Kind::Timeout:
            // The parsed number is dropped and the text is kept, so "2.5" is stored as it is and
            // httpTimeout parses it again.
            if (parseMilliseconds(value)) return true;
            reason = "the time-out must be a number of seconds above 0 and at most 3600 (like 15 or 2.5), "
                     "or of milliseconds with \"ms\"";
            return false;
        case Kind::Level: {
            LogLevel level;
            // Lower-cased before the check, so "DEBUG" is accepted and stored as "debug".
            normal = lowerAscii(value);
            if (DebugLog::parseLevel(normal, level)) return true;
            reason = "the log level must be error, warning, info or debug";
            return false;
        }
        case Kind::Text:
            if (!value.empty()) return true;
            reason = "the value is empty";
            return false;
        case Kind::WindowSize:
            if (parseInteger(value, 1, 16384)) return true;
            reason = "a window size must be a whole number of pixels from 1 to 16384";
            return false;
        case Kind::Flag:
            if (auto flag = parseFlag(value)) {
                // Reduces the accepted spellings to two, because fullscreen() compares the stored
                // text with "1" and would read a stored "yes" as off.
                normal = *flag ? "1" : "0";
                return true;
            }
            reason = "the value must be 1 or 0 (or true/false, yes/no, on/off)";
            return false;
        case Kind::Integer:
            // The bounds are those of a 32-bit integer, the same as handleType() uses when it
            // reads the value back.
            if (parseInteger(value, INT32_MIN, INT32_MAX)) return true;
            reason = "the value must be a whole number";
            return false;
    }
    return false;
}

}  // namespace

// The game's keys as the settings reader sees them: values go through Settings::set, which
// checks the known keys and keeps the others as text.
class GameSettingsTable : public SettingsTable {
public:
    explicit GameSettingsTable(Settings& settings) : settings_(settings) {}
    bool knows(std::string_view key) const override { return findKnown(key) != nullptr; }
    // The result of Settings::set can be dropped here, since a refusal has already been recorded
    // as a problem.
    void set(const std::string& key, std::string_view value, const std::string& origin) override {
        settings_.set(key, value, origin);
    }
    void problem(std::string message) override { settings_.problem(std::move(message)); }
    // Both switches write the same key, so the later one on the command line wins.
    bool takeSwitch(const std::string& argument) override {
        if (argument != "--fullscreen" && argument != "--windowed") return false;
        settings_.set("window_fullscreen", argument == "--fullscreen" ? "1" : "0", "command line " + argument);
        return true;
    }

private:
    // Not owned: the settings must outlive the table, which the loaders ensure by making one on
    // the stack for each call.
    Settings& settings_;
};

Settings::Settings() {
    for (const KnownKey& known : kKnownKeys) values_[known.key] = known.defaultValue;
}

Settings Settings::load(const std::filesystem::path& file, const char* const* environment,
                        const std::vector<std::string>& arguments, std::vector<std::string>* otherArguments) {
    Settings settings;
    settings.loadFile(file);
    settings.loadEnvironment(environment);
    std::vector<std::string> others = settings.loadCommandLine(arguments);
    // A caller that passes null gives up the arguments that were not settings.
    if (otherArguments) *otherArguments = std::move(others);
    // Must come before the report, so that the messages go to the configured destination and a
    // destination that fails to open is reported with them.
    settings.applyLogSettings();
    settings.logReport();
    return settings;
}

// Const because integer() and flag() report from const reads; the list is mutable for that reason.
void Settings::problem(std::string message) const {
    problems_.push_back(std::move(message));
}

bool Settings::set(std::string_view key, std::string_view value, std::string_view source) {
    // Direct callers may write "Server-URL" and reach server_url; a name the reader has already
    // normalized passes through unchanged.
    std::string name = normalizeKey(key);
    if (!SettingsReader::isValidKey(name)) {
        problem(SettingsReader::badKeyMessage(source, key));
        return false;
    }
    const KnownKey* known = findKnown(name);
    // Unknown keys are stored unchecked; a wrong form shows up only when integer() or flag() reads
    // them.
    if (!known) {
        values_[name] = std::string(value);
        return true;
    }
    std::string normal, reason;
    // The check writes to a local string, so a refused value leaves the map alone. With 1280 from
    // the file and "wide" from the environment, window_width stays 1280 and the message says so.
    if (!validate(known->kind, value, normal, reason)) {
        problem(std::string(source) + ": " + name + " = " + shownValue(value) + " is not valid: " + reason +
                "; keeping " + shownValue(values_[name]));
        return false;
    }
    values_[name] = std::move(normal);
    return true;
}

void Settings::loadFile(const std::filesystem::path& file) {
    GameSettingsTable table(*this);
    SettingsReader(table).readFile(file);
}

void Settings::loadEnvironment(const char* const* environment) {
    GameSettingsTable table(*this);
    // The false asks for unknown keys too, so that text(), integer() and flag() can find them.
    SettingsReader(table).readEnvironment(environment, kEnvironmentPrefix, false);
}

std::vector<std::string> Settings::loadCommandLine(const std::vector<std::string>& arguments) {
    GameSettingsTable table(*this);
    return SettingsReader(table).readArguments(arguments);
}

// The lookup cannot miss, because the constructor fills in each known key and no method erases
// one. The reference leads into the map, so a later set of this key changes what it shows.
const std::string& Settings::serverUrl() const {
    return values_.find("server_url")->second;
}

const std::string& Settings::appId() const {
    return values_.find("app_id")->second;
}

const std::string& Settings::visitorDomain() const {
    return values_.find("visitor_domain")->second;
}

std::chrono::milliseconds Settings::httpTimeout() const {
    // The stored text has already passed the same parser; the fallback repeats the default of 15
    // seconds in milliseconds.
    return std::chrono::milliseconds(parseMilliseconds(values_.find("http_timeout")->second).value_or(15000));
}

LogLevel Settings::logLevel() const {
    LogLevel level = LogLevel::Info;
    DebugLog::parseLevel(values_.find("log_level")->second, level);
    return level;
}

const std::string& Settings::logDestination() const {
    return values_.find("log_destination")->second;
}

int Settings::windowWidth() const {
    // Keep these bounds equal to those in validate, or a size that set accepted would read back as
    // the fallback.
    return parseInteger(values_.find("window_width")->second, 1, 16384).value_or(1280);
}

int Settings::windowHeight() const {
    return parseInteger(values_.find("window_height")->second, 1, 16384).value_or(720);
}

bool Settings::fullscreen() const {
    return values_.find("window_fullscreen")->second == "1";
}

int Settings::handleType() const {
    return parseInteger(values_.find("handle_type")->second, INT32_MIN, INT32_MAX).value_or(0);
}

// Returns a copy. The fallback is for keys that are absent; an unknown key stored with an empty
// value gives the empty text.
std::string Settings::text(std::string_view key, std::string_view fallback) const {
    auto it = values_.find(normalizeKey(key));
    return it == values_.end() ? std::string(fallback) : it->second;
}

int Settings::integer(std::string_view key, int fallback) const {
    std::string name = normalizeKey(key);
    auto it = values_.find(name);
    if (it == values_.end()) return fallback;
    if (auto number = parseInteger(it->second, INT32_MIN, INT32_MAX)) return *number;
    // The insert succeeds only the first time, so repeated reads stay quiet. The set is shared
    // with flag(), so a key gets one message whichever of the two meets it first.
    if (reportedKeys_.insert(name).second) {
        std::string message = "setting " + name + " = " + shownValue(it->second) + " is not a whole number; using " +
                              std::to_string(fallback);
        problem(message);
        // Logged at once as well as collected, since this read may come after the start-up report.
        DebugLog::error(message);
    }
    return fallback;
}

bool Settings::flag(std::string_view key, bool fallback) const {
    std::string name = normalizeKey(key);
    auto it = values_.find(name);
    if (it == values_.end()) return fallback;
    if (auto value = parseFlag(it->second)) return *value;
    if (reportedKeys_.insert(name).second) {
        std::string message = "setting " + name + " = " + shownValue(it->second) +
                              " is not 1 or 0 (true/false, yes/no, on/off); using " + (fallback ? "1" : "0");
        problem(message);
        DebugLog::error(message);
    }
    return fallback;
}

bool Settings::serverUrlIsInsecure() const {
    const std::string& url = serverUrl();
    return url.starts_with("http://") && !isLoopbackHost(urlHost(url));
}

void Settings::applyLogSettings() {
    DebugLog::setLevel(logLevel());
    // The failure is only collected here; it reaches the log when logReport runs.
    if (!DebugLog::setDestination(logDestination()))
        problem("log_destination " + shownValue(logDestination()) + " cannot be opened for writing; the log stays where it was");
}

void Settings::logReport() const {
    for (const std::string& message : problems_) DebugLog::error(message);
    if (serverUrlIsInsecure())
        DebugLog::warning("server_url " + serverUrl() +
                          " uses plain http:// to a host other than this machine: passwords would cross the "
                          "network in the clear; use https://");
}

}  // namespace platform
