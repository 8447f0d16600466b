// Input field: focus by tap, typing through the platform text input, backspace, masking,
// limits, submit, and the edit ending on a tap elsewhere; a front end's own text box that
// replaces the whole content, the field's character rule, and what the front end is told.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/InputField.h"
#include "platform/headless/HeadlessDriver.h"

using namespace platform;

namespace {

class InputFieldTest : public ::testing::Test {
protected:
    InputFieldTest() {
        GameObject* o = driver.scene().CreateObject("textPass");
        o->transform().size = {300, 50};
        o->AddComponent<Image>();
        GameObject* textObject = o->CreateChild("Text");
        textObject->transform().size = {280, 40};
        label = textObject->AddComponent<Label>();
        label->raycastTarget = false;
        GameObject* hint = o->CreateChild("Placeholder");
        hint->AddComponent<Label>()->text = "password";
        field = o->AddComponent<InputField>();
        field->textComponent = label;
        field->placeholder = hint;
        field->onValueChanged.AddListener([this](const std::string& t) { changes.push_back(t); });
        field->onEndEdit.AddListener([this](const std::string& t) { ended.push_back(t); });
        field->onSubmit.AddListener([this](const std::string& t) { submitted.push_back(t); });
        GameObject* elsewhere = driver.scene().CreateObject("elsewhere");
        elsewhere->transform().localPosition = {0, 200, 0};
        elsewhere->transform().size = {100, 100};
        elsewhere->AddComponent<Image>();
        driver.step();
    }

