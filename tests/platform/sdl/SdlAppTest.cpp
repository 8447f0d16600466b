// The program's flags, its folders, and the program itself run with the offscreen driver.

#include <gtest/gtest.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <fstream>
#include <set>
#include <sstream>

#include "app/AppPaths.h"
#include "assets/AssetPaths.h"
#include "app/CommandLine.h"
#include "platform/config/Settings.h"
#include "tests/support/demo/DemoScene.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/engine/ui/Label.h"
#include "tests/platform/sdl/SdlTestSupport.h"

// Checks the command line, the choice of folders, a demo scene clicked through SDL events, and the
// built program run as a child process. The parser and folder tests call the code directly, with
// argument lists and a lookup function standing in for the environment. The program tests go
// through runProgram, which starts the binary with an environment built from scratch, waits for it
// and returns its exit code and error output. Files are written below a TempDir of each test, so
// no test depends on what another left behind.
extern char** environ;

namespace fs = std::filesystem;

namespace {

TEST(SdlAppCommandLine, ReadsTheProgramsFlagsAndPassesTheRestOn) {
    CommandLine flags;
    std::string error;
    // Values are accepted both as a following argument and after "=", and the order of the flags
    // is free: here --screenshot stands after the --frames it depends on.
    ASSERT_TRUE(CommandLine::parse({"--frames", "30", "--screenshot", "/tmp/a.png", "--window=1920x1080",
                                    "--software", "--fullscreen", "--data-dir", "/tmp/d", "--server-url",
                                    "http://127.0.0.1:9", "--headless"},
                                   flags, error))
        << error;
    EXPECT_EQ(flags.frames, 30);
    EXPECT_EQ(flags.screenshot, "/tmp/a.png");
    EXPECT_EQ(flags.windowWidth, 1920);
    EXPECT_EQ(flags.windowHeight, 1080);
    EXPECT_TRUE(flags.software);
    EXPECT_TRUE(flags.fullscreen);
    EXPECT_TRUE(flags.headless);
    EXPECT_EQ(flags.dataDir.value_or(""), "/tmp/d");
    // Flags the parser does not own are kept with their values, in order, for the settings to
    // read. --headless comes after them and is still recognised as the program's own.
    EXPECT_EQ(flags.settingArguments, (std::vector<std::string>{"--server-url", "http://127.0.0.1:9"}));
}

TEST(SdlAppCommandLine, RejectsBadFlagsWithAMessage) {
    const std::vector<std::vector<std::string>> bad = {
        {"--frames"},                       // no value
        {"--frames", "0"},                  // at least one frame
        {"--frames", "12abc"},
        {"--frames", "-3"},
        {"--window", "1280"},               // no height
        {"--window", "100x100"},            // too small
        {"--window", "axb"},
        {"--screenshot", "/tmp/x.png"},     // without --frames
        {"--data-dir"},
        {"--data-dir", ""},
        {"--software=yes"},                 // takes no value
    };
    // Flags and error are fresh for each list, so a message left by an earlier case cannot pass
    // for this one's.
    for (const auto& arguments : bad) {
        CommandLine flags;
        std::string error;
        EXPECT_FALSE(CommandLine::parse(arguments, flags, error)) << arguments.front();
        EXPECT_FALSE(error.empty()) << arguments.front();
    }
}

TEST(SdlAppPaths, FollowXdgFoldersOrTheDataDirFlag) {
    // Stands in for the process environment, so the result does not depend on the machine's own
    // variables. The lookup captures the map by reference, and entries added further down are seen
    // by later calls.
    std::map<std::string, std::string> env = {{"HOME", "/home/ann"}};
    auto lookup = [&](const std::string& name) -> std::optional<std::string> {
        auto it = env.find(name);
        if (it == env.end()) return std::nullopt;
        return it->second;
    };
    // With only HOME known, each folder falls back to its usual place below it, with the program's
    // name added.
    AppPaths defaults = AppPaths::resolve(lookup, std::nullopt, "/usr/bin/crateline");
    EXPECT_EQ(defaults.configDir, fs::path("/home/ann/.config/crateline"));
    EXPECT_EQ(defaults.dataDir, fs::path("/home/ann/.local/share/crateline"));
    EXPECT_EQ(defaults.settingsFile, fs::path("/home/ann/.config/crateline/settings.conf"));
    EXPECT_EQ(defaults.saveFile.parent_path(), defaults.dataDir);
    EXPECT_EQ(defaults.cacheDir, fs::path("/home/ann/.cache/crateline"));

    env["XDG_CONFIG_HOME"] = "/cfg";
    env["XDG_DATA_HOME"] = "relative/data";  // not absolute: ignored
    AppPaths xdg = AppPaths::resolve(lookup, std::nullopt, "/usr/bin/crateline");
    // Each variable is judged by itself: the config folder moves to /cfg while the relative data
    // path falls back to the one below HOME.
    EXPECT_EQ(xdg.configDir, fs::path("/cfg/crateline"));
    EXPECT_EQ(xdg.dataDir, fs::path("/home/ann/.local/share/crateline"));

    // The flag wins over XDG_CONFIG_HOME, which is still set. Config and data then share the given
    // folder itself, with no program name added, and the cache becomes a subfolder of it.
    AppPaths flag = AppPaths::resolve(lookup, fs::path("/tmp/run1"), "/usr/bin/crateline");
    EXPECT_EQ(flag.configDir, fs::path("/tmp/run1"));
    EXPECT_EQ(flag.dataDir, fs::path("/tmp/run1"));
    EXPECT_EQ(flag.cacheDir, fs::path("/tmp/run1/cache"));
}

TEST(SdlAppPaths, FindAssetsInAnInstalledLayoutBeforeTheBuildTree) {
    sdltest::TempDir dir;
    fs::path prefix = dir.file("prefix");
    // Builds the usual installed tree, with bin beside share. The assets are found from the
    // program's path alone: the lookup knows no variables and no program file is created in bin.
    fs::create_directories(prefix / "bin");
    fs::create_directories(prefix / "share" / "crateline" / "art");
    fs::create_directories(prefix / "share" / "crateline" / "sounds");
    std::ofstream(prefix / "share" / "crateline" / "sounds" / "effect0_button_click.ogg") << "OggS";
    auto none = [](const std::string&) -> std::optional<std::string> { return std::nullopt; };

    AppPaths installed = AppPaths::resolve(none, std::nullopt, prefix / "bin" / "crateline");
    // The expected path is made canonical because the resolved one is. If the temporary folder is
    // reached through a symbolic link, plain paths would differ in spelling though they name the
    // same folder.
    EXPECT_EQ(installed.assetDir, fs::weakly_canonical(prefix / "share" / "crateline"));
    EXPECT_EQ(installed.soundDir, fs::weakly_canonical(prefix / "share" / "crateline" / "sounds"));

    // The program in the build tree finds the sources' assets and the generated sounds and icon
    // by their place relative to it; a copy anywhere else does not (no path of the build
    // machine is compiled in).
    AppPaths built = AppPaths::resolve(none, std::nullopt, CRATELINE_PROGRAM);
    // Stops the test here if nothing was found: with an empty path the next check would look for
    // "art" in the current directory and might find one.
    ASSERT_FALSE(built.assetDir.empty());
    EXPECT_TRUE(fs::exists(built.assetDir / "art"));
    EXPECT_TRUE(fs::exists(built.soundDir / assets::kMusicFiles[0]));
    EXPECT_EQ(built.iconFile.filename(), "crateline.png");
    AppPaths elsewhere = AppPaths::resolve(none, std::nullopt, dir.file("nowhere/crateline"));
    EXPECT_NE(elsewhere.assetDir, built.assetDir);
    EXPECT_NE(elsewhere.soundDir, built.soundDir);

    // An override that does not hold assets is passed over.
    auto bogus = [&](const std::string& name) -> std::optional<std::string> {
        // This folder is never created, so it holds no assets, and the search goes on to the
        // installed tree found above.
        if (name == "CRATELINE_ASSET_DIR") return dir.file("empty");
        return std::nullopt;
    };
    EXPECT_EQ(AppPaths::resolve(bogus, std::nullopt, prefix / "bin" / "crateline").assetDir, installed.assetDir);
}

TEST(SdlAppPaths, CreatesPrivateFoldersAndReportsOnesThatCannotBe) {
    sdltest::TempDir dir;
    auto none = [](const std::string&) -> std::optional<std::string> { return std::nullopt; };
    // Neither "a" nor "b" exists yet, so createFolders has to make the parent as well.
    AppPaths paths = AppPaths::resolve(none, fs::path(dir.file("a/b")), "/usr/bin/crateline");
    std::string error;
    ASSERT_TRUE(paths.createFolders(error)) << error;
    // The mask keeps just the read, write and execute bits; they must be exactly 0700, with
    // nothing for group or others.
    EXPECT_EQ(fs::status(dir.file("a/b")).permissions() & fs::perms::all, fs::perms::owner_all);

    // A regular file where a parent folder is needed makes the creation fail for every user, root
    // included, which removing permissions would not.
    std::ofstream(dir.file("file")) << "x";
    AppPaths blocked = AppPaths::resolve(none, fs::path(dir.file("file/sub")), "/usr/bin/crateline");
    EXPECT_FALSE(blocked.createFolders(error));
    // The message has to name the folder that failed, so that the user can tell which path to
    // correct.
    EXPECT_NE(error.find("file/sub"), std::string::npos);
}

// A real mouse click, through SDL's event queue, the backend and the engine's event system.
TEST(SdlAppDemo, TheButtonAnswersAMouseClick) {
    auto backend = sdltest::openBackend("software");
    ASSERT_TRUE(backend);
    platform::Engine engine(*backend);
    engine.registerScene(DemoScene::kName, DemoScene::recipe(CRATELINE_DEMO_SPRITES));
    engine.LoadScene(DemoScene::kName);
    engine.runFrame();
    platform::GameObject* caption = engine.scene().Find("buttonPress/caption");
    ASSERT_NE(caption, nullptr);
    platform::Label* label = caption->GetComponent<platform::Label>();
    ASSERT_EQ(label->text, "Press me");

    // Press and release are handled in separate frames, as with a real mouse, and one more frame
    // runs before the caption is read.
    auto click = [&](int x, int y) {
        for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
            SDL_Event e{};
            e.type = type;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = x;
            e.button.y = y;
            e.button.windowID = 1;
            SDL_PushEvent(&e);
            engine.runFrame();
        }
        engine.runFrame();
    };
    // Window y grows downwards and canvas y upwards, so the canvas point (0, -170) lies 170 pixels
    // below the window's middle at (640, 360).
    click(640, 360 + 170);  // the button's centre: canvas (0, -170)
    EXPECT_EQ(label->text, "Pressed once");
    click(640, 360 + 170);
    EXPECT_EQ(label->text, "Pressed 2 times");
    click(100, 100);  // beside it: nothing happens
    EXPECT_EQ(label->text, "Pressed 2 times");
}

