/*
 * Turns the argument list into a CommandLine in one pass from left to right. Each argument is
 * split into a flag and an optional inline value, then two small helpers either fetch the value or
 * refuse one. The first error stops the parse with a message, and the rule that ties two flags
 * together is checked after the loop. Unknown arguments are collected unchanged for the settings.
 */
#include "app/CommandLine.h"

#include <charconv>

namespace {

// The number must fill the whole text: "3x", "+3", an empty text and a value too big for long all
// fail. After a failure, out may already hold the leading digits, as with "3x", so callers must
// check the result first.
bool parseNumber(const std::string& text, long& out) {
    const char* end = text.data() + text.size();
    auto [rest, failure] = std::from_chars(text.data(), end, out);
    return failure == std::errc() && rest == end;
}

// "1280x720" (also "1280X720").
bool parseWindowSize(const std::string& text, int& width, int& height) {
    // Splits at the first x, so "1280x720x2" leaves "720x2" as the height, which parseNumber
    // refuses.
    size_t x = text.find_first_of("xX");
    if (x == std::string::npos) return false;
    // Parsed into locals, so width and height are written only when both numbers are valid and in
    // range.
    long w = 0, h = 0;
    if (!parseNumber(text.substr(0, x), w) || !parseNumber(text.substr(x + 1), h)) return false;
    if (w < 320 || h < 180 || w > 16384 || h > 16384) return false;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

}  // namespace

bool CommandLine::parse(const std::vector<std::string>& arguments, CommandLine& out, std::string& error) {
    // Starts from the defaults, so nothing from an earlier parse remains. After a failure, out
    // holds the flags read up to that point.
    out = CommandLine();
    for (size_t i = 0; i < arguments.size(); ++i) {
        // A copy, because the split below shortens it while arguments[i] must stay whole for
        // settingArguments.
        std::string flag = arguments[i];
        std::string value;
        bool hasInlineValue = false;
        if (flag.rfind("--", 0) == 0) {
            // Cuts at the first equals sign, so "--data-dir=a=b" gives the value "a=b".
            size_t equals = flag.find('=');
            if (equals != std::string::npos) {
                value = flag.substr(equals + 1);
                flag = flag.substr(0, equals);
                hasInlineValue = true;
            }
        }
        // Leaves value filled in and, when the value is a separate argument, moves i past it so
        // the loop does not read it as a flag.
        auto takeValue = [&](const char* what) {
            if (hasInlineValue) return true;
            // The next flag is no value: "--data-dir --frames 3" lacks the folder. A value
            // that starts with "--" goes after an equals sign.
            if (i + 1 >= arguments.size() || arguments[i + 1].rfind("--", 0) == 0) {
                error = flag + " needs " + what;
                return false;
            }
            value = arguments[++i];
            return true;
        };
        auto noValue = [&] {
            if (!hasInlineValue) return true;
            error = flag + " takes no value";
            return false;
        };

        if (flag == "--help" || flag == "-h") {
            if (!noValue()) return false;
            out.help = true;
        } else if (flag == "--version") {
            if (!noValue()) return false;
            out.version = true;
        } else if (flag == "--data-dir") {
            if (!takeValue("a folder")) return false;
            // takeValue accepts "--data-dir=" because an inline value is present, so emptiness has
            // to be caught here.
            if (value.empty()) {
                error = "--data-dir needs a folder";
                return false;
            }
            out.dataDir = value;
        } else if (flag == "--headless") {
            if (!noValue()) return false;
            out.headless = true;
        } else if (flag == "--frames") {
            if (!takeValue("a number of frames")) return false;
            if (!parseNumber(value, out.frames) || out.frames < 1) {
                error = "--frames needs a whole number of at least 1, not \"" + value + "\"";
                return false;
            }
        } else if (flag == "--screenshot") {
            if (!takeValue("a file name")) return false;
            if (value.empty()) {
                error = "--screenshot needs a file name";
                return false;
            }
            out.screenshot = value;
        } else if (flag == "--window") {
            if (!takeValue("a size such as 1280x720")) return false;
            if (!parseWindowSize(value, out.windowWidth, out.windowHeight)) {
                error = "--window needs a size such as 1280x720 (320x180 at least), not \"" + value + "\"";
                return false;
            }
        } else if (flag == "--fullscreen") {
            if (!noValue()) return false;
            out.fullscreen = true;
        } else if (flag == "--script") {
            if (!takeValue("a script file")) return false;
            if (value.empty()) {
                error = "--script needs a script file";
                return false;
            }
            out.script = value;
        } else if (flag == "--software") {
            if (!noValue()) return false;
            out.software = true;
        } else {
            // "--server-url URL" ends up as two entries, one per pass of the loop, so order
            // matters to whoever reads the list. "--set=key=value" stays a single entry.
            out.settingArguments.push_back(arguments[i]);
        }
    }
    // Checked after the loop so that the two flags may come in either order. Zero can only mean
    // that --frames was not given, since the parser refuses values below 1.
    if (!out.screenshot.empty() && out.frames == 0) {
        error = "--screenshot needs --frames N (the screenshot is of the last frame)";
        return false;
    }
    return true;
}

// Also lists flags that parse does not match itself, such as --windowed; those travel through
// settingArguments.
std::string CommandLine::usage() {
    return R"(Usage: crateline [options]

Crateline, a box-pushing puzzle game.

Options:
  --help               show this text and exit
  --version            print the version and exit
  --data-dir DIR       keep settings and save data in DIR instead of the XDG folders
  --headless           run without a window (the engine's headless backend)
  --frames N           quit after N frames
  --screenshot FILE    with --frames: write the last frame to FILE as PNG
  --window WxH         window size in pixels, e.g. 1920x1080
  --fullscreen         start in fullscreen (F11 toggles)
  --windowed           start in a window
  --software           use SDL's software renderer instead of OpenGL
  --script FILE        play the game from a script of steps (see the README); with no
                       --data-dir the run starts from a fresh save that is thrown away

Settings (also read from settings.conf and CRATELINE_<KEY> environment variables):
  --server-url URL     game server base URL
  --app-id ID          six-digit application id
  --http-timeout S     HTTP time-out in seconds
  --log-level LEVEL    error, warning, info or debug
  --log-destination D  stderr, none or a file
  --handle-type N      remote-control mode: 1 = on (the desktop default), 0 = off
  --set KEY=VALUE      any setting by its key

Exit status: 0 on success, 1 when the program cannot run, 2 for a bad command line,
3 when a --script step fails.
)";
}
