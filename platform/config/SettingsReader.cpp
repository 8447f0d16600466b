/*
 * Turns a settings file, environment variables and command-line arguments into key and value pairs
 * for a SettingsTable. The three read methods differ in how they find a pair, then meet in the
 * private set, which normalizes the key, refuses malformed names and passes the rest on. Input
 * that cannot be read becomes a problem message and reading goes on where it can. Nothing is
 * stored here, so when a key occurs twice the table sees both, in reading order.
 */
#include "platform/config/SettingsReader.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <system_error>

namespace platform {
namespace {

// 1,048,576 bytes; a file of exactly this size is still read.
constexpr std::uintmax_t kMaxFileBytes = 1 << 20;

}  // namespace

// The result is a view into the caller's text, so that text must outlive it. Blank text gives an
// empty view, and inner spaces stay.
std::string_view SettingsReader::trim(std::string_view text) {
    std::size_t begin = text.find_first_not_of(" \t\r\n");
    if (begin == std::string_view::npos) return {};
    std::size_t end = text.find_last_not_of(" \t\r\n");
    return text.substr(begin, end - begin + 1);
}

// " Server-URL " becomes "server_url". Only ASCII letters are lowered; other characters are left
// for isValidKey to refuse.
std::string SettingsReader::normalizeKey(std::string_view key) {
    std::string normal(trim(key));
    for (char& c : normal) {
        if (c == '-') c = '_';
        else if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return normal;
}

// Expects a normalized key: capitals and hyphens are refused here.
bool SettingsReader::isValidKey(std::string_view key) {
    if (key.empty()) return false;
    for (char c : key)
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '.')) return false;
    return true;
}

std::string SettingsReader::badKeyMessage(std::string_view origin, std::string_view key) {
    return std::string(origin) + ": " + shownValue(key) + " is not a setting name (letters, digits and underscores); ignored";
}

std::string SettingsReader::shownValue(std::string_view value) {
    std::string shown = "\"";
    for (std::size_t i = 0; i < value.size() && i < 80; ++i) {
        // Unsigned, so that bytes above 0x7F do not turn negative where char is signed and get
        // replaced as control characters.
        auto byte = static_cast<unsigned char>(value[i]);
        shown += byte < 0x20 || byte == 0x7F ? '?' : value[i];
    }
    if (value.size() > 80) shown += "...";
    return shown + "\"";
}

void SettingsReader::set(std::string_view key, std::string_view value, const std::string& origin) {
    std::string name = normalizeKey(key);
    if (!isValidKey(name)) {
        // Shows the key as it was written, not normalized, so the user can find it in the source.
        problem(badKeyMessage(origin, key));
        return;
    }
    table_.set(name, value, origin);
}

// True means the file was read through, even if some of its lines were reported as problems.
bool SettingsReader::readFile(const std::filesystem::path& file, Missing missing) {
    std::error_code ec;
    auto status = std::filesystem::status(file, ec);
    std::string where = "settings file " + file.string();
    if (!std::filesystem::exists(status)) {
        if (missing == Missing::Problem) problem("cannot read the " + where + ": it does not exist");
        return false;
    }
    // Refuses directories and pipes before opening; opening a pipe could block start-up.
    if (!std::filesystem::is_regular_file(status)) {
        problem(where + " is not a regular file; ignored");
        return false;
    }
    auto size = std::filesystem::file_size(file, ec);
    // Checked before any content is read, so an oversized file costs nothing.
    if (ec || size > kMaxFileBytes) {
        problem(where + " is larger than 1 MiB or unreadable; ignored");
        return false;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        problem(where + " cannot be read (" + std::strerror(errno) + "); ignored");
        return false;
    }
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        std::string_view text = line;
        // A UTF-8 byte order mark would otherwise become part of the first key, or hide the "#" of
        // a comment.
        if (number == 1 && text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
        // The file is opened in binary mode, so this also removes the carriage return of Windows
        // line ends.
        text = trim(text);
        if (text.empty() || text.front() == '#') continue;
        std::string origin = where + " line " + std::to_string(number);
        // The first equals sign splits the line, so a value may contain more of them.
        std::size_t equals = text.find('=');
        if (equals == std::string_view::npos) {
            problem(origin + ": expected \"key = value\", found " + shownValue(text) + "; ignored");
            continue;
        }
        std::string_view value = trim(text.substr(equals + 1));
        // The length test keeps a lone quote from counting as both the opening and the closing
        // one. Trimming came first, so spaces inside the quotes survive.
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
            value = value.substr(1, value.size() - 2);
        else if (!value.empty() && value.front() == '"')
            problem(origin + ": the value's opening quote is not closed; taken as it is");
        set(text.substr(0, equals), value, origin);
    }
    return true;
}