// A flag's missing value is never taken from the flag after it; "=" still gives a value
// that starts with "--".
TEST(SdlAppCommandLine, AMissingValueIsNotTakenFromTheNextFlag) {
    // Pairs the arguments with the full message expected, so a case that fails for some other
    // reason is noticed.
    struct Case {
        std::vector<std::string> arguments;
        const char* error;
    };
    for (const Case& c : {Case{{"--data-dir", "--frames", "3"}, "--data-dir needs a folder"},
                          Case{{"--script", "--headless"}, "--script needs a script file"},
                          Case{{"--frames", "--headless"}, "--frames needs a number of frames"},
                          Case{{"--window", "--fullscreen"}, "--window needs a size such as 1280x720"}}) {
        CommandLine flags;
        std::string error;
        EXPECT_FALSE(CommandLine::parse(c.arguments, flags, error)) << c.arguments.front();
        EXPECT_EQ(error, c.error);
    }
    CommandLine flags;
    std::string error;
    // After "=" the value is unambiguous, so "--odd" is taken as a folder name and not as a flag.
    ASSERT_TRUE(CommandLine::parse({"--data-dir=--odd", "--frames", "3"}, flags, error)) << error;
    EXPECT_EQ(flags.dataDir.value_or(""), "--odd");
    EXPECT_EQ(flags.frames, 3);

    platform::Settings settings;
    // Two values are missing here. --server-url is followed by --log-level, which must still be
    // read as a flag with its own value "debug"; --set is followed by --headless, which the
    // settings do not know and hand back.
    const auto others = settings.loadCommandLine({"--server-url", "--log-level", "debug", "--set", "--headless"});
    EXPECT_EQ(settings.serverUrl(), platform::Settings::kDefaultServerUrl);
    EXPECT_EQ(settings.logLevel(), platform::LogLevel::Debug);
    EXPECT_EQ(others, (std::vector<std::string>{"--headless"}));
    // Problems are kept in the order of the arguments, and the setting without a value stays at
    // its default.
    ASSERT_EQ(settings.problems().size(), 2u);
    EXPECT_EQ(settings.problems()[0], "command line: --server-url needs a value after it");
    EXPECT_EQ(settings.problems()[1], "command line: --set needs key=value after it");
}

