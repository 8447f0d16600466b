// retrievePassword and resetPassword: reset codes, single use, expiry, revoked sessions.

#include "tests/server/ServerHarness.h"

#include <gtest/gtest.h>

namespace server_test {
namespace {

// Follows a forgotten password from the form request that sends a code to the JSON request that
// spends it, and then logs in to see which password counts. Codes are read back from the harness,
// as a player would read them from the mail. Refused requests are followed by a login or a count
// of sent messages where the test has to show that they changed nothing. Expiry is reached by
// moving the harness clock.
class ServerPassword : public EngineTest {};

using server::CodePurpose;

// Builds the reset request by joining members from jsonText, so the values are put into JSON in
// one place.
std::string resetBody(const std::string& code, const std::string& password, const std::string& account) {
    return "{" + jsonText("code", code) + "," + jsonText("pwd", password) + "," + jsonText("account", account) + "}";
}

TEST_P(ServerPassword, ResetWithTheMailedCodeChangesThePasswordAndEndsOldSessions) {
    ServerHarness server(GetParam());
    Registered who = server.registerAccount("forgot@example.com", "old password");
    // The gold is set before the reset to show later that a new password leaves the balance alone.
    server.setGold(who, 300);
    Json login = server.login("forgot@example.com", "old password");
    ASSERT_TRUE(isSuccess(login));
    std::string secondToken = login["result"]["token"].get<std::string>();

    // The game sends the stored user id, which may be empty or another account's.
    Json sent = server.postForm("retrievePassword", "email=forgot@example.com&userId=");
    ASSERT_TRUE(isSuccess(sent));
    EXPECT_EQ(sent["result"], "code sent");
    std::string code = server.latestCode("forgot@example.com", CodePurpose::Reset);
    ASSERT_EQ(code.size(), 6u);
    // The code must travel by mail alone: if the reply held it, anyone who knows the address could
    // reset the password.
    EXPECT_EQ(sent.dump().find(code), std::string::npos);

    Json reset = server.postJson("resetPassword", resetBody(code, "new password", "forgot@example.com"));
    ASSERT_TRUE(isSuccess(reset));

    // One token is from the registration and one from a login; the reset has to end both.
    for (const std::string& token : {who.token, secondToken}) {
        EXPECT_TRUE(isRefusal(server.get("account", "?userId=" + who.userId, ServerHarness::withToken(token)),
                              "session has ended"));
    }
    EXPECT_TRUE(isRefusal(server.login("forgot@example.com", "old password"), "wrong account or password"));
    Json fresh = server.login("forgot@example.com", "new password");
    ASSERT_TRUE(isSuccess(fresh));
    EXPECT_EQ(fresh["result"]["gold"], 300);

    // The code worked once.
    EXPECT_TRUE(isRefusal(server.postJson("resetPassword", resetBody(code, "third password", "forgot@example.com")),
                          "already used"));
    // The refused third password must not have replaced the second.
    EXPECT_TRUE(isSuccess(server.login("forgot@example.com", "new password")));
}

TEST_P(ServerPassword, RegistrationAndResetCodesAreKeptApart) {
    ServerHarness server(GetParam());
    server.registerAccount("apart@example.com");
    // User id 99 isn't taken from the account; the e-mail address alone decides who gets the code.
    ASSERT_TRUE(isSuccess(server.postForm("retrievePassword", "email=apart@example.com&userId=99")));
    std::string resetCode = server.latestCode("apart@example.com", CodePurpose::Reset);
    std::string registerCode = server.latestCode("apart@example.com", CodePurpose::Register);
    ASSERT_FALSE(registerCode.empty());
    // Two random six-digit codes can be equal by chance. The registration code would then be
    // accepted as the reset code, so the check is skipped in that case.
    if (registerCode != resetCode) {
        EXPECT_TRUE(isRefusal(server.postJson("resetPassword", resetBody(registerCode, "other", "apart@example.com")),
                              "wrong"));
    }
    // The wrong try above costs one attempt but leaves the reset code usable.
    EXPECT_TRUE(isSuccess(server.postJson("resetPassword", resetBody(resetCode, "other", "apart@example.com"))));
}

TEST_P(ServerPassword, ResetCodesExpireAndDieAfterFiveWrongTries) {
    ServerHarness server(GetParam());
    server.registerAccount("tries@example.com");
    ASSERT_TRUE(isSuccess(server.postForm("retrievePassword", "email=tries@example.com&userId=1")));
    std::string code = server.latestCode("tries@example.com", CodePurpose::Reset);
    // Picks a code that surely differs from the real one, even if that happens to be 111111.
    std::string wrong = code == "111111" ? "222222" : "111111";
    // Tries one to four are answered with the number left; the fifth ends the code, and after it
    // even the right code is refused.
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(isRefusal(server.postJson("resetPassword", resetBody(wrong, "newpass", "tries@example.com")), "left"));
    }
    EXPECT_TRUE(isRefusal(server.postJson("resetPassword", resetBody(wrong, "newpass", "tries@example.com")),
                          "too many wrong codes"));
    EXPECT_TRUE(isRefusal(server.postJson("resetPassword", resetBody(code, "newpass", "tries@example.com")),
                          "too many wrong codes"));

