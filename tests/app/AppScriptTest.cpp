// Scripted runs: the program plays level 1 from a script file on the headless front end and
// checks the step and the balance; a failing expectation names its line and fails the run.
// The same script language also runs inside a test over the script front end.

#include <sys/wait.h>

#include <array>
#include <cstdio>

#include "app/GameScript.h"
#include "app/ScriptBackend.h"
#include "platform/headless/HeadlessBackend.h"
#include "tests/app/AppTestSupport.h"
#include "tests/support/CommandRun.h"
#include "tests/support/FileText.h"

namespace {

using app_test::TempFolder;

using ProgramRun = test_support::CommandRun;

// `shell` goes before the program on the shell's command line (a ulimit, say).
ProgramRun RunProgram(const std::string& arguments, const std::string& shell = "") {
    return test_support::runCommand(shell + std::string(CRATELINE_PROGRAM) + " --headless --log-level error " +
                                    arguments + " 2>&1");
}

std::string WriteScript(const TempFolder& folder, const std::string& name, const std::string& text) {
    const std::filesystem::path file = folder / name;
    std::ofstream(file) << text;
    return file.string();
}

// Level 1 from a fresh start; the browser test plays the same file.
const std::string kLevelOne = test_support::readFile(CRATELINE_LEVEL_ONE_SCRIPT);

TEST(AppScript, TheProgramPlaysLevelOneFromAScript) {
    ASSERT_FALSE(kLevelOne.empty()) << "cannot read " << CRATELINE_LEVEL_ONE_SCRIPT;
    TempFolder folder;
    const std::string script = WriteScript(folder, "level1.txt", kLevelOne + "tap buttonNext\nexpect-step Game\n");
    const ProgramRun run = RunProgram("--data-dir " + (folder / "data").string() + " --script " + script);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("passed"), std::string::npos) << run.output;
}

// A player with only a remote: Escape closes the registration screen, Up wraps the focus to
// "Play as visitor", the confirm key presses it and then the visitor panel's button.
TEST(AppScript, KeysAloneEnterAsAVisitorAndPlayLevelOne) {
    TempFolder folder;
    const std::string script = WriteScript(folder, "keys.txt", R"(key p
wait 0.5
expect-active ViewRegister
key escape
expect-hidden ViewRegister
key up
key joystick0
expect-active transVisitorPanel
key return
expect-hidden ViewLogin
key p
expect-step SelectLevel
wait 0.2
key p
expect-step Game
key left
wait 1.2
expect-step Win
expect-gold 200
)");
    const ProgramRun run = RunProgram("--script " + script);
    EXPECT_EQ(run.exitCode, 0) << run.output;
}

// Level 1 again from the result screen's Levels button: the tap on the level tile that
// started on another screen makes no move, and the remote's confirm key (undo) pressed in
// the second before the result screen takes nothing back: the replay earns its 50 gold.
TEST(AppScript, ARemotesUndoInTheWinDelayLeavesTheWinAlone) {
    TempFolder folder;
    const std::string script = WriteScript(folder, "replay.txt", kLevelOne + R"(tap buttonMenu
expect-step SelectLevel
wait 0.2
tap buttonLevel1
expect-step Game
step 2
key left
key p
wait 1.2
expect-step Win
expect-gold 250
tap buttonNext
expect-step Game
)");
    const ProgramRun run = RunProgram("--script " + script);
    EXPECT_EQ(run.exitCode, 0) << run.output;
}

// Level 2 by touch and with a hint: the hint makes the first push of a shortest solution for
// 50 gold, a tap walks two cells, and a push against the wall without targets is reported.
TEST(AppScript, TapsHintsAndDeadEndsInAScript) {
    TempFolder folder;
    const std::string script = WriteScript(folder, "help.txt", kLevelOne + R"(tap buttonNext
expect-step Game
expect-steps 0
key h
wait 0.5
expect-steps 1
expect-gold 150
tap-cell 6 6
wait 0.5
expect-steps 3
key left
wait 0.1
expect-steps 4
expect-message No way to finish from here: undo or restart
)");
    const ProgramRun run = RunProgram("--script " + script);
    EXPECT_EQ(run.exitCode, 0) << run.output;
}

TEST(AppScript, AFailingExpectationNamesItsLineAndFailsTheRun) {
    TempFolder folder;
    const std::string script = WriteScript(folder, "wrong.txt", kLevelOne + "expect-gold 300\n");
    const ProgramRun run = RunProgram("--script " + script);
    EXPECT_EQ(run.exitCode, 3) << run.output;
    EXPECT_NE(run.output.find("line 22: expected 300 gold, the balance is 200"), std::string::npos) << run.output;
}