// The exit code stays -1 when the program could not be started or was ended by a signal, so
// neither can be mistaken for a status the tests expect.
struct ProgramRun {
    int exitCode = -1;
    std::string errorOutput;
};

// Runs the program with a private HOME and, unless given other video settings, the offscreen
// video driver.
ProgramRun runProgram(const sdltest::TempDir& dir, std::vector<std::string> arguments,
                      std::vector<std::string> video = {"SDL_VIDEODRIVER=offscreen"}) {
    // The whole environment of the child: nothing is inherited, so a DISPLAY or XDG variable of
    // the calling shell cannot change the result. HOME points into the test's own folder.
    std::vector<std::string> env = {"SDL_AUDIODRIVER=dummy", "HOME=" + dir.file("home"), "PATH=/usr/bin:/bin"};
    env.insert(env.end(), video.begin(), video.end());
    std::vector<char*> envp, argv;
    // The pointers refer to the strings' own storage, so env and arguments must not change from
    // here until the spawn. Both arrays need a null pointer at the end.
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string program = CRATELINE_PROGRAM;
    argv.push_back(program.data());
    for (auto& a : arguments) argv.push_back(a.data());
    argv.push_back(nullptr);

    std::string errFile = dir.file("stderr.txt");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Error output goes to a file rather than a pipe: it is read only after the program has ended,
    // and a full pipe would block the child while the parent waits for it. Truncating lets several
    // runs share one folder.
    posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    ProgramRun run;
    // posix_spawn returns an error number, 0 for success, and takes the path as given without
    // searching PATH.
    if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data()) == 0) {
        int status = 0;
        waitpid(pid, &status, 0);
        run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    std::ifstream in(errFile);
    std::stringstream text;
    text << in.rdbuf();
    run.errorOutput = text.str();
    return run;
}

