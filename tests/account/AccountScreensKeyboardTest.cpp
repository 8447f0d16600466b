// Typing without a keyboard and with any keyboard: the screen keyboard that a remote's or a
// gamepad's OK opens on a field and the arrows drive, and the rules every account field keeps
// whatever brings its text (keys, the screen keyboard, a browser's text box replacing the
// whole content after a phone's keyboard, a paste or an input method).

#include "account/AccountInput.h"
#include "account/ScreenKeyboard.h"
#include "account/ViewLogin.h"
#include "account/ViewRegister.h"
#include "platform/engine/Backend.h"
#include "platform/engine/ui/CanvasGroup.h"
#include "platform/engine/ui/InputField.h"
#include "platform/headless/HeadlessBackend.h"
#include "tests/account/AccountScreensScene.h"

namespace account_screens_test {
namespace {

using platform::InputEvent;
namespace Key = platform::Key;

class AccountScreensKeyboard : public AccountScreensTest {
protected:
    platform::InputField* Focused() { return driver().engine().eventSystem().focusedField(); }

    // Walks the screen keyboard's focus to the key with arrows alone, then presses OK.
    void PressKeyByArrows(int index, int ok = Key::JoystickButton0) {
        ASSERT_GE(index, 0);
        for (int n = 0; n < 40 && keyboard->focusIndex() != index; ++n) driver().tapKey(keyboard->ArrowToward(index));
        ASSERT_EQ(keyboard->focusIndex(), index);
        driver().tapKey(ok);
    }
    void RemoteType(const std::string& text) {
        for (char c : text) {
            const bool upper = c >= 'A' && c <= 'Z';
            if (upper != keyboard->upperCase()) PressKeyByArrows(keyboard->IndexOfRole(ScreenKeyboard::Role::Shift));
            PressKeyByArrows(keyboard->IndexOfCharacter(std::string(1, c)));
        }
    }
    // The whole content as a browser's text box hands it over.
    void Replace(const std::string& text) {
        InputEvent event;
        event.type = InputEvent::Type::TextReplace;
        event.text = text;
        driver().queue(event);
        driver().step();
    }
    float HandAlpha(platform::GameObject* marker) {
        auto* look = marker->GetComponent<platform::CanvasGroup>();
        return look ? look->alpha : 1.0f;
    }
};

TEST_F(AccountScreensKeyboard, TheRemotesOkOpensTheKeyboardAndTheArrowsTypeAnAddress) {
    Start();  // fresh device: the registration screen, its first field focused
    driver().step();
    ASSERT_EQ(Focused(), Field("ViewRegister", "textAcc"));
    ASSERT_FALSE(Shown("ScreenKeyboard"));
    driver().tapKey(Key::JoystickButton0);
    ASSERT_TRUE(Shown("ScreenKeyboard"));
    EXPECT_EQ(keyboard->target(), Field("ViewRegister", "textAcc"));
    EXPECT_EQ(keyboard->focusedKey()->lower, "q");
    // The press that opened it typed nothing; the screen's own hand makes way for the keyboard's.
    EXPECT_EQ(FieldText("ViewRegister", "textAcc"), "");
    EXPECT_EQ(HandAlpha(registration->keys.marker), 0.0f);
    EXPECT_EQ(HandAlpha(keyboard->marker), 1.0f);

    RemoteType("Tv_1.x-9@ex.io");
    EXPECT_EQ(FieldText("ViewRegister", "textAcc"), "Tv_1.x-9@ex.io");
    EXPECT_EQ(LabelText("ScreenKeyboard/imgKeyboard/imgPreview/textPreview"), "Tv_1.x-9@ex.io");
    PressKeyByArrows(keyboard->IndexOfRole(ScreenKeyboard::Role::Delete));
    EXPECT_EQ(FieldText("ViewRegister", "textAcc"), "Tv_1.x-9@ex.i");
    // The field kept the keyboard focus all the while: a real keyboard types there too.
    EXPECT_EQ(Focused(), Field("ViewRegister", "textAcc"));

    // Done closes it and goes on to the next field; the screen's keys work again.
    PressKeyByArrows(keyboard->IndexOfRole(ScreenKeyboard::Role::Done), Key::Return);
    EXPECT_FALSE(Shown("ScreenKeyboard"));
    driver().step();
    EXPECT_EQ(Focused(), Field("ViewRegister", "textPass"));
    EXPECT_EQ(HandAlpha(registration->keys.marker), 1.0f);
    driver().tapKey(Key::UpArrow);
    EXPECT_EQ(Focused(), Field("ViewRegister", "textAcc"));
}

TEST_F(AccountScreensKeyboard, EscapeClosesOnlyTheKeyboardAndAPasswordShowsStars) {
    Start();
    driver().step();
    driver().tapKey(Key::Tab);
    ASSERT_EQ(Focused(), Field("ViewRegister", "textPass"));
    driver().tapKey(Key::Return);  // nothing typed yet: a remote's OK
    ASSERT_TRUE(Shown("ScreenKeyboard"));
    EXPECT_EQ(LabelText("ScreenKeyboard/imgKeyboard/imgPreview/textPreview"), "Password");
    RemoteType("aB3");
    EXPECT_EQ(FieldText("ViewRegister", "textPass"), "aB3");
    EXPECT_EQ(LabelText("ScreenKeyboard/imgKeyboard/imgPreview/textPreview"), "***");
    driver().tapKey(Key::Escape);
    EXPECT_FALSE(Shown("ScreenKeyboard"));
    EXPECT_TRUE(Shown("ViewRegister"));
    driver().step();
    EXPECT_EQ(Focused(), Field("ViewRegister", "textPass"));
    // The next Escape is the screen's again: back to the login screen.
    driver().tapKey(Key::Escape);
    EXPECT_FALSE(Shown("ViewRegister"));
}

TEST_F(AccountScreensKeyboard, OnTheCodeFieldOnlyDigitsCountAndTheFocusStartsOnThem) {
    Start();
    driver().step();
    for (int k = 0; k < 3; ++k) driver().tapKey(Key::Tab);
    ASSERT_EQ(Focused(), Field("ViewRegister", "textCode"));
    driver().tapKey(Key::JoystickButton0);
    ASSERT_TRUE(Shown("ScreenKeyboard"));
    EXPECT_EQ(keyboard->focusedKey()->lower, "1");
    const ScreenKeyboard::KeyCap& letter = keyboard->keyCaps[static_cast<size_t>(keyboard->IndexOfCharacter("q"))];
    const ScreenKeyboard::KeyCap& digit = keyboard->keyCaps[static_cast<size_t>(keyboard->IndexOfCharacter("7"))];
    EXPECT_FALSE(letter.button->interactable);
    EXPECT_TRUE(digit.button->interactable);
    RemoteType("4q0@");
    EXPECT_EQ(FieldText("ViewRegister", "textCode"), "40");
    RemoteType("1234567");
    EXPECT_EQ(FieldText("ViewRegister", "textCode"), "40123456");  // eight digits at most
}

TEST_F(AccountScreensKeyboard, ReturnOpensTheKeyboardOnlyUntilAKeyboardHasTyped) {
    Start();
    driver().step();
    driver().tapKey(Key::Return);
    ASSERT_TRUE(Shown("ScreenKeyboard"));
    // A typed letter shows a keyboard exists: the screen keyboard makes way, the letter goes
    // into the field, and Return in a field moves on as before ...
    driver().type("a");
    EXPECT_FALSE(Shown("ScreenKeyboard"));
    EXPECT_EQ(FieldText("ViewRegister", "textAcc"), "a");
    driver().step();
    driver().tapKey(Key::Return);
    EXPECT_FALSE(Shown("ScreenKeyboard"));
    EXPECT_EQ(Focused(), Field("ViewRegister", "textPass"));
    // ... and the gamepad's OK still opens the keyboard.
    driver().tapKey(Key::JoystickButton0);
    EXPECT_TRUE(Shown("ScreenKeyboard"));
    EXPECT_EQ(keyboard->target(), Field("ViewRegister", "textPass"));
}

TEST_F(AccountScreensKeyboard, TappingAnotherFieldOrClosingTheScreenTakesTheKeyboardAway) {
    Start();
    driver().step();
    driver().tapKey(Key::Tab);
    driver().tapKey(Key::JoystickButton0);
    ASSERT_TRUE(Shown("ScreenKeyboard"));
    ASSERT_EQ(keyboard->target(), Field("ViewRegister", "textPass"));
    // A tap on a key types too, and the field keeps the keyboard focus.
    ASSERT_TRUE(driver().tapObject("ScreenKeyboard/imgKeyboard/key_z"));
    EXPECT_EQ(FieldText("ViewRegister", "textPass"), "z");
    EXPECT_EQ(Focused(), Field("ViewRegister", "textPass"));
    Tap("ViewRegister", "textAcc");  // above the keyboard
    driver().step();
    EXPECT_FALSE(Shown("ScreenKeyboard"));
    EXPECT_EQ(Focused(), Field("ViewRegister", "textAcc"));

    driver().tapKey(Key::JoystickButton0);
    ASSERT_TRUE(Shown("ScreenKeyboard"));
    registration->gameObject().SetActive(false);
    driver().step();
    EXPECT_FALSE(Shown("ScreenKeyboard"));
}

// What each field keeps of what arrives, whether typed or handed over whole by a browser's
// text box.
TEST_F(AccountScreensKeyboard, EveryFieldKeepsItsRulesWhateverBringsTheText) {
    struct Case {
        const char* field;
        std::string arriving;
        std::string kept;
    };
    const std::string longName(300, 'a');
    const std::vector<Case> cases = {
        {"textAcc", "me+list@example.com", "melist@example.com"},  // no plus sign passes the check
        {"textAcc", " me@example.com\n", "me@example.com"},        // a pasted line with its blanks
        {"textAcc", "玩家@例子.公司", "玩家@例子.公司"},               // letters of any script
        {"textAcc", "[a]_b-c@d.e", "[a]_b-c@d.e"},
        {"textAcc", longName, std::string(AccountInput::EMAIL_MAX_LENGTH, 'a')},
        {"textPass", "pass word\t!", "pass word!"},               // anything printable
        {"textPass", std::string(200, 'x'), std::string(AccountInput::PASSWORD_MAX_LENGTH, 'x')},
        {"textCode", " 123 456 ", "123456"},
        {"textCode", "12ab34", "1234"},
        {"textCode", "１２３", ""},                                // full-width digits are no ASCII digits
        {"textCode", "1234567890", "12345678"},
    };
    Start();
    driver().step();
    for (const Case& c : cases) {
        for (const bool whole : {false, true}) {
            Field("ViewRegister", c.field)->SetText("");
            Tap("ViewRegister", c.field);
            if (whole) Replace(c.arriving);
            else driver().type(c.arriving);
            EXPECT_EQ(FieldText("ViewRegister", c.field), c.kept) << c.field << " <- " << c.arriving << " whole " << whole;
        }
    }
}

// The field as the platform's text box is told about it: the keyboard to show, what a browser
// may fill in, the content after the rules, and where it is drawn.
TEST_F(AccountScreensKeyboard, TheFocusedFieldIsDescribedToThePlatformsTextBox) {
    using Kind = platform::TextInputTarget::Kind;
    struct Case {
        const char* screen;
        const char* field;
        Kind kind;
        const char* autofill;
    };
    Start({"me@example.com", "secret", "17", 0, 1, "", "", 0});
    for (const Case& c : {Case{"ViewLogin", "textAcc", Kind::Email, "username"},
                          Case{"ViewLogin", "textPass", Kind::Password, "current-password"},
                          Case{"ViewLogin", "textCode", Kind::Digits, "one-time-code"}}) {
        Tap(c.screen, c.field);
        driver().step();
        const platform::TextInputTarget& shown = driver().backend().shownTextInput();
        EXPECT_EQ(shown.kind, c.kind) << c.field;
        EXPECT_EQ(shown.autofill, c.autofill) << c.field;
        const platform::GameObject* object = Find(c.screen, c.field);
        EXPECT_NEAR(shown.area.cx, object->worldPosition().x, 0.5f) << c.field;
        EXPECT_NEAR(shown.area.cy, object->worldPosition().y, 0.5f) << c.field;
        EXPECT_GT(shown.area.w, shown.area.h) << c.field;
    }
    // A replaced content that lost a character is handed back as the field keeps it.
    Tap("ViewLogin", "textAcc");
    Replace("a b@c.de");
    driver().step();
    EXPECT_EQ(driver().backend().shownTextInput().text, "ab@c.de");
    EXPECT_EQ(FieldText("ViewLogin", "textAcc"), "ab@c.de");
}

TEST_F(AccountScreensKeyboard, TheHandsHideUnderAFingerAndComeBackWithTheNextKey) {
    Start();
    driver().step();
    EXPECT_EQ(HandAlpha(registration->keys.marker), 1.0f);
    driver().setTouch(true);
    Tap("ViewRegister", "textPass");
    driver().step();
    EXPECT_EQ(HandAlpha(registration->keys.marker), 0.0f);
    // Text from a phone's keyboard is no key: the hand stays away.
    Replace("abc");
    EXPECT_EQ(HandAlpha(registration->keys.marker), 0.0f);
    driver().tapKey(Key::DownArrow);
    EXPECT_EQ(HandAlpha(registration->keys.marker), 1.0f);
    EXPECT_EQ(Focused(), Field("ViewRegister", "textPassCor"));
}

}  // namespace
}  // namespace account_screens_test
