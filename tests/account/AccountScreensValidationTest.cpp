// What the account screens refuse before sending anything, in the order of their checks, and
// the 60-second cool-downs of the three code buttons.

#include <algorithm>

#include "account/DataLogin.h"
#include "account/NetClient.h"
#include "account/ViewChangePassword.h"
#include "account/ViewLogin.h"
#include "account/ViewRegister.h"
#include "platform/engine/ui/InputField.h"
#include "tests/account/AccountScreensScene.h"

namespace account_screens_test {
namespace {

constexpr const char* kStored = "me@example.com";

struct Case {
    const char* acc;
    const char* pass;
    const char* cor;
    const char* code;
    const char* message;  // "" = accepted: the request goes out
};

// The first failing check decides; lengths count UTF-16 code units ("𝄞" counts two).
const std::vector<Case> kCases = {
    {"", "abc", "abc", "1234", "please enter right email"},
    {"not.an.address", "ab", "xy", "12", "please enter right email"},
    {"me@example", "abc", "abc", "1234", "please enter right email"},
    {"me@example.com", "ab", "xy", "1234", "password not same"},
    {"me@example.com", "abc", "abd", "", "password not same"},
    {"me@example.com", "abc ", "abc", "1234", "password not same"},
    {"me@example.com", "ab", "ab", "1234", "password length less 3"},
    {"me@example.com", "", "", "", "password length less 3"},
    {"me@example.com", "é1", "é1", "1234", "password length less 3"},
    {"me@example.com", "𝄞", "𝄞", "1234", "password length less 3"},
    {"me@example.com", "abc", "abc", "123", "code is wrong"},
    {"me@example.com", "abc", "abc", "", "code is wrong"},
    {"me@example.com", "𝄞a", "𝄞a", "1234", ""},
    {"me@example.com", "abc", "abc", "1234", ""},
    {"张三@例子.com", "密码码", "密码码", "0000", ""},
};

class AccountScreensValidation : public AccountScreensTest {
protected:
    // Lines "start connectting......" the server client wrote: one per request sent.
    long RequestsSent() const {
        std::vector<std::string> lines = DebugLines();
        return std::count_if(lines.begin(), lines.end(),
                             [](const std::string& l) { return l.rfind("start connectting......", 0) == 0; });
    }
    void Fill(const std::string& screen, const char* acc, const char* pass, const char* cor, const char* code) {
        Field(screen, "textAcc")->SetText(acc);
        Field(screen, "textPass")->SetText(pass);
        Field(screen, "textPassCor")->SetText(cor);
        Field(screen, "textCode")->SetText(code);
    }
    void CheckScreen(const std::string& screen, const std::string& button) {
        for (const Case& c : kCases) {
            SCOPED_TRACE(screen + " " + c.acc + " / " + c.pass + " / " + c.cor + " / " + c.code);
            driver().advance(1.6);  // the message line of the last case is gone
            const long before = RequestsSent();
            Fill(screen, c.acc, c.pass, c.cor, c.code);
            Tap(screen, button);
            if (*c.message) {
                EXPECT_EQ(MessageLine(), c.message);
                EXPECT_EQ(RequestsSent(), before);
            } else {
                EXPECT_EQ(RequestsSent(), before + 1);
                ASSERT_TRUE(WaitForReply());
            }
            // Refused or not, the fields keep what was typed.
            EXPECT_EQ(FieldText(screen, "textAcc"), c.acc);
            EXPECT_EQ(FieldText(screen, "textPass"), c.pass);
            EXPECT_EQ(FieldText(screen, "textCode"), c.code);
        }
    }
};

TEST_F(AccountScreensValidation, TheRegistrationScreenChecksInOrderBeforeSending) {
    Start();
    CheckScreen("ViewRegister", "buttonRegister");
    // The last registration went out with the account, password and code of the fields.
    EXPECT_EQ(account->userAccount, "张三@例子.com");
    EXPECT_EQ(account->userPasswrod, "密码码");
    EXPECT_EQ(account->code, "0000");
}

TEST_F(AccountScreensValidation, ThePasswordScreenChecksInOrderBeforeSending) {
    Start({kStored, "secret", "17", 1, 1, "", "", 0});
    Tap("ViewLogin", "buttonForgot");
    CheckScreen("ViewChangePassword", "buttonEnter");
    EXPECT_EQ(account->CurAccount, "张三@例子.com");
    EXPECT_EQ(account->CurCode, "0000");
}

TEST_F(AccountScreensValidation, TheLoginScreenChecksTheAddressThenThePasswordLength) {
    Start({kStored, "secret", "17", 0, 1, "", "", 0});
    const std::vector<Case> cases = {
        {"", "abc", "", "", "please enter right email"},
        {"me@example.c", "ab", "", "", "please enter right email"},
        {"me@example.com", "ab", "", "", "password length less 3"},
        {"me@example.com", "𝄞", "", "", "password length less 3"},
        {"me@example.com", "abc", "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.acc) + " / " + c.pass);
        driver().advance(1.6);
        const long before = RequestsSent();
        Field("ViewLogin", "textAcc")->SetText(c.acc);
        Field("ViewLogin", "textPass")->SetText(c.pass);
        Tap("ViewLogin", "buttonLogin");
        if (*c.message) {
            EXPECT_EQ(MessageLine(), c.message);
            EXPECT_EQ(RequestsSent(), before);
        } else {
            EXPECT_EQ(RequestsSent(), before + 1);
            EXPECT_EQ(account->CurAccount, c.acc);
            EXPECT_EQ(account->CurPassword, c.pass);
            ASSERT_TRUE(WaitForReply());
            EXPECT_EQ(MessageLine(), "wrong account or password");
        }
        EXPECT_TRUE(Shown("ViewLogin"));
    }
}

TEST_F(AccountScreensValidation, TheLoginScreensCodeButtonOnlyCountsDown) {
    Start({kStored, "secret", "17", 1, 1, "", "", 0});
    const long before = RequestsSent();
    Tap("ViewLogin", "buttonCode");
    driver().step();
    EXPECT_EQ(LabelText("ViewLogin/imgBackRect/buttonCode/caption"), "59S");
    driver().advance(10);
    Tap("ViewLogin", "buttonCode");  // within 60 seconds: nothing
    EXPECT_EQ(LabelText("ViewLogin/imgBackRect/buttonCode/caption"), "49S");
    driver().advance(49.5);
    EXPECT_EQ(LabelText("ViewLogin/imgBackRect/buttonCode/caption"), "0S");
    driver().advance(0.6);
    EXPECT_EQ(LabelText("ViewLogin/imgBackRect/buttonCode/caption"), "Get Verification Code");
    EXPECT_EQ(login->timeButtonCodeCD, 0);
    std::vector<std::string> lines = DebugLines();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), std::string("获得验证码:") + kStored), 1);
    EXPECT_EQ(RequestsSent(), before);
    Tap("ViewLogin", "buttonCode");  // ready again
    driver().step();
    EXPECT_EQ(LabelText("ViewLogin/imgBackRect/buttonCode/caption"), "59S");
}

