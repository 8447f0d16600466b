// Scripted runs of the program (`crateline --headless --script`) against the real game
// server, with a remote's keys alone: the arrows, Return (OK) and Escape. The first run types
// the address on the screen keyboard and asks for a code; the second, with the code from the
// server's outbox, registers, logs in and plays: after a pause, OK goes on with the level.

#include <fstream>

#include "tests/account/AccountScreensScene.h"
#include "tests/support/CommandRun.h"

namespace account_screens_test {
namespace {

test_support::CommandRun RunScript(const std::filesystem::path& folder, const std::string& server,
                                   const std::string& name, const std::string& script) {
    const std::filesystem::path file = folder / name;
    std::ofstream(file) << script;
    return test_support::runCommand(std::string(CRATELINE_PROGRAM) + " --headless --log-level error --data-dir " +
                                    (folder / "data").string() + " --server-url " + server + " --script " +
                                    file.string() + " 2>&1");
}

const std::string kAccount = "tv.player@example.com";

// From the logo to the e-mail address typed on the screen keyboard; done moves on to the
// password field.
const std::string kTypeTheAddress = R"(key return
wait 0.5
expect-active ViewRegister
key return
expect-active ScreenKeyboard
remote-type )" + kAccount + R"(
expect-hidden ScreenKeyboard
)";

TEST(AccountsRemoteScript, ARemoteAloneRegistersLogsInAndGoesOnAfterAPause) {
    TempFolder folder;
    GameServer server(folder.path());

    // Down past the two password fields and the code field to the code button.
    const test_support::CommandRun first = RunScript(folder.path(), server.baseUrl(), "code.txt", kTypeTheAddress + R"(key down
key down
key down
key return
wait-server
)");
    ASSERT_EQ(first.exitCode, 0) << first.output;
    const std::string code = server.LatestCode(kAccount, "register").value_or("");
    ASSERT_EQ(code.size(), 6u) << server.output();

    const test_support::CommandRun second = RunScript(folder.path(), server.baseUrl(), "register.txt", kTypeTheAddress + R"(key return
remote-type Secret7
key return
remote-type Secret7
key return
remote-type )" + code + R"(
# done on the code field leaves the focus on the code button; register is two further
key down
key down
key return
wait-server
expect-hidden ViewRegister
expect-active ViewLogin
# up from the address wraps round to the last button; log in is the third
key up
key up
key up
key return
wait-server
expect-hidden ViewLogin
expect-message login success
wait 1.6
key return
expect-step SelectLevel
wait 0.2
key return
expect-step Game
key left
wait 1.2
expect-step Win
key return
expect-step Game
key down
expect-steps 1
# pause: OK at once goes on with the level and its moves
key escape
expect-step Pause
key return
expect-step Game
expect-steps 1
key down
expect-steps 2
)");
    EXPECT_EQ(second.exitCode, 0) << second.output;
    EXPECT_NE(second.output.find("passed"), std::string::npos) << second.output;
}

}  // namespace
}  // namespace account_screens_test