    std::vector<std::string> changes, ended, submitted;  // outlive the driver: teardown may end an edit
    HeadlessDriver driver;
    InputField* field = nullptr;
    Label* label = nullptr;
};

TEST_F(InputFieldTest, TapFocusesAndTypingAppendsThroughTheTextInput) {
    driver.type("ignored");  // not focused: typing goes nowhere
    EXPECT_EQ(field->text(), "");
    EXPECT_FALSE(driver.backend().textInputActive());

    EXPECT_TRUE(driver.tapObject("textPass"));
    EXPECT_TRUE(field->isFocused());
    EXPECT_TRUE(driver.backend().textInputActive());
    driver.type("ab");
    driver.type("c\xC3\xA9");  // c, é
    EXPECT_EQ(field->text(), "abc\xC3\xA9");
    EXPECT_EQ(label->text, "abc\xC3\xA9");
    EXPECT_FALSE(driver.scene().FindAny("Placeholder")->activeSelf());
    driver.tapKey(Key::Backspace);
    EXPECT_EQ(field->text(), "abc");  // a whole character, not a byte
    EXPECT_EQ(changes, (std::vector<std::string>{"ab", "abc\xC3\xA9", "abc"}));

    EXPECT_TRUE(driver.tapObject("elsewhere"));
    EXPECT_FALSE(field->isFocused());
    EXPECT_FALSE(driver.backend().textInputActive());
    EXPECT_EQ(ended, (std::vector<std::string>{"abc"}));
    driver.type("x");
    EXPECT_EQ(field->text(), "abc");
}

TEST_F(InputFieldTest, PasswordsAreMaskedAndTheLimitCuts) {
    field->contentType = InputField::ContentType::Password;
    field->characterLimit = 4;
    driver.tapObject("textPass");
    driver.type("se\xE5\xAF\x86");  // s, e, 密
    EXPECT_EQ(label->text, "***");
    driver.type("cret");
    EXPECT_EQ(field->text(), "se\xE5\xAF\x86" "c");
    EXPECT_EQ(label->text, "****");
    driver.type("z");  // full: no change, no event
    EXPECT_EQ(changes.size(), 2u);
    field->SetText("");
    EXPECT_TRUE(driver.scene().FindAny("Placeholder")->activeSelf());
    EXPECT_EQ(label->text, "");
}

TEST_F(InputFieldTest, ReturnSubmitsAndEndsTheEdit) {
    driver.tapObject("textPass");
    driver.type("me@x.org");
    driver.tapKey(Key::Return);
    EXPECT_EQ(submitted, (std::vector<std::string>{"me@x.org"}));
    EXPECT_EQ(ended, (std::vector<std::string>{"me@x.org"}));
    EXPECT_FALSE(field->isFocused());
}

TEST_F(InputFieldTest, HidingTheFieldEndsTheEditAndCodeCanSetTheText) {
    driver.tapObject("textPass");
    field->gameObject().SetActive(false);
    EXPECT_FALSE(field->isFocused());
    EXPECT_FALSE(driver.backend().textInputActive());
    field->SetTextWithoutNotify("line\nfeed\x01");  // one line, no control characters
    EXPECT_EQ(field->text(), "linefeed");
    EXPECT_TRUE(changes.empty());
}

TEST_F(InputFieldTest, CaretBlinksAfterTheTextWhileFocused) {
    auto caretItems = [&] {
        int n = 0;
        for (const DrawItem& item : driver.backend().lastFrame().items)
            if (item.kind == DrawItem::Kind::Fill && item.dst.w == 2) ++n;
        return n;
    };
    EXPECT_EQ(caretItems(), 0);
    driver.tapObject("textPass");
    driver.type("ab");
    EXPECT_EQ(caretItems(), 1);
    driver.advance(0.6);  // the off half of the 0.85 Hz blink
    EXPECT_EQ(caretItems(), 0);
}

namespace {

void replaceAll(HeadlessDriver& driver, const std::string& text) {
    InputEvent event;
    event.type = InputEvent::Type::TextReplace;
    event.text = text;
    driver.queue(event);
    driver.step();
}

}  // namespace

TEST_F(InputFieldTest, AWholeContentFromTheFrontEndReplacesTheTextUnderTheFieldsRules) {
    field->characterLimit = 5;
    field->acceptsCharacter = [](char32_t c) { return c != U'x'; };
    replaceAll(driver, "ignored");  // not focused: it goes nowhere
    EXPECT_EQ(field->text(), "");
    driver.tapObject("textPass");
    replaceAll(driver, "abc");
    replaceAll(driver, "ab");  // a deletion in the text box
    EXPECT_EQ(field->text(), "ab");
    replaceAll(driver, "axb\tc\xC2\x85" "defg");  // x refused, a tab and a C1 control dropped, then cut
    EXPECT_EQ(field->text(), "abcde");
    driver.type("x1");
    EXPECT_EQ(field->text(), "abcde");
    EXPECT_EQ(changes, (std::vector<std::string>{"abc", "ab", "abcde"}));
    EXPECT_TRUE(field->accepts(U'\u00E9'));
    EXPECT_FALSE(field->accepts(U'x'));
    EXPECT_FALSE(field->accepts(U'\u009F'));
}

// The front end hears of the focused field when it takes the focus and whenever its text, its
// kind or its place changes, and hears again what the field kept of a replaced content.
TEST_F(InputFieldTest, TheFrontEndIsToldAboutTheFocusedFieldAndItsChanges) {
    field->keyboardKind = TextInputTarget::Kind::Digits;
    field->autofill = "one-time-code";
    field->characterLimit = 6;
    field->acceptsCharacter = [](char32_t c) { return c >= U'0' && c <= U'9'; };
    driver.tapObject("textPass");
    driver.step();
    TextInputTarget shown = driver.backend().shownTextInput();
    EXPECT_EQ(shown.kind, TextInputTarget::Kind::Digits);
    EXPECT_EQ(shown.autofill, "one-time-code");
    EXPECT_EQ(shown.maxLength, 6);
    EXPECT_EQ(shown.area, (Rect{0, 0, 300, 50}));
    replaceAll(driver, "12a3");
    EXPECT_EQ(driver.backend().shownTextInput().text, "123");
    field->gameObject().transform().localPosition = {10, -20, 0};
    driver.step();
    EXPECT_EQ(driver.backend().shownTextInput().area, (Rect{10, -20, 300, 50}));
    field->contentType = InputField::ContentType::Password;
    driver.step();
    EXPECT_EQ(driver.backend().shownTextInput().kind, TextInputTarget::Kind::Password);
}

}  // namespace
