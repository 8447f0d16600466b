/*
 * Checks how settings are built up in layers: built-in defaults, then a file, then environment
 * variables, then command-line arguments, each load overriding the values it names. A refused
 * value leaves the one below it in force and adds a message to problems(), so the tests read the
 * typed getters and that list together. Most tests call the loaders one by one on a fresh
 * Settings; the startup test runs the whole chain through Settings::load and then reads the log
 * file it produced. Temporary folders and hand-made environment blocks stand in for the user's
 * own.
 */
#include "platform/config/Settings.h"
#include "platform/regex/Regex.h"
#include "tests/support/FileText.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>

using platform::LogLevel;
using platform::Settings;
using namespace std::chrono_literals;

namespace {

class TempFolder : public test_support::TempDir {
public:
    TempFolder() : TempDir("crateline-config") {}
};

using test_support::readLines;
using test_support::writeFile;

// An environment block in the form of `environ`.
class Environment {
public:
    // The pointers refer to the character buffers of entries_, so they are taken only once all
    // strings are in place, and entries_ must not change afterwards. Use the object where it was
    // built: a copy would hold pointers into the strings of its source. The closing null marks the
    // end of the block, as in `environ`.
    Environment(std::initializer_list<std::string> entries) : entries_(entries) {
        for (std::string& entry : entries_) pointers_.push_back(entry.data());
        pointers_.push_back(nullptr);
    }
    const char* const* get() const { return pointers_.data(); }

private:
    std::vector<std::string> entries_;
    std::vector<char*> pointers_;
};

// Looks for a fragment in the messages, so a test can pin down the part that matters without
// fixing the full wording or the order.
bool anyProblemMentions(const Settings& settings, const std::string& fragment) {
    for (const std::string& problem : settings.problems())
        if (problem.find(fragment) != std::string::npos) return true;
    return false;
}

}  // namespace

TEST(ConfigDefaults, GameServerDefaults) {
    Settings settings;
    EXPECT_EQ(settings.serverUrl(), "http://127.0.0.1:8765");
    EXPECT_EQ(settings.appId(), "100001");
    EXPECT_EQ(settings.visitorDomain(), "crateline.test");
    EXPECT_EQ(settings.httpTimeout(), 15s);
    EXPECT_EQ(settings.logLevel(), LogLevel::Info);
    EXPECT_EQ(settings.logDestination(), "stderr");
    EXPECT_EQ(settings.windowWidth(), 1280);
    EXPECT_EQ(settings.windowHeight(), 720);
    EXPECT_FALSE(settings.fullscreen());
    EXPECT_EQ(settings.handleType(), 0);
    // The default address is plain http, but it is a loopback address, so it does not count as
    // insecure.
    EXPECT_FALSE(settings.serverUrlIsInsecure());
    EXPECT_TRUE(settings.problems().empty());

    // A generated visitor account passes the e-mail check with the default domain.
    platform::Regex email(
        R"(^([\w-\.]+)@((\[[0-9]{1,3}\.[0-9]{1,3}\.[0-9]{1,3}\.)|(([\w-]+\.)+))([a-zA-Z]{2,4}|[0-9]{1,3})(\]?)$)");
    // The pattern wants a last label of two to four letters, which "test" just meets, and its
    // first group lets the name before the @ end in a dot.
    EXPECT_TRUE(email.isMatch("a1B2c3D4.@" + settings.visitorDomain()));
}

TEST(ConfigLayers, CommandLineOverridesEnvironmentOverridesFile) {
    TempFolder folder;
    writeFile(folder / "settings.conf",
              "server_url = https://file.example.com\n"
              "app_id = 111111\n"
              "http_timeout = 5\n"
              "visitor_domain = file.example.com\n"
              "log_level = warning\n");
    // Each key is given in a different set of layers: server_url in all three, http_timeout in the
    // file and here (5, then 7.5 seconds), visitor_domain in the file alone. PATH lacks the
    // CRATELINE_ prefix and must pass without a problem.
    Environment environment{"CRATELINE_SERVER_URL=https://env.example.com", "CRATELINE_HTTP_TIMEOUT=7.5",
                            "CRATELINE_HANDLE_TYPE=1", "PATH=/usr/bin", "CRATELINE_RENDERER=software"};
    Settings settings;
    settings.loadFile(folder / "settings.conf");
    settings.loadEnvironment(environment.get());
    // Covers the accepted spellings: "--set key=value", "--key value", "--key=value" and a bare
    // switch, with hyphens in place of the key's underscores. What is not recognised comes back in
    // its original order for the caller to handle.
    auto others = settings.loadCommandLine({"--set", "server_url=https://cli.example.com", "--app-id", "222222",
                                            "--log-level=debug", "--fullscreen", "--headless", "level3"});

    EXPECT_EQ(settings.serverUrl(), "https://cli.example.com");
    EXPECT_EQ(settings.appId(), "222222");
    EXPECT_EQ(settings.httpTimeout(), 7500ms);
    EXPECT_EQ(settings.visitorDomain(), "file.example.com");
    EXPECT_EQ(settings.logLevel(), LogLevel::Debug);
    EXPECT_EQ(settings.handleType(), 1);
    EXPECT_TRUE(settings.fullscreen());
    EXPECT_EQ(settings.text("renderer", ""), "software");
    EXPECT_EQ(others, (std::vector<std::string>{"--headless", "level3"}));
    // The message after << is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(settings.problems().empty()) << settings.problems().front();
}