TEST(SdlAppProgram, WritesAScreenshotOfTheLastFrame) {
    sdltest::TempDir dir;
    std::string shot = dir.file("shot.png");
    ProgramRun run = runProgram(dir, {"--data-dir", dir.file("data"), "--frames", "5", "--window", "960x600",
                                      "--screenshot", shot});
    ASSERT_EQ(run.exitCode, 0) << run.errorOutput;
    // The picture is read back with SDL in the test's own process, so the drivers are chosen here
    // too, before SDL starts.
    sdltest::useHeadlessDrivers();
    SDL_Init(0);
    sdltest::Picture picture(shot);
    ASSERT_TRUE(picture.valid());
    EXPECT_EQ(picture.width(), 960);
    EXPECT_EQ(picture.height(), 600);
    // A drawn frame, not an empty buffer: the logo's backdrop fills the window up to its edges
    // (the canvas takes the window's 16:10), and many colours are on it.
    sdltest::Rgba edge = picture.at(480, 2);
    EXPECT_GT(edge.r + edge.g + edge.b, 0);
    std::set<Uint32> colours;
    // Every eighth pixel each way gives 75 rows of 120, or 9000 samples: enough to see several
    // colours without reading the whole picture.
    for (int y = 0; y < 600; y += 8)
        for (int x = 0; x < 960; x += 8) {
            sdltest::Rgba p = picture.at(x, y);
            // Packs the channels into one number to compare, so (255, 128, 0) becomes 0xFF8000.
            // Alpha is left out, and pixels differing in it alone count as one colour.
            colours.insert(static_cast<Uint32>(p.r << 16 | p.g << 8 | p.b));
        }
    EXPECT_GT(colours.size(), 3u);
    EXPECT_TRUE(fs::is_directory(dir.file("data")));
    // HOME was set to this "home" folder, so these are the places the program would have used
    // without the flag.
    EXPECT_FALSE(fs::exists(dir.file("home/.config/crateline")));  // --data-dir keeps XDG folders untouched
    EXPECT_FALSE(fs::exists(dir.file("home/.local/share/crateline")));
    EXPECT_FALSE(fs::exists(dir.file("home/.cache/crateline")));
    EXPECT_TRUE(fs::is_directory(dir.file("data/cache/sprites")));  // written when the program closed
}