TEST(AppScript, ExpectationsBeforeTheGameIsThereFailClearly) {
    TempFolder folder;
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"expect-step Menu\n", "line 1: the game is not running yet"},
        {"key p\nwait 0.5\nexpect-step Shop\n", "line 3: expected the step Shop, the step is Menu"},
        {"key p\nwait 0.5\nexpect-step Nowhere\n", "line 3: expect-step needs a screen step"},
        {"key p\nwait 0.5\nexpect-gold lots\n", "line 3: expect-gold needs a whole number"},
        {"key p\nwait 0.5\ntap buttonMissing\n", "line 3: no active object buttonMissing"},
        {"jump 3\n", "line 1: unknown step 'jump'"},
        {"key p\nwait 0.5\ntap-cell 16 2\n", "line 3: tap-cell needs a line and a row of the board, 0 to 15"},
        {"key p\nwait 0.5\ntap-cell 3 4\n", "line 3: tap-cell needs the puzzle screen"},
        {"key p\nwait 0.5\nexpect-steps 1\n", "line 3: expected 1 steps, the step counter shows 0"},
        {"key p\nwait 0.5\nexpect-message\n", "line 3: expect-message needs a text"},
        {"key p\nwait 0.5\nexpect-message gold  not\n", "line 3: expected a message with \"gold  not\""},
        {"wait-server\n", "line 1: the game is not running yet"},
        {"key p\nwait 0.5\nwait-server soon\n", "line 3: wait-server takes at most one number"},
        {"key p\nwait 0.5\nwait-server 0\n", "line 3: wait-server takes at most one number"},
        {"key p\nwait 0.5\nwait-server 1 2\n", "line 3: wait-server takes at most one number"},
        // Nothing waits for a visitor: the step passes at once, the next one fails.
        {"key p\nwait 0.5\nwait-server 0.5\nexpect-step Shop\n", "line 4: expected the step Shop"},
    };
    for (const auto& [text, message] : cases) {
        const ProgramRun run = RunProgram("--script " + WriteScript(folder, "s.txt", text));
        EXPECT_EQ(run.exitCode, 3) << text << run.output;
        EXPECT_NE(run.output.find(message), std::string::npos) << text << run.output;
    }
    const ProgramRun missing = RunProgram("--script " + (folder / "none.txt").string());
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_NE(missing.output.find("cannot read the script"), std::string::npos) << missing.output;
}

// A folder or an endless file given as the script fails at once with its reason; the
// endless one is read only up to the size limit (the run has 1 GB of address space here).
TEST(AppScript, AFolderOrAnEndlessFileIsNoScript) {
    TempFolder folder;
    const ProgramRun directory = RunProgram("--script " + folder.path().string());
    EXPECT_EQ(directory.exitCode, 1);
    EXPECT_NE(directory.output.find("is a folder, not a file of steps"), std::string::npos) << directory.output;

    const ProgramRun endless = RunProgram("--script /dev/zero", "ulimit -v 1000000; ");
    EXPECT_EQ(endless.exitCode, 1) << endless.output;
    EXPECT_NE(endless.output.find("/dev/zero is longer than 1 MiB"), std::string::npos) << endless.output;
}

TEST(AppScript, AScriptedRunWithoutADataFolderLeavesNoSaveBehind) {
    TempFolder home;
    const std::string script = WriteScript(home, "s.txt", kLevelOne);
    const std::string env = "XDG_DATA_HOME=" + (home / "data").string() + " XDG_CONFIG_HOME=" + (home / "config").string();
    FILE* pipe = popen((env + " " + CRATELINE_PROGRAM + " --headless --log-level error --script " + script + " >/dev/null 2>&1").c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    EXPECT_EQ(WEXITSTATUS(pclose(pipe)), 0);
    EXPECT_FALSE(std::filesystem::exists(home / "data" / "crateline"));
    EXPECT_FALSE(std::filesystem::exists(home / "config" / "crateline"));
}

// The script front end: only the script's events reach the game, and time is the script's.
TEST(AppScript, TheScriptFrontEndReplacesInputAndClock) {
    ResetGameState();
    platform::HeadlessBackend inner;
    ScriptBackend backend(inner, 0.02);
    platform::InputEvent stray;
    stray.type = platform::InputEvent::Type::KeyDown;
    stray.key = platform::Key::Escape;
    inner.queue(stray);
    platform::InputEvent resize;
    resize.type = platform::InputEvent::Type::Resize;
    inner.queue(resize);
    platform::InputEvent scripted;
    scripted.type = platform::InputEvent::Type::KeyDown;
    scripted.key = platform::Key::P;
    backend.queue(scripted);

    std::vector<platform::InputEvent> events;
    backend.pollEvents(events);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].type, platform::InputEvent::Type::Resize);
    EXPECT_EQ(events[1].key, platform::Key::P);
    events.clear();
    backend.pollEvents(events);
    EXPECT_TRUE(events.empty());

    EXPECT_EQ(backend.realTimeSeconds(), 0);
    backend.advanceClock();
    backend.advanceClock();
    EXPECT_DOUBLE_EQ(backend.realTimeSeconds(), 0.04);
}

}  // namespace