    // A new request brings a fresh code in place of the dead one, so the player isn't locked out
    // of resetting.
    ASSERT_TRUE(isSuccess(server.postForm("retrievePassword", "email=tries@example.com&userId=1")));
    code = server.latestCode("tries@example.com", CodePurpose::Reset);
    // One second past the ten-minute lifetime.
    server.clock().advance(601);
    EXPECT_TRUE(isRefusal(server.postJson("resetPassword", resetBody(code, "newpass", "tries@example.com")), "expired"));
    EXPECT_TRUE(isSuccess(server.login("tries@example.com", "secret")));
}

TEST_P(ServerPassword, Refusals) {
    ServerHarness server(GetParam());
    server.registerAccount("known@example.com");
    // Registering has already sent a message, so the refusals are measured against this count and
    // not against zero.
    std::size_t before = server.outboxCount();
    EXPECT_TRUE(isRefusal(server.postForm("retrievePassword", "email=stranger@example.com&userId=1"), "no account"));
    EXPECT_TRUE(isRefusal(server.postForm("retrievePassword", "email=broken&userId=1"), "valid e-mail address"));
    EXPECT_TRUE(isRefusal(server.postForm("retrievePassword", "userId=1"), "missing \"email\""));
    EXPECT_TRUE(isRefusal(server.postForm("retrievePassword", ""), "missing \"email\""));
    EXPECT_EQ(server.outboxCount(), before);

    EXPECT_TRUE(isRefusal(server.postJson("resetPassword", resetBody("123456", "newpass", "stranger@example.com")),
                          "no account"));
    // This account has received a registration code, but that doesn't count as a reset code.
    EXPECT_TRUE(isRefusal(server.postJson("resetPassword", resetBody("123456", "newpass", "known@example.com")),
                          "no code was sent"));
    // The password is too short by one character, and that is reported ahead of the missing code.
    EXPECT_TRUE(isRefusal(server.postJson("resetPassword", resetBody("123456", "np", "known@example.com")),
                          "at least 3 characters"));
    EXPECT_TRUE(isSuccess(server.login("known@example.com", "secret")));
}

TEST_P(ServerPassword, FormValuesMayBePercentEncoded) {
    ServerHarness server(GetParam());
    server.registerAccount("encoded@example.com");
    // %40 is the encoded "@"; the lookup below uses the plain address, so the code must have been
    // stored for the decoded one.
    ASSERT_TRUE(isSuccess(server.postForm("retrievePassword", "email=encoded%40example.com&userId=")));
    EXPECT_FALSE(server.latestCode("encoded@example.com", CodePurpose::Reset).empty());
    // A JSON body is no form: the address is missing.
    EXPECT_TRUE(isRefusal(server.postForm("retrievePassword", "{\"email\":\"encoded@example.com\"}"), "missing \"email\""));
}

INSTANTIATE_TEST_SUITE_P(Engines, ServerPassword, kBothEngines, engineName);

}  // namespace
}  // namespace server_test