TEST(ConfigLayers, BadValueKeepsTheValueBelowWithOneMessageEach) {
    struct Bad {
        const char* key;
        const char* value;
    };
    // Each value breaks one rule of its key. An app_id has six digits, so 12345 and 1234567 both
    // fail. The literal with escapes is split in two because a hex escape takes in every hex digit
    // that follows it and would swallow 23456.
    const Bad cases[] = {
        {"http_timeout", "abc"},        {"http_timeout", "0"},          {"http_timeout", "-1"},
        {"http_timeout", "99999"},      {"http_timeout", "15 seconds"}, {"app_id", "12345"},
        {"app_id", "1234567"},          {"app_id", "12a456"},           {"app_id", "\xEF\xBC\x91" "23456"},
        {"app_id", ""},                 {"log_level", "loud"},          {"server_url", "ftp://example.com"},
        {"server_url", "http://"},      {"server_url", "http://host:99999"},
        {"server_url", "http://a b.com"}, {"server_url", "http://user:pw@host"},
        {"server_url", "http://host/?x=1"}, {"server_url", "example.com"},
        {"visitor_domain", "nodot"},    {"visitor_domain", "a.b.toolong"}, {"visitor_domain", "a..bc"},
        {"visitor_domain", "a.b.c0"},   {"window_width", "wide"},       {"window_width", "0"},
        {"window_fullscreen", "maybe"}, {"handle_type", "x"},           {"log_destination", ""},
    };
    for (const Bad& bad : cases) {
        SCOPED_TRACE(std::string(bad.key) + " = " + bad.value);
        for (const char* layer : {"file", "environment", "command line"}) {
            SCOPED_TRACE(layer);
            TempFolder folder;
            Settings settings;
            // Read before loading, so the later comparison holds whatever the default is, even if
            // the key has none and the fallback comes back.
            const std::string before = settings.text(bad.key, "");
            std::string upper = std::string("CRATELINE_") + bad.key;
            // Turns http_timeout into CRATELINE_HTTP_TIMEOUT. The cast to unsigned char is needed
            // because toupper is undefined for negative char values.
            for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            Environment environment{upper + "=" + bad.value};
            if (std::string(layer) == "file") {
                writeFile(folder / "settings.conf", std::string(bad.key) + " = " + bad.value + "\n");
                settings.loadFile(folder / "settings.conf");
            } else if (std::string(layer) == "environment") {
                settings.loadEnvironment(environment.get());
            } else {
                settings.loadCommandLine({"--set", std::string(bad.key) + "=" + bad.value});
            }
            // Stops here if the count is wrong, as the next line indexes the first message.
            ASSERT_EQ(settings.problems().size(), 1u);
            EXPECT_NE(settings.problems()[0].find(bad.key), std::string::npos) << settings.problems()[0];
            EXPECT_EQ(settings.text(bad.key, ""), before);
        }
    }

    // A bad override keeps the good value of the layer below, not the default.
    TempFolder folder;
    writeFile(folder / "settings.conf", "app_id = 333333\nhttp_timeout = 4\n");
    Settings settings;
    settings.loadFile(folder / "settings.conf");
    // Both overrides are refused: 12 is too short for an app_id and "soon" is no duration. The
    // file's 333333 and 4 seconds must survive, with one problem for each.
    Environment environment{"CRATELINE_APP_ID=12", "CRATELINE_HTTP_TIMEOUT=soon"};
    settings.loadEnvironment(environment.get());
    EXPECT_EQ(settings.appId(), "333333");
    EXPECT_EQ(settings.httpTimeout(), 4s);
    EXPECT_EQ(settings.problems().size(), 2u);
    EXPECT_TRUE(anyProblemMentions(settings, "environment variable CRATELINE_APP_ID"));
}

