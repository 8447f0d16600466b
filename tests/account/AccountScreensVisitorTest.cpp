// Entering as a visitor: the first time on a device (a generated account shown on the visitor
// panel) and every later time (straight in, from the login screen that opens for the stored
// visitor), and the random text the account is made of.

#include <array>
#include <map>
#include <regex>
#include <set>

#include "account/DataLogin.h"
#include "account/TavrinnetRegex.h"
#include "platform/store/KeyValueStore.h"
#include "player/GameSession.h"
#include "player/LocalData.h"
#include "player/Utils.h"
#include "screens/HandController.h"
#include "screens/UIStep.h"
#include "screens/ViewController.h"
#include "tests/account/AccountScreensScene.h"

namespace account_screens_test {
namespace {

// The account screens given a session of their own, with its own save and store.
class AccountScreensOwnSession : public AccountScreensTest {
protected:
    AccountScreensOwnSession() : ownStore(folder_.path() / "own.db") {
        session.save = &own;
        session.store = &ownStore;
        own.UseSession(&session);
        screensSession = &session;
    }
    // The scene goes before the session it was given.
    ~AccountScreensOwnSession() override { TearDownScene(); }

    platform::KeyValueStore ownStore;
    LocalData own;
    GameSession session;
};

TEST_F(AccountScreensOwnSession, AVisitorMadeOnTheLoginScreenAndTheMenusSaveStayInTheSession) {
    own.goldVisitor = 75;
    Start({"", "", "", 1, 0, "", "", 0});
    Tap("ViewRegister", "buttonLogin");
    Tap("ViewLogin", "buttonLoginVisitor");
    const std::string acc = FieldText("ViewLogin", "textAcc");
    ASSERT_FALSE(acc.empty());
    EXPECT_TRUE(Shown("ViewLogin/transVisitorPanel"));
    EXPECT_EQ(own.visitorAcc, acc);
    EXPECT_EQ(own.Gold, 75);
    EXPECT_EQ(ownStore.getString("visitorAcc", ""), acc);
    EXPECT_EQ(account->LoginType, 0);
    // The game's own save and store have no visitor.
    EXPECT_TRUE(LocalData::GetInstance().visitorAcc.empty());
    EXPECT_FALSE(store->hasKey("visitorAcc"));

    // The menu beneath saves the session's save data when the player asks to leave.
    Tap("ViewLogin", "transVisitorPanel/imgBackRect/buttonVisitorClose");
    driver().step();
    own.levelStep[0] = 31;
    Tap("ViewMenu", "buttonExit");
    EXPECT_EQ(controller->currentUIStep, UIStep::ExitPanel);
    EXPECT_EQ(ownStore.getInt("levelStep0", 0), 31);
    EXPECT_FALSE(store->hasKey("levelStep0"));
}

TEST_F(AccountScreensTest, TheFirstVisitorLoginMakesAnAccountAndShowsItOnThePanel) {
    Start({"", "", "", 1, 0, "", "", 0});
    Tap("ViewRegister", "buttonLogin");
    LocalData::GetInstance().goldVisitor = 260;
    LocalData::GetInstance().Gold = 9;
    Tap("ViewLogin", "buttonLoginVisitor");

    const std::string acc = FieldText("ViewLogin", "textAcc");
    const std::string pass = FieldText("ViewLogin", "textPass");
    EXPECT_TRUE(std::regex_match(acc, std::regex(R"([A-Za-z0-9]{8}\.@crateline\.test)"))) << acc;
    EXPECT_TRUE(std::regex_match(pass, std::regex(R"([A-Za-z0-9]{8})"))) << pass;
    EXPECT_TRUE(TavrinCommonSupport::TavrinnetRegex::IsEmail(acc));
    EXPECT_TRUE(Shown("ViewLogin/transVisitorPanel"));
    EXPECT_EQ(LabelText("ViewLogin/transVisitorPanel/imgBackRect/textVisitorAcc"), "Account:" + acc);
    EXPECT_EQ(LabelText("ViewLogin/transVisitorPanel/imgBackRect/textVisitorPass"), "Password:" + pass);
    EXPECT_EQ(LocalData::GetInstance().Gold, 260);
    EXPECT_EQ(account->LoginType, 0);
    EXPECT_EQ(store->getString("visitorAcc", ""), acc);
    EXPECT_EQ(store->getString("visitorPass", ""), pass);
    EXPECT_TRUE(store->hasKey("LoginType"));
    // The login screen stays under the panel, and the menu's hand stays away, until closed.
    EXPECT_TRUE(Shown("ViewLogin"));
    EXPECT_FALSE(hand->gameObject().activeInHierarchy());
    EXPECT_FALSE(driver().tapObject("ViewLogin/imgBackRect/buttonLogin"));

    Tap("ViewLogin", "transVisitorPanel/imgBackRect/buttonVisitorClose");
    EXPECT_FALSE(Shown("ViewLogin"));
    EXPECT_FALSE(Shown("ViewMenu/buttonCopy"));
    driver().step();
    EXPECT_TRUE(hand->gameObject().activeInHierarchy());
    EXPECT_EQ(hand->currentButtonIndex, HandController::MENU_START);
    EXPECT_EQ(controller->currentUIStep, UIStep::Menu);
}

TEST_F(AccountScreensTest, ALaterVisitorLoginGoesStraightInWithTheVisitorBalance) {
    Start({"old@example.com", "pw1", "5", 1, 0, "Qw3rTy12.@crateline.test", "Zx9Cv8Bn", 480});
    EXPECT_EQ(FieldText("ViewLogin", "textAcc"), "Qw3rTy12.@crateline.test");
    Tap("ViewLogin", "buttonLoginVisitor");
    EXPECT_FALSE(Shown("ViewLogin"));
    EXPECT_FALSE(Shown("ViewLogin/transVisitorPanel"));
    EXPECT_EQ(LocalData::GetInstance().visitorAcc, "Qw3rTy12.@crateline.test");
    EXPECT_EQ(LocalData::GetInstance().visitorPass, "Zx9Cv8Bn");
    EXPECT_EQ(LocalData::GetInstance().Gold, 480);
    EXPECT_EQ(account->LoginType, 0);
    EXPECT_EQ(store->getInt("LoginType", -1), 0);
    EXPECT_FALSE(Shown("ViewMenu/buttonCopy"));
}

// A device whose only way in is its visitor account opens the login screen, filled with the
// visitor when "remember me" is on (empty fields otherwise), not the registration screen of a
// fresh device; the visitor button goes straight in.
TEST_F(AccountScreensTest, AStoredVisitorStartsOnTheLoginScreenFilledWhenRemembered) {
    Start({"", "", "", 1, 0, "Qw3rTy12.@crateline.test", "Zx9Cv8Bn", 70});
    EXPECT_FALSE(Shown("ViewRegister"));
    EXPECT_TRUE(Shown("ViewLogin"));
    EXPECT_EQ(FieldText("ViewLogin", "textAcc"), "Qw3rTy12.@crateline.test");
    EXPECT_EQ(FieldText("ViewLogin", "textPass"), "Zx9Cv8Bn");
    Tap("ViewLogin", "buttonLoginVisitor");
    EXPECT_FALSE(Shown("ViewLogin"));
    EXPECT_EQ(LocalData::GetInstance().Gold, 70);
}

TEST_F(AccountScreensTest, AStoredVisitorNotRememberedStartsOnAnEmptyLoginScreen) {
    Start({"", "", "", 0, 0, "Qw3rTy12.@crateline.test", "Zx9Cv8Bn", 70});
    EXPECT_FALSE(Shown("ViewRegister"));
    EXPECT_EQ(FieldText("ViewLogin", "textAcc"), "");
    EXPECT_EQ(FieldText("ViewLogin", "textPass"), "");
}

TEST_F(AccountScreensTest, AVisitorWithoutItsPasswordIsNoWayIn) {
    Start({"", "", "", 1, 0, "Qw3rTy12.@crateline.test", "", 0});
    EXPECT_TRUE(Shown("ViewRegister"));
}

TEST(AccountScreensRandomText, HasTheAskedLengthAndOnlyLettersAndDigits) {
    EXPECT_EQ(Utils::GetRanomStr(0), "");
    for (int length : {1, 8, 255}) {
        std::string text = Utils::GetRanomStr(static_cast<std::uint8_t>(length));
        EXPECT_EQ(text.size(), static_cast<size_t>(length));
        EXPECT_TRUE(std::regex_match(text, std::regex("[A-Za-z0-9]*"))) << text;
    }
    // Two visitor passwords are not the same (a chance of one in 62 to the 8th).
    std::set<std::string> seen;
    for (int i = 0; i < 100; ++i) seen.insert(Utils::GetRanomStr(8));
    EXPECT_EQ(seen.size(), 100u);
}

TEST(AccountScreensRandomText, EveryCharacterIsEquallyLikely) {
    // 620000 characters: 10000 expected of each, give or take 100. A byte taken modulo 62
    // would favour the first eight characters by a quarter.
    std::map<char, int> counts;
    for (int i = 0; i < 2500; ++i)
        for (char c : Utils::GetRanomStr(248)) ++counts[c];
    EXPECT_EQ(counts.size(), 62u);
    for (const auto& [c, n] : counts) {
        EXPECT_GT(n, 9500) << c;
        EXPECT_LT(n, 10500) << c;
    }
}

}  // namespace
}  // namespace account_screens_test
