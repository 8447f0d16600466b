#pragma once
// The program's own command-line flags. Flags it does not know are handed on to the
// settings (--server-url URL, --set key=value, ...), which report what they cannot use.

#include <optional>
#include <string>
#include <vector>

struct CommandLine {
    bool help = false;
    bool version = false;                 // --version
    std::optional<std::string> dataDir;   // --data-dir DIR
    bool headless = false;                // --headless
    long frames = 0;                      // --frames N; 0 = run until quit
    std::string screenshot;               // --screenshot FILE (needs --frames)
    int windowWidth = 0, windowHeight = 0;  // --window WxH; 0 = from the settings
    bool fullscreen = false;              // --fullscreen
    bool software = false;                // --software
    std::string script;                   // --script FILE: a scripted run of the game
    std::vector<std::string> settingArguments;  // everything else, in order

    // False with a message for a bad flag or value.
    static bool parse(const std::vector<std::string>& arguments, CommandLine& out, std::string& error);
    static std::string usage();
};
