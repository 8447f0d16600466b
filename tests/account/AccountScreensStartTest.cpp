// The account screens when the game scene starts: what opens, what is filled in, and that
// nothing logs in by itself.

#include <algorithm>

#include "account/DataLogin.h"
#include "account/ViewLogin.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/InputField.h"
#include "platform/engine/ui/Label.h"
#include "screens/UIStep.h"
#include "screens/ViewController.h"
#include "tests/account/AccountScreensScene.h"

namespace account_screens_test {
namespace {

bool HasLine(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

TEST_F(AccountScreensTest, AFreshDeviceOpensTheRegistrationScreenOverTheLoginScreen) {
    Start();
    EXPECT_TRUE(Shown("ViewLogin"));
    EXPECT_TRUE(Shown("ViewRegister"));
    EXPECT_FALSE(Shown("ViewChangePassword"));
    EXPECT_FALSE(Shown("ViewLogin/transVisitorPanel"));
    EXPECT_TRUE(HasLine(DebugLines(), "本地没有账号/密码数据，打开注册页面让玩家注册"));
    EXPECT_TRUE(HasLine(DebugLines(), "初始化登陆页面"));
    EXPECT_TRUE(HasLine(DebugLines(), "初始化忘记密码页面"));
    EXPECT_EQ(LabelText("ViewRegister/imgBackRect/buttonCode/caption"), "Get Verification Code");
    EXPECT_EQ(LabelText("ViewLogin/imgBackRect/buttonCode/caption"), "Get Verification Code");
    // The menu stays beneath, on its own step, and cannot be tapped through the screens.
    EXPECT_TRUE(Shown("ViewMenu"));
    EXPECT_EQ(controller->currentUIStep, UIStep::Menu);
    EXPECT_FALSE(driver().tapObject("ViewMenu/buttonStart"));

    // Back to the login screen: nothing was filled in, nothing was logged in.
    Tap("ViewRegister", "buttonLogin");
    EXPECT_FALSE(Shown("ViewRegister"));
    EXPECT_EQ(FieldText("ViewLogin", "textAcc"), "");
    EXPECT_EQ(FieldText("ViewLogin", "textPass"), "");
    EXPECT_EQ(LabelText("ViewLogin/imgBackRect/textUserId"), "");
}

struct StoredCase {
    const char* what;
    StoredAccount stored;
    const char* account;
    const char* password;
    const char* typeLine;  // the "…login type" line, or "" when none is written
};

TEST_F(AccountScreensTest, StoredCredentialsAreFilledInByRememberAndLoginType) {
    const std::vector<StoredCase> cases = {
        {"remember off", {"me@example.com", "secret", "17", 0, 1, "", "", 0}, "", "", ""},
        {"server account", {"me@example.com", "secret", "17", 1, 1, "", "", 0}, "me@example.com", "secret",
         "1login type"},
        {"visitor", {"me@example.com", "secret", "17", 1, 0, "AbCd1234.@crateline.test", "pw12XY78", 40},
         "AbCd1234.@crateline.test", "pw12XY78", "0login type"},
        {"visitor without a visitor account", {"me@example.com", "secret", "17", 1, 0, "", "", 0}, "", "", "0login type"},
        {"a stored remember value other than 0 and 1", {"me@example.com", "secret", "17", 7, 1, "", "", 0}, "", "", ""},
    };
    for (const StoredCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh scene and stores per case, as a fresh start of the program.
        TearDownScene();
        Start(c.stored);
        EXPECT_TRUE(Shown("ViewLogin"));
        EXPECT_FALSE(Shown("ViewRegister"));
        EXPECT_EQ(FieldText("ViewLogin", "textAcc"), c.account);
        EXPECT_EQ(FieldText("ViewLogin", "textPass"), c.password);
        EXPECT_EQ(LabelText("ViewLogin/imgBackRect/textUserId"), "");
        const std::vector<std::string> lines = DebugLines();
        EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                                [](const std::string& l) { return l.find("login type") != std::string::npos; }),
                  *c.typeLine ? 1 : 0);
        if (*c.typeLine) {
            EXPECT_TRUE(HasLine(lines, c.typeLine));
        }
        // The remember toggle shows "remembering" only for the value 1.
        auto* image = Find("ViewLogin", "buttonRemember")->GetComponent<platform::Image>();
        EXPECT_EQ(image->sprite, login->spriteBtnRemember[c.stored.userDataRemember == 1 ? 1 : 0]);
        // Nothing logs in by itself.
        driver().advance(0.5);
        EXPECT_TRUE(Shown("ViewLogin"));
        EXPECT_EQ(account->LoginType, c.stored.LoginType);
    }
}

TEST_F(AccountScreensTest, PasswordsAreShownAsStarsAndTheRememberToggleIsNotSavedByItself) {
    Start({"me@example.com", "secret", "17", 1, 1, "", "", 0});
    EXPECT_EQ(LabelText("ViewLogin/imgBackRect/textPass/text"), "******");
    EXPECT_EQ(LabelText("ViewLogin/imgBackRect/textAcc/text"), "me@example.com");

    Tap("ViewLogin", "buttonRemember");
    EXPECT_EQ(account->userDataRemember, 0);
    auto* image = Find("ViewLogin", "buttonRemember")->GetComponent<platform::Image>();
    EXPECT_EQ(image->sprite, login->spriteBtnRemember[0]);
    EXPECT_EQ(store->getInt("userDataRemember", -1), 1);
    Tap("ViewLogin", "buttonRemember");
    EXPECT_EQ(account->userDataRemember, 1);
    EXPECT_EQ(image->sprite, login->spriteBtnRemember[1]);
}

}  // namespace
}  // namespace account_screens_test