void SettingsReader::readEnvironment(const char* const* environment, std::string_view prefix, bool onlyKnown) {
    if (!environment) return;
    // The array ends with a null pointer.
    for (const char* const* entry = environment; *entry; ++entry) {
        std::string_view text = *entry;
        if (!text.starts_with(prefix)) continue;
        std::size_t equals = text.find('=');
        if (equals == std::string_view::npos) continue;
        std::string_view name = text.substr(0, equals);
        std::string_view key = name.substr(prefix.size());
        // Skipped without a message, since another program may share the prefix.
        if (onlyKnown && !table_.knows(normalizeKey(key))) continue;
        set(key, trim(text.substr(equals + 1)), "environment variable " + std::string(name));
    }
}

std::vector<std::string> SettingsReader::readArguments(const std::vector<std::string>& arguments) {
    std::vector<std::string> others;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == "--") {
            // The "--" itself is passed on too, so a later parser can still see where the options
            // ended.
            others.insert(others.end(), arguments.begin() + static_cast<std::ptrdiff_t>(i), arguments.end());
            break;
        }
        // Tried first, because a switch takes no value and must not swallow the next argument.
        if (table_.takeSwitch(argument)) continue;
        if (argument == "--set" || argument.starts_with("--set=")) {
            std::string pair;
            if (argument == "--set") {
                // An argument that starts with "--" counts as the next flag, not as the missing
                // pair, and the loop then handles it in its own turn.
                if (i + 1 >= arguments.size() || arguments[i + 1].starts_with("--")) {
                    problem("command line: --set needs key=value after it");
                    continue;
                }
                pair = arguments[++i];
            } else {
                // Skips the six characters of "--set=".
                pair = argument.substr(6);
            }
            std::size_t equals = pair.find('=');
            if (equals == std::string::npos) {
                problem("command line: --set needs key=value, found " + shownValue(pair) + "; ignored");
                continue;
            }
            set(pair.substr(0, equals), trim(std::string_view(pair).substr(equals + 1)), flagOrigin_ + "--set");
            continue;
        }
        if (argument.starts_with("--")) {
            std::size_t equals = argument.find('=');
            // Without an equals sign the count is npos, and the whole argument is the flag.
            std::string flag = argument.substr(0, equals);
            std::string key = normalizeKey(flag.substr(2));
            // A flag the table does not know falls through to the other arguments, without a
            // message.
            if (table_.knows(key)) {
                std::string value;
                if (equals != std::string::npos) {
                    value = argument.substr(equals + 1);
                } else if (i + 1 < arguments.size() && !arguments[i + 1].starts_with("--")) {
                    // Advancing the index consumes the value. A single hyphen is allowed, so
                    // "--handle-type -5" works; a value starting with "--" needs the equals form.
                    value = arguments[++i];
                } else {
                    problem("command line: " + flag + " needs a value after it");
                    continue;
                }
                set(key, trim(value), flagOrigin_ + flag);
                continue;
            }
        }
        others.push_back(argument);
    }
    return others;
}

}  // namespace platform
