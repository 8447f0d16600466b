// The main menu and the exit confirmation: their buttons, the step checks, the sound switch,
// the user-id line and its copy button.
#include <gtest/gtest.h>

#include "account/DataLogin.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/Label.h"
#include "player/AudioManager.h"
#include "player/ViewShop.h"
#include "screens/ViewController.h"
#include "screens/ViewGameExit.h"
#include "screens/ViewMenu.h"
#include "tests/screens/ScreenScene.h"

using namespace screens_test;

TEST(ScreensMenu, SoundStartsOffWithTheOnIconAndTheButtonToggles) {
    ScreenScene s;
    EXPECT_EQ(s.audio->soundState, 0);
    EXPECT_EQ(s.menu->ImageSound->sprite, s.menu->spriteSound[1]);

    // Switching on is silent (the click plays with the old state), switching off clicks.
    s.driver().tapObject("buttonSound");
    EXPECT_EQ(s.audio->soundState, 1);
    EXPECT_EQ(s.menu->ImageSound->sprite, s.menu->spriteSound[1]);
    EXPECT_EQ(s.effectCount(), 0);
    s.driver().tapObject("buttonSound");
    EXPECT_EQ(s.audio->soundState, 0);
    EXPECT_EQ(s.menu->ImageSound->sprite, s.menu->spriteSound[0]);
    EXPECT_EQ(s.effectCount(), 1);
    EXPECT_EQ(s.lastEffect(), "effect0");
}

TEST(ScreensMenu, StartGoesToTheLevelSelection) {
    ScreenScene s;
    ASSERT_TRUE(s.driver().tapObject("buttonStart"));
    EXPECT_FALSE(isShown(s.scene(), "ViewMenu"));
    EXPECT_TRUE(isShown(s.scene(), "ViewSelect"));
    EXPECT_EQ(s.controller->currentUIStep, UIStep::SelectLevel);
}

TEST(ScreensMenu, ShopOpensOverTheMenuAndReturnsThere) {
    ScreenScene s;
    s.shop->nextStep = UIStep::Win;
    ASSERT_TRUE(s.driver().tapObject("buttonShop"));
    EXPECT_EQ(s.controller->currentUIStep, UIStep::Shop);
    EXPECT_EQ(s.shop->nextStep, UIStep::Menu);
    EXPECT_TRUE(isShown(s.scene(), "ViewMenu"));
    EXPECT_TRUE(isShown(s.scene(), "ViewShop"));
}

TEST(ScreensMenu, ExitAsksAndNoReturnsToTheMenu) {
    ScreenScene s;
    ASSERT_TRUE(s.driver().tapObject("buttonExit"));
    EXPECT_EQ(s.controller->currentUIStep, UIStep::ExitPanel);
    EXPECT_TRUE(isShown(s.scene(), "ViewMenu"));
    EXPECT_TRUE(s.store().hasKey("levelStep99"));  // opening the question saved the data
    s.driver().advance(0.2);                        // the frame has popped in
    ASSERT_TRUE(s.driver().tapObject("ButtonNo"));
    EXPECT_EQ(s.controller->currentUIStep, UIStep::Menu);
    EXPECT_FALSE(isShown(s.scene(), "ViewGameExit"));
    EXPECT_FALSE(s.driver().engine().quitRequested());
}

TEST(ScreensMenu, YesSavesAndQuits) {
    ScreenScene s;
    s.driver().tapObject("buttonExit");
    s.driver().advance(0.2);
    ASSERT_TRUE(s.driver().tapObject("ButtonYes"));
    EXPECT_TRUE(s.driver().engine().quitRequested());
}

TEST(ScreensMenu, ButtonsRefuseWhileSomethingCoversTheMenuButCopyStillWorks) {
    struct Cover {
        UIStep step;
        const char* text;
    };
    for (const Cover cover : {Cover{UIStep::ExitPanel, ""}, Cover{UIStep::Shop, ""}, Cover{UIStep::TipsPanel, "m"}}) {
        ScreenScene s;
        s.login->LoginType = 1;
        s.login->SetUserID("4711");
        s.menu->InitUseId();
        s.audio->SetSoundState(1);
        s.controller->ShowOrHideUI(cover.step, true, cover.text, 0);
        // Code presses: the covering panel would catch a tap.
        s.menu->buttonStart->Press();
        s.menu->buttonSound->Press();
        s.menu->buttonExit->Press();
        s.menu->buttonShop->Press();
        EXPECT_EQ(s.controller->currentUIStep, cover.step);
        EXPECT_EQ(s.audio->soundState, 1);
        EXPECT_FALSE(isShown(s.scene(), "ViewSelect"));
        EXPECT_EQ(s.effectCount(), 0);
        s.menu->buttonCopy->Press();
        EXPECT_EQ(s.driver().backend().clipboardText(), "4711");
    }
}

TEST(ScreensMenu, CopyTwiceWithinTheNoticeCopiesOnce) {
    ScreenScene s;
    s.audio->SetSoundState(1);
    s.login->LoginType = 1;
    s.login->SetUserID("123456");
    s.menu->InitUseId();
    s.driver().step();
    EXPECT_EQ(s.menu->textUserID->text, "123456");
    ASSERT_TRUE(s.driver().tapObject("buttonCopy"));
    EXPECT_EQ(s.driver().backend().clipboardText(), "123456");
    EXPECT_TRUE(isShown(s.scene(), "textHasCopy"));
    EXPECT_EQ(s.effectCount(), 1);

    s.driver().backend().setClipboardText("other");
    s.driver().advance(0.3);
    s.driver().tapObject("buttonCopy");
    EXPECT_EQ(s.driver().backend().clipboardText(), "other");
    EXPECT_EQ(s.effectCount(), 1);

    s.driver().advance(0.6);
    EXPECT_FALSE(isShown(s.scene(), "textHasCopy"));
    s.driver().tapObject("buttonCopy");
    EXPECT_EQ(s.driver().backend().clipboardText(), "123456");
}

TEST(ScreensMenu, VisitorHidesTheCopyButtonAndKeepsAnEarlierId) {
    ScreenScene s;
    s.login->LoginType = 1;
    s.login->SetUserID("99");
    s.menu->InitUseId();
    EXPECT_TRUE(s.menu->buttonCopy->gameObject().activeSelf());
    s.login->LoginType = 0;
    s.login->SetUserID("100");
    s.menu->InitUseId();
    EXPECT_FALSE(s.menu->buttonCopy->gameObject().activeSelf());
    EXPECT_EQ(s.menu->textUserID->text, "99");
}