TEST(ConfigFile, FormatCommentsQuotesAndBadLines) {
    TempFolder folder;
    // The problems below are found by line number, so blank and comment lines count too: the line
    // without an equals sign is the eighth. The text starts with a byte order mark and mixes both
    // kinds of line ending, and Server-URL must reach the same setting as server_url.
    writeFile(folder / "settings.conf",
              "\xEF\xBB\xBF# Crateline settings\r\n"
              "\r\n"
              "   # indented comment\n"
              "Server-URL   =   https://game.example.com/base/  \r\n"
              "window_width=1920\n"
              "renderer = \"  opengl  \"\n"
              "joystick = on # not a comment\n"
              "this line has no equals sign\n"
              " = value without key\n"
              "title = \"unclosed\n"
              "app_id = 654321\n"
              "app_id = 765432\n");
    Settings settings;
    settings.loadFile(folder / "settings.conf");
    EXPECT_EQ(settings.serverUrl(), "https://game.example.com/base") << "the trailing slash is dropped";
    EXPECT_EQ(settings.windowWidth(), 1920);
    // Quotes are removed but protect the spaces inside them.
    EXPECT_EQ(settings.text("renderer", ""), "  opengl  ");
    EXPECT_EQ(settings.text("joystick", ""), "on # not a comment");
    EXPECT_EQ(settings.appId(), "765432") << "a later line wins";
    // Without a closing quote the value is still stored, opening quote included, besides being
    // reported.
    EXPECT_EQ(settings.text("title", ""), "\"unclosed");
    ASSERT_EQ(settings.problems().size(), 3u);
    EXPECT_TRUE(anyProblemMentions(settings, "line 8: expected \"key = value\""));
    EXPECT_TRUE(anyProblemMentions(settings, "line 9"));
    EXPECT_TRUE(anyProblemMentions(settings, "line 10: the value's opening quote is not closed"));

    // A generic value of the wrong form is reported once, however often it is read.
    EXPECT_TRUE(settings.flag("joystick", true));
    EXPECT_TRUE(settings.flag("joystick", true));
    EXPECT_EQ(settings.problems().size(), 4u);
    EXPECT_EQ(settings.integer("window_width", 0), 1920);
    EXPECT_EQ(settings.integer("missing", 42), 42);
}

TEST(ConfigFile, MissingUnreadableAndOversizedFiles) {
    TempFolder folder;
    Settings missing;
    missing.loadFile(folder / "nothing-here.conf");
    // A settings file is optional: its absence is no problem, whereas a path that exists but
    // cannot be read as a file is one.
    EXPECT_TRUE(missing.problems().empty());

    std::filesystem::create_directory(folder / "a-folder.conf");
    Settings directory;
    directory.loadFile(folder / "a-folder.conf");
    EXPECT_EQ(directory.problems().size(), 1u);

    // The valid app_id comes first, ahead of 2 MiB of padding (2 << 20 bytes). It must not take
    // effect, which shows that an oversized file is refused as a whole and not read up to a limit.
    writeFile(folder / "huge.conf", "app_id = 999999\n" + std::string(2 << 20, '#'));
    Settings huge;
    huge.loadFile(folder / "huge.conf");
    EXPECT_EQ(huge.problems().size(), 1u);
    EXPECT_EQ(huge.appId(), "100001");

    // The explicit length is needed because the data begins with a zero byte, where a plain C
    // string would end. Only the untouched app_id is checked here, not the number of problems.
    writeFile(folder / "binary.conf", std::string("\0\xFF\xFE=\x01\n\xC3(", 9));
    Settings binary;
    binary.loadFile(folder / "binary.conf");
    EXPECT_EQ(binary.appId(), "100001");
}