// A renderer name that is not one of SDL's is reported and the automatic choice kept.
TEST(SdlAppProgram, AnUnknownRendererIsReportedAndTheDefaultKept) {
    sdltest::TempDir dir;
    ProgramRun run = runProgram(dir, {"--data-dir", dir.file("data"), "--frames", "3", "--set", "renderer=bogus"});
    // A bad renderer name is a warning only: the run must finish normally and still mention the
    // name in its error output.
    EXPECT_EQ(run.exitCode, 0) << run.errorOutput;
    EXPECT_NE(run.errorOutput.find("renderer \"bogus\" is not known here"), std::string::npos) << run.errorOutput;
}

// Where no display answers, SDL would quietly draw into memory: the game would run with no
// window. It says so and stops instead.
TEST(SdlAppProgram, NoDisplayReachedIsAnErrorNotAnInvisibleGame) {
    sdltest::TempDir dir;
    int unused = 90;
    while (fs::exists("/tmp/.X11-unix/X" + std::to_string(unused))) ++unused;
    // An X server on display N has its socket at /tmp/.X11-unix/XN, so the first number without
    // one, say :91 when X90 exists, reaches no server. The list given here replaces the offscreen
    // driver, which would need no display; --frames ends the run should a window open after all.
    ProgramRun run = runProgram(dir, {"--data-dir", dir.file("data"), "--frames", "3"},
                                {"DISPLAY=:" + std::to_string(unused)});
    // Status 1 is a failure while starting, as distinct from the 2 for a bad command line.
    EXPECT_EQ(run.exitCode, 1) << run.errorOutput;
    EXPECT_NE(run.errorOutput.find("cannot open a window: no display reached (DISPLAY=:" + std::to_string(unused) + ")"),
              std::string::npos)
        << run.errorOutput;
}

TEST(SdlAppProgram, BadFlagsExitWithStatusTwoAndSayWhy) {
    sdltest::TempDir dir;
    ProgramRun unknown = runProgram(dir, {"--data-dir", dir.file("d"), "--no-such-flag"});
    EXPECT_EQ(unknown.exitCode, 2);
    EXPECT_NE(unknown.errorOutput.find("--no-such-flag"), std::string::npos) << unknown.errorOutput;
    // No --data-dir is given here or for --help, so any folder the program might use falls below
    // the private HOME.
    ProgramRun badFrames = runProgram(dir, {"--frames", "many"});
    EXPECT_EQ(badFrames.exitCode, 2);
    EXPECT_NE(badFrames.errorOutput.find("--frames"), std::string::npos);
    ProgramRun help = runProgram(dir, {"--help"});
    EXPECT_EQ(help.exitCode, 0);
}

}  // namespace