TEST_F(AccountScreensValidation, TheRegistrationCodeButtonWaitsSixtySecondsAfterACodeWasSent) {
    Start();
    const std::string caption = "ViewRegister/imgBackRect/buttonCode/caption";
    // An address the check refuses sends nothing and leaves the button ready.
    Field("ViewRegister", "textAcc")->SetText("nobody");
    Tap("ViewRegister", "buttonCode");
    EXPECT_EQ(MessageLine(), "please enter right email");
    EXPECT_EQ(server->OutboxCount(), 0u);
    EXPECT_EQ(LabelText(caption), "Get Verification Code");

    Field("ViewRegister", "textAcc")->SetText("new@example.com");
    Tap("ViewRegister", "buttonCode");
    ASSERT_TRUE(WaitForReply());
    driver().advance(30.5);
    EXPECT_EQ(LabelText(caption), "code sent  <29S>");
    Tap("ViewRegister", "buttonCode");  // counting down: nothing is sent
    driver().step(3);
    EXPECT_EQ(server->OutboxCount(), 1u);
    driver().advance(29);
    EXPECT_EQ(LabelText(caption), "code sent  <0S>");
    driver().advance(0.6);
    EXPECT_EQ(LabelText(caption), "Get Verification Code");
    EXPECT_EQ(registration->timeButtonCodeCD, 0);

    // Another code, then back to the login and open again: the countdown is gone.
    Tap("ViewRegister", "buttonCode");
    ASSERT_TRUE(WaitForReply());
    EXPECT_EQ(server->OutboxCount(), 2u);
    driver().step();
    EXPECT_EQ(LabelText(caption), "code sent  <59S>");
    Tap("ViewRegister", "buttonLogin");
    EXPECT_FALSE(Shown("ViewRegister"));
    Tap("ViewLogin", "buttonRegister");
    EXPECT_TRUE(Shown("ViewRegister"));
    EXPECT_EQ(LabelText(caption), "Get Verification Code");
    EXPECT_EQ(registration->timeButtonCodeCD, 0);
    EXPECT_EQ(FieldText("ViewRegister", "textAcc"), "");
}

TEST_F(AccountScreensValidation, ThePasswordCodeButtonCountsDownOnlyWhileItsScreenIsOpen) {
    Start();
    RegisterThroughScreen("reset@example.com", "first");
    ASSERT_EQ(MessageLine(), "register success");
    const std::string caption = "ViewChangePassword/imgBackRect/buttonCode/caption";
    Tap("ViewLogin", "buttonForgot");
    Field("ViewChangePassword", "textAcc")->SetText("reset@example.com");
    Tap("ViewChangePassword", "buttonCode");
    ASSERT_TRUE(WaitForReply());
    driver().step();
    EXPECT_EQ(LabelText(caption), "59S");
    const size_t mails = server->OutboxCount();
    Tap("ViewChangePassword", "buttonCode");
    driver().step(3);
    EXPECT_EQ(server->OutboxCount(), mails);

    // Closed, the countdown stands still; opened again, it starts over idle.
    Tap("ViewChangePassword", "buttonBack");
    const float left = password->timeButtonCodeCD;
    driver().advance(5);
    EXPECT_EQ(password->timeButtonCodeCD, left);
    Tap("ViewLogin", "buttonForgot");
    EXPECT_EQ(LabelText(caption), "Get Verification Code");
    EXPECT_EQ(password->timeButtonCodeCD, 0);
}

TEST_F(AccountScreensValidation, ThePasswordHintShowsForThreeSeconds) {
    Start();
    EXPECT_FALSE(Shown("ViewRegister/imgBackRect/textPassInfo"));
    Tap("ViewRegister", "buttonPassInfo");
    EXPECT_TRUE(Shown("ViewRegister/imgBackRect/textPassInfo"));
    driver().advance(2.8);
    EXPECT_TRUE(Shown("ViewRegister/imgBackRect/textPassInfo"));
    driver().advance(0.3);
    EXPECT_FALSE(Shown("ViewRegister/imgBackRect/textPassInfo"));
}

}  // namespace
}  // namespace account_screens_test