TEST(ConfigCommandLine, FlagsValuesAndLeftovers) {
    Settings settings;
    // "--set=x=1" is split at the first equals sign after the option name, giving key x and value
    // 1. "--set novalue" has no equals sign and causes the single problem; an unknown flag is
    // merely handed back. From "--" on everything is returned untouched, the marker included.
    auto others = settings.loadCommandLine({"--http-timeout=2.5", "--window-height", "900", "--windowed", "--set=x=1",
                                            "--set", "novalue", "--unknown-flag", "--", "--app-id", "123456"});
    EXPECT_EQ(settings.httpTimeout(), 2500ms);
    EXPECT_EQ(settings.windowHeight(), 900);
    EXPECT_FALSE(settings.fullscreen());
    EXPECT_EQ(settings.integer("x", 0), 1);
    EXPECT_EQ(settings.appId(), "100001") << "arguments after -- are not settings";
    EXPECT_EQ(others, (std::vector<std::string>{"--unknown-flag", "--", "--app-id", "123456"}));
    EXPECT_EQ(settings.problems().size(), 1u);

    Settings trailing;
    // The option is the last argument, so there is nothing left to take as its value.
    trailing.loadCommandLine({"--server-url"});
    EXPECT_TRUE(anyProblemMentions(trailing, "--server-url needs a value"));
    Settings milliseconds;
    // A bare number means seconds, but the suffix ms is understood as well.
    milliseconds.loadCommandLine({"--http-timeout", "500ms"});
    EXPECT_EQ(milliseconds.httpTimeout(), 500ms);
}

TEST(ConfigServerUrl, PlainHttpToAnotherHostIsInsecure) {
    const std::pair<const char*, bool> cases[] = {
        {"http://127.0.0.1:8765", false},
        {"http://127.9.8.7", false},
        {"http://localhost:8080", false},
        {"http://LOCALHOST", false},
        {"http://game.localhost", false},
        {"http://[::1]:8765", false},
        {"https://example.com", false},
        {"HTTPS://Example.com:443/api", false},
        {"http://example.com", true},
        {"HTTP://example.com", true},
        {"http://192.168.1.20:8765", true},
        {"http://127.0.0.1.example.com", true},
        {"http://localhost.example.com", true},
        {"http://[::2]", true},
        {"http://127.0.0.256", true},
    };
    for (const auto& [url, insecure] : cases) {
        SCOPED_TRACE(url);
        Settings settings;
        // An insecure address is still accepted by set(); it is only marked by
        // serverUrlIsInsecure().
        ASSERT_TRUE(settings.set("server_url", url, "test"));
        EXPECT_EQ(settings.serverUrlIsInsecure(), insecure);
    }
    Settings upper;
    upper.set("server_url", "HTTPS://Example.com:443/api", "test");
    // Only the scheme is put in lower case; host, port and path stay as written.
    EXPECT_EQ(upper.serverUrl(), "https://Example.com:443/api");
}

TEST(ConfigStartup, LoadAppliesTheLogAndReportsEachProblemOnce) {
    TempFolder folder;
    const auto logFile = folder / "game.log";
    writeFile(folder / "settings.conf",
              "server_url = http://game.example.com\n"
              "http_timeout = forever\n"
              "log_destination = " + logFile.string() + "\n");
    Environment environment{"CRATELINE_LOG_LEVEL=warning", "CRATELINE_APP_ID=abc"};
    std::vector<std::string> others;
    // The problems must land in the file named by the settings themselves, so load has to apply
    // the log settings before it reports. At level warning the info line below leaves no trace.
    Settings settings = Settings::load(folder / "settings.conf", environment.get(), {"--debug-scene"}, &others);
    platform::DebugLog::info("an info line that the warning level hides");
    // The log is shared by the whole process, so destination and level are put back before other
    // tests run.
    platform::DebugLog::setDestination("stderr");
    platform::DebugLog::setLevel(LogLevel::Info);

    EXPECT_EQ(others, (std::vector<std::string>{"--debug-scene"}));
    EXPECT_EQ(settings.logLevel(), LogLevel::Warning);
    std::vector<std::string> lines = readLines(logFile);
    // Three lines for three causes: the bad timeout, the bad app_id and the plain http address.
    // With each counter at exactly 1, none is missing or reported twice.
    ASSERT_EQ(lines.size(), 3u);
    int timeout = 0, appId = 0, insecure = 0;
    for (const std::string& line : lines) {
        timeout += line.find("http_timeout") != std::string::npos;
        appId += line.find("app_id") != std::string::npos;
        insecure += line.find("plain http://") != std::string::npos;
    }
    EXPECT_EQ(timeout, 1);
    EXPECT_EQ(appId, 1);
    EXPECT_EQ(insecure, 1);

    // An unwritable log destination is a problem; the log stays where it was.
    Settings badLog;
    // The path lies in a folder that does not exist. The failure shows up only when
    // applyLogSettings tries to open the file.
    badLog.set("log_destination", (folder / "missing-folder" / "x.log").string(), "test");
    badLog.applyLogSettings();
    EXPECT_TRUE(anyProblemMentions(badLog, "cannot be opened"));
}
