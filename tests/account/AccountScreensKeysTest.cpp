// Keys while the account screens are up: the menu's focus hand is away and its keys do not
// reach the covered menu, typed text goes to the focused field only, and the screens' own
// navigation (Tab, arrows, Return, the gamepad's confirm, Escape) reaches every field and
// button, so that a remote alone can enter the game.

#include "account/DataLogin.h"
#include "account/ViewLogin.h"
#include "account/ViewRegister.h"
#include "platform/engine/Backend.h"
#include "platform/engine/ui/InputField.h"
#include "platform/engine/ui/Label.h"
#include "screens/HandController.h"
#include "screens/UIStep.h"
#include "screens/ViewController.h"
#include "tests/account/AccountScreensScene.h"

namespace account_screens_test {
namespace {

using platform::InputEvent;
namespace Key = platform::Key;

const StoredAccount kReturning{"me@example.com", "secret", "17", 0, 1, "", "", 0};

class AccountScreensKeys : public AccountScreensTest {
protected:
    // A key as a keyboard sends it while text input is on: the key, then its text.
    void TypeKey(int key, const std::string& text) {
        InputEvent down;
        down.type = InputEvent::Type::KeyDown;
        down.key = key;
        driver().queue(down);
        InputEvent typed;
        typed.type = InputEvent::Type::Text;
        typed.text = text;
        driver().queue(typed);
        driver().step();
        driver().releaseKey(key);
    }
    platform::InputField* Focused() { return driver().engine().eventSystem().focusedField(); }
};

TEST_F(AccountScreensKeys, APTypedIntoAFieldIsTextAndDoesNotStartTheMenu) {
    Start(kReturning);
    Tap("ViewLogin", "textAcc");
    TypeKey(Key::P, "p");
    TypeKey(Key::P, "p");
    EXPECT_EQ(FieldText("ViewLogin", "textAcc"), "pp");
    EXPECT_EQ(controller->currentUIStep, UIStep::Menu);
    EXPECT_FALSE(Shown("ViewSelect"));
    EXPECT_TRUE(Shown("ViewLogin"));
    EXPECT_TRUE(Field("ViewLogin", "textAcc")->isFocused());
}

TEST_F(AccountScreensKeys, TheMenusHandIsAwayAndItsKeysDoNothingWhileTheAccountScreensAreUp) {
    Start();  // the registration screen over the login screen
    EXPECT_FALSE(hand->gameObject().activeInHierarchy());
    for (int key : {Key::RightArrow, Key::P, Key::JoystickButton0, Key::Escape}) {
        driver().tapKey(key);
        EXPECT_EQ(controller->currentUIStep, UIStep::Menu) << key;
        EXPECT_FALSE(Shown("ViewGameExit")) << key;
        EXPECT_FALSE(Shown("ViewSelect")) << key;
    }
    EXPECT_FALSE(hand->gameObject().activeInHierarchy());
    EXPECT_TRUE(Shown("ViewLogin"));
}

TEST_F(AccountScreensKeys, WithTheRemoteModeOffTheHandStaysHiddenAfterTheLogin) {
    Start({"", "", "", 1, 0, "Qw3rTy12.@crateline.test", "Zx9Cv8Bn", 0}, 0);
    EXPECT_FALSE(Shown("ViewRegister"));  // the stored visitor: the login screen itself
    Tap("ViewLogin", "buttonLoginVisitor");
    driver().step(2);
    EXPECT_FALSE(Shown("ViewLogin"));
    EXPECT_FALSE(Shown("HandController/imgHand"));
    driver().tapKey(Key::P);
    EXPECT_EQ(controller->currentUIStep, UIStep::Menu);
}

TEST_F(AccountScreensKeys, ARemoteAloneEntersAsAVisitorAndThenDrivesTheMenu) {
    Start();  // fresh device: the registration screen is up
    driver().step();
    driver().tapKey(Key::Escape);  // back to the login screen
    EXPECT_FALSE(Shown("ViewRegister"));
    // Up from the first field wraps round to the last button: play as a visitor.
    driver().tapKey(Key::UpArrow);
    EXPECT_EQ(login->keys.focused()->button, login->buttonLoginVisitor);
    EXPECT_EQ(Focused(), nullptr);
    driver().tapKey(Key::JoystickButton0);
    ASSERT_TRUE(Shown("ViewLogin/transVisitorPanel"));
    driver().tapKey(Key::JoystickButton0);  // the panel's only button
    EXPECT_FALSE(Shown("ViewLogin"));
    EXPECT_EQ(account->LoginType, 0);
    // The press that closed the panel did not also press the menu's start button.
    driver().step();
    EXPECT_EQ(controller->currentUIStep, UIStep::Menu);
    EXPECT_TRUE(hand->gameObject().activeInHierarchy());
    EXPECT_EQ(hand->currentButtonIndex, HandController::MENU_START);
    driver().tapKey(Key::JoystickButton0);
    EXPECT_EQ(controller->currentUIStep, UIStep::SelectLevel);
}

TEST_F(AccountScreensKeys, TabAndTheArrowsWalkTheFieldsAndButtons) {
    Start(kReturning);
    driver().step();
    // The first field has the keyboard at once.
    EXPECT_EQ(Focused(), Field("ViewLogin", "textAcc"));
    driver().tapKey(Key::Tab);
    EXPECT_EQ(Focused(), Field("ViewLogin", "textPass"));
    driver().tapKey(Key::DownArrow);
    EXPECT_EQ(Focused(), Field("ViewLogin", "textCode"));
    driver().tapKey(Key::Tab);
    EXPECT_EQ(Focused(), nullptr);
    EXPECT_EQ(login->keys.focused()->button, login->buttonCode);
    // The focus hand of the screen points at the focused button.
    platform::GameObject* marker = login->keys.marker;
    platform::Vec3 at = login->buttonCode->gameObject().worldPosition();
    const float rightPart = login->buttonCode->gameObject().transform().size.x / 2 - 40;
    EXPECT_NEAR(marker->worldPosition().x, at.x + rightPart + 25, 0.5);
    EXPECT_NEAR(marker->worldPosition().y, at.y - 35, 0.5);
    driver().tapKey(Key::UpArrow);
    EXPECT_EQ(Focused(), Field("ViewLogin", "textCode"));
    driver().tapKey(Key::LeftArrow);
    EXPECT_EQ(Focused(), Field("ViewLogin", "textPass"));

    // P confirms on a button (nothing is being typed), here the remember toggle.
    driver().tapKey(Key::Tab);
    driver().tapKey(Key::Tab);
    driver().tapKey(Key::Tab);
    ASSERT_EQ(login->keys.focused()->button, login->buttonRemember);
    const int remembered = account->userDataRemember;
    driver().tapKey(Key::P);
    EXPECT_NE(account->userDataRemember, remembered);
}

TEST_F(AccountScreensKeys, TabWalksTheFourRegistrationFieldsBeforeAnyButton) {
    Start();
    driver().step();
    ASSERT_EQ(Focused(), Field("ViewRegister", "textAcc"));
    for (const char* next : {"textPass", "textPassCor", "textCode"}) {
        driver().tapKey(Key::Tab);
        EXPECT_EQ(Focused(), Field("ViewRegister", next)) << next;
    }
    driver().tapKey(Key::Tab);
    EXPECT_EQ(Focused(), nullptr);
    EXPECT_EQ(registration->keys.focused()->button, registration->buttonCode);
    driver().tapKey(Key::Tab);
    EXPECT_EQ(registration->keys.focused()->button, registration->buttonPassInfo);
}

TEST_F(AccountScreensKeys, TheVisitorPanelShowsOneFocusHand) {
    Start();
    driver().step();
    driver().tapKey(Key::Escape);
    driver().tapKey(Key::UpArrow);
    driver().tapKey(Key::JoystickButton0);
    ASSERT_TRUE(Shown("ViewLogin/transVisitorPanel"));
    EXPECT_TRUE(login->visitorKeys.marker->activeInHierarchy());
    EXPECT_FALSE(login->keys.marker->activeInHierarchy());
    EXPECT_FALSE(hand->imgHand->activeInHierarchy());
    driver().tapKey(Key::JoystickButton0);
    EXPECT_FALSE(Shown("ViewLogin"));
    // The login screen has its hand again the next time it opens.
    EXPECT_TRUE(login->keys.marker->activeSelf());
}

TEST_F(AccountScreensKeys, ReturnGoesOnToTheNextFieldAndFromTheLastPressesTheMainButton) {
    Start();
    driver().step();
    ASSERT_EQ(Focused(), Field("ViewRegister", "textAcc"));
    driver().type("new@example.com");
    driver().tapKey(Key::Return);
    EXPECT_EQ(Focused(), Field("ViewRegister", "textPass"));
    driver().type("abc");
    driver().tapKey(Key::Return);  // past the hint button to the confirmation
    EXPECT_EQ(Focused(), Field("ViewRegister", "textPassCor"));
    driver().type("abd");
    driver().tapKey(Key::Return);
    EXPECT_EQ(Focused(), Field("ViewRegister", "textCode"));
    driver().type("1234");
    driver().tapKey(Key::Return);  // the register button: the check refuses
    EXPECT_EQ(MessageLine(), "password not same");
    EXPECT_EQ(Focused(), Field("ViewRegister", "textCode"));
    EXPECT_EQ(FieldText("ViewRegister", "textPassCor"), "abd");

    // On the login screen Return in the password field logs in.
    driver().tapKey(Key::Escape);
    ASSERT_FALSE(Shown("ViewRegister"));
    driver().step();
    ASSERT_EQ(Focused(), Field("ViewLogin", "textAcc"));
    driver().type("someone@example.com");
    driver().tapKey(Key::Return);
    driver().type("ab");
    driver().advance(1.6);
    driver().tapKey(Key::Return);
    EXPECT_EQ(MessageLine(), "password length less 3");
}

TEST_F(AccountScreensKeys, OnlyTheScreenOnTopAnswersTheKeys) {
    Start(kReturning);
    Tap("ViewLogin", "buttonForgot");
    ASSERT_TRUE(Shown("ViewChangePassword"));
    driver().step();
    EXPECT_EQ(Focused(), Field("ViewChangePassword", "textAcc"));
    driver().type("x");
    driver().tapKey(Key::Tab);
    EXPECT_EQ(Focused(), Field("ViewChangePassword", "textPass"));
    EXPECT_EQ(FieldText("ViewLogin", "textAcc"), "");
    EXPECT_EQ(FieldText("ViewChangePassword", "textAcc"), "x");
    // Back with Escape: the login screen takes the keys again, on its own field.
    driver().tapKey(Key::Escape);
    EXPECT_FALSE(Shown("ViewChangePassword"));
    driver().step();
    EXPECT_EQ(Focused(), Field("ViewLogin", "textAcc"));
}

TEST_F(AccountScreensKeys, FieldsTakeAnyScriptAndBackspaceRemovesWholeCharacters) {
    Start(kReturning);
    TypeInto("ViewLogin", "textAcc", "玩家");
    driver().type("@例子.com");
    EXPECT_EQ(FieldText("ViewLogin", "textAcc"), "玩家@例子.com");
    EXPECT_EQ(LabelText("ViewLogin/imgBackRect/textAcc/text"), "玩家@例子.com");
    driver().tapKey(Key::Backspace);
    EXPECT_EQ(FieldText("ViewLogin", "textAcc"), "玩家@例子.co");
    TypeInto("ViewLogin", "textPass", "пароль🔑");
    EXPECT_EQ(LabelText("ViewLogin/imgBackRect/textPass/text"), "*******");
    EXPECT_TRUE(driver().backend().textInputActive());

    // A long address is drawn smaller so that it stays inside its field.
    platform::GameObject* text = Find("ViewLogin", "textAcc/text");
    auto* label = text->GetComponent<platform::Label>();
    const float normal = label->fontSize;
    Field("ViewLogin", "textAcc")->SetText("a.very.long.name.of.somebody@an-example-domain.com");
    EXPECT_LT(label->fontSize, normal);
    EXPECT_LE(label->preferredWidth(), text->transform().size.x + 0.5f);
    Field("ViewLogin", "textAcc")->SetText("me@example.com");
    EXPECT_EQ(label->fontSize, normal);
}

}  // namespace
}  // namespace account_screens_test
