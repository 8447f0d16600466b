// The remote-control focus hand: its ring, the arrow tables of every screen, confirm and back.
#include <gtest/gtest.h>

#include <vector>

#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/InputField.h"
#include "player/LocalData.h"
#include "player/ViewShop.h"
#include "puzzle/GameController.h"
#include "puzzle/ViewGame.h"
#include "screens/HandController.h"
#include "screens/TipsPanel.h"
#include "screens/ViewController.h"
#include "screens/ViewGameExit.h"
#include "screens/ViewMenu.h"
#include "screens/ViewPause.h"
#include "screens/ViewSelect.h"
#include "screens/ViewWin.h"
#include "tests/screens/ScreenScene.h"

using namespace screens_test;
namespace Key = platform::Key;

namespace {

constexpr int UP = Key::UpArrow, DOWN = Key::DownArrow, LEFT = Key::LeftArrow, RIGHT = Key::RightArrow;

int press(ScreenScene& s, int key) {
    s.driver().tapKey(key);
    return s.hand->currentButtonIndex;
}

// From each start index, the index each arrow leads to.
struct Move {
    int from;
    int up, down, left, right;
};

void checkMoves(ScreenScene& s, const std::vector<Move>& moves) {
    for (const Move& m : moves) {
        const int keys[4] = {UP, DOWN, LEFT, RIGHT};
        const int expected[4] = {m.up, m.down, m.left, m.right};
        for (int k = 0; k < 4; ++k) {
            s.hand->currentButtonIndex = m.from;
            EXPECT_EQ(press(s, keys[k]), expected[k]) << "from " << m.from << " key " << keys[k];
        }
    }
}

void showOnly(ScreenScene& s, UIStep step) {
    s.controller->ShowOrHideUI(UIStep::Menu, false);
    s.controller->ShowOrHideUI(step, true);
    s.driver().advance(0.3);
}

}  // namespace

TEST(ScreensHand, MenuMovesAndTheHandFollowsTheFocus) {
    ScreenScene s;
    checkMoves(s, {{0, 3, 3, 2, 1}, {1, 3, 3, 0, 2}, {2, 3, 3, 1, 0}, {3, 1, 1, 1, 1}, {7, 7, 7, 7, 7}});
    s.hand->currentButtonIndex = 1;
    press(s, RIGHT);
    // The fingertip on the button's right edge, a little above its middle.
    const platform::Vec3 hand = s.hand->gameObject().worldPosition();
    const platform::Vec3 exit = s.menu->buttonExit->gameObject().worldPosition();
    const platform::Vec2 size = s.menu->buttonExit->gameObject().transform().size;
    EXPECT_FLOAT_EQ(hand.x, exit.x + size.x / 2);
    EXPECT_FLOAT_EQ(hand.y, exit.y + size.y * HandController::EDGE_RAISE);
}

TEST(ScreensHand, RingHoldsEveryScreensButtonsInOrder) {
    ScreenScene s;
    const auto& ring = s.hand->allButton;
    ASSERT_EQ(ring.size(), 32u);
    EXPECT_EQ(ring[0], s.menu->buttonSound);
    EXPECT_EQ(ring[1], s.menu->buttonStart);
    EXPECT_EQ(ring[4], s.exitPanel->ButtonYes);
    EXPECT_EQ(ring[7], s.select->buttonRight);
    EXPECT_EQ(&ring[17]->gameObject(), s.select->btnHans[9]);
    EXPECT_EQ(ring[19], s.pause->buttonGoon);
    EXPECT_EQ(ring[22], s.win->buttonShop);
    EXPECT_EQ(ring[24], s.shop->buttonTypeGold);
    EXPECT_EQ(ring[27], s.shop->buttonP2);
    EXPECT_EQ(ring[30], s.shop->buttonG2);
    EXPECT_EQ(ring[31], s.pause->buttonRestart);
}

TEST(ScreensHand, ConfirmKeysPressTheFocusedButton) {
    struct Case {
        int key;
        bool presses;
    };
    // Return confirms like P whatever the debug switch says (the keypad's Enter arrives as
    // Return); 10 is no key at all.
    for (const bool debug : {false, true}) {
        for (const Case c : {Case{Key::P, true}, Case{Key::JoystickButton0, true}, Case{Key::Return, true},
                             Case{10, false}, Case{Key::Space, false}}) {
            ScreenScene s;
            GameController::DEBUG = debug;
            s.driver().tapKey(c.key);
            EXPECT_EQ(s.controller->currentUIStep == UIStep::SelectLevel, c.presses) << c.key << " debug " << debug;
            GameController::DEBUG = false;
        }
    }
}

TEST(ScreensHand, BackOnTheMenuAsksToQuitAndBackOnTheQuestionSaysNo) {
    ScreenScene s;
    s.driver().tapKey(Key::Escape);
    EXPECT_EQ(s.controller->currentUIStep, UIStep::ExitPanel);
    EXPECT_EQ(s.hand->currentButtonIndex, HandController::EXIT_YES);
    checkMoves(s, {{4, 5, 5, 5, 5}, {5, 4, 4, 4, 4}, {1, 4, 4, 4, 4}});
    s.driver().tapKey(Key::Escape);
    EXPECT_EQ(s.controller->currentUIStep, UIStep::Menu);
    EXPECT_EQ(s.hand->currentButtonIndex, HandController::MENU_START);
    EXPECT_FALSE(s.driver().engine().quitRequested());
}

TEST(ScreensHand, LevelSelectionMovesSwapRowsAndWrapBetweenTheArrows) {
    ScreenScene s;
    showOnly(s, UIStep::SelectLevel);
    EXPECT_EQ(s.hand->currentButtonIndex, 8);
    checkMoves(s, {{6, 8, 13, 7, 8},
                   {7, 12, 17, 12, 6},
                   {8, 13, 13, 6, 9},
                   {10, 15, 15, 9, 11},
                   {12, 17, 17, 11, 7},
                   {13, 8, 8, 6, 14},
                   {17, 12, 12, 16, 7},
                   {3, 3, 3, 3, 3}});
}

TEST(ScreensHand, ConfirmOnTheSelectionTurnsPagesAndOpensOrRefusesLevels) {
    ScreenScene s;
    LocalData::GetInstance().levelCurMax = 3;
    showOnly(s, UIStep::SelectLevel);
    s.hand->currentButtonIndex = 7;
    s.driver().tapKey(Key::P);
    EXPECT_EQ(s.select->textPage->text, "2 / 10");
    s.hand->currentButtonIndex = 6;
    s.driver().tapKey(Key::P);
    EXPECT_EQ(s.select->textPage->text, "1 / 10");

    s.hand->currentButtonIndex = 11;  // level 4, locked
    s.driver().tapKey(Key::P);
    EXPECT_EQ(s.controller->currentUIStep, UIStep::TipsPanel);
    EXPECT_EQ(s.tips->textInfo->text, "level not  open");
    // Under the message the keys do nothing.
    press(s, RIGHT);
    s.driver().tapKey(Key::Escape);
    EXPECT_EQ(s.hand->currentButtonIndex, 11);
    EXPECT_EQ(s.controller->currentUIStep, UIStep::TipsPanel);
    s.driver().advance(1.1);
    EXPECT_EQ(s.controller->currentUIStep, UIStep::SelectLevel);
    EXPECT_EQ(s.hand->currentButtonIndex, 11);

    s.hand->currentButtonIndex = 10;  // level 3, open
    s.driver().tapKey(Key::P);
    EXPECT_EQ(s.controller->currentUIStep, UIStep::Game);
    EXPECT_EQ(GameController::GetInstance().currentLevel, 2);
    EXPECT_FALSE(s.hand->imgHand->activeSelf());
}

TEST(ScreensHand, BackOnTheSelectionGoesToTheMenu) {
    ScreenScene s;
    showOnly(s, UIStep::SelectLevel);
    s.driver().tapKey(Key::Escape);
    EXPECT_EQ(s.controller->currentUIStep, UIStep::Menu);
    EXPECT_EQ(s.hand->currentButtonIndex, HandController::MENU_START);
}

TEST(ScreensHand, PauseRingAndItsDeadBackKey) {
    ScreenScene s;
    showOnly(s, UIStep::Game);
    s.game->SetGameState(GameState::GamePause);
    s.controller->ShowOrHideUI(UIStep::Pause, true);
    EXPECT_EQ(s.hand->currentButtonIndex, HandController::PAUSE_GOON);
    EXPECT_TRUE(s.hand->imgHand->activeSelf());
    checkMoves(s, {{18, 31, 19, 31, 19}, {31, 19, 18, 19, 18}, {19, 18, 31, 18, 31}, {5, 5, 5, 5, 5}});
    s.driver().tapKey(Key::Escape);
    EXPECT_EQ(s.controller->currentUIStep, UIStep::Pause);
    EXPECT_TRUE(isShown(s.scene(), "ViewPause"));
}

TEST(ScreensHand, ResultRingAndBackToTheSelection) {
    ScreenScene s;
    showOnly(s, UIStep::Game);
    s.controller->ShowOrHideUI(UIStep::Win, true, "", 1);
    EXPECT_EQ(s.hand->currentButtonIndex, HandController::WIN_NEXT);
    checkMoves(s, {{20, 22, 21, 22, 21}, {21, 20, 22, 20, 22}, {22, 21, 20, 21, 20}, {25, 24, 20, 24, 20}});
    s.driver().tapKey(Key::Escape);
    EXPECT_EQ(s.controller->currentUIStep, UIStep::SelectLevel);
    EXPECT_FALSE(isShown(s.scene(), "ViewWin"));
}

TEST(ScreensHand, ShopTablesFollowTheOpenTab) {
    ScreenScene s;
    s.controller->ShowOrHideUI(UIStep::Shop, true);
    s.shop->nextStep = UIStep::Menu;
    EXPECT_EQ(s.hand->currentButtonIndex, HandController::SHOP_PLAYER_FIRST);
    checkMoves(s, {{23, 25, 25, 24, 24}, {24, 25, 25, 23, 23}, {25, 23, 23, 27, 26}, {26, 23, 23, 25, 27},
                   {27, 23, 23, 26, 25}, {28, 28, 28, 28, 28}});
    s.shop->type = 1;
    checkMoves(s, {{23, 28, 28, 24, 24}, {24, 28, 28, 23, 23}, {28, 24, 24, 30, 29}, {29, 24, 24, 28, 30},
                   {30, 24, 24, 29, 28}, {25, 25, 25, 25, 25}});
    s.shop->type = 2;
    checkMoves(s, {{23, 23, 23, 23, 23}});
}

TEST(ScreensHand, BackInTheShopReturnsToItsOpenerWithTheFocusThere) {
    {
        ScreenScene s;
        showOnly(s, UIStep::Game);
        s.controller->ShowOrHideUI(UIStep::Win, true, "", 1);
        s.driver().step();  // the result screen wires its buttons
        s.win->buttonShop->Press();
        ASSERT_EQ(s.controller->currentUIStep, UIStep::Shop);
        s.driver().tapKey(Key::Escape);
        EXPECT_EQ(s.controller->currentUIStep, UIStep::Win);
        EXPECT_EQ(s.hand->currentButtonIndex, HandController::WIN_NEXT);
        EXPECT_FALSE(isShown(s.scene(), "ViewShop"));
    }
    {
        ScreenScene s;
        s.menu->buttonShop->Press();
        s.driver().tapKey(Key::Escape);
        EXPECT_EQ(s.controller->currentUIStep, UIStep::Menu);
        EXPECT_EQ(s.hand->currentButtonIndex, HandController::MENU_START);
    }
}

TEST(ScreensHand, LeavingTheShopByTapLeavesTheFocusOnTheFirstSkin) {
    ScreenScene s;
    showOnly(s, UIStep::Game);
    s.controller->ShowOrHideUI(UIStep::Win, true, "", 1);
    s.driver().step();
    s.win->buttonShop->Press();
    s.driver().advance(0.2);
    ASSERT_TRUE(s.driver().tapObject("buttonBack"));
    EXPECT_EQ(s.controller->currentUIStep, UIStep::Win);
    EXPECT_EQ(s.hand->currentButtonIndex, HandController::SHOP_PLAYER_FIRST);
    EXPECT_EQ(press(s, UP), 24);
    EXPECT_EQ(press(s, LEFT), 23);
    EXPECT_EQ(press(s, UP), 22);
}

TEST(ScreensHand, OffModeIgnoresEveryKeyAndNeverShowsTheHand) {
    ScreenScene s({0});
    EXPECT_FALSE(s.hand->imgHand->activeSelf());
    for (int key : {UP, DOWN, LEFT, RIGHT, int(Key::P), int(Key::JoystickButton0), int(Key::Escape)}) s.driver().tapKey(key);
    EXPECT_EQ(s.controller->currentUIStep, UIStep::Menu);
    EXPECT_FALSE(s.hand->imgHand->activeSelf());
    s.controller->ShowOrHideUI(UIStep::SelectLevel, true);
    EXPECT_FALSE(s.hand->imgHand->activeSelf());
}

TEST(ScreensHand, InTheShopConfirmSwitchesTabsAndBuysUnderTheFocus) {
    ScreenScene s;
    LocalData::GetInstance().Gold = 1000;
    s.menu->buttonShop->Press();
    s.driver().advance(0.2);
    ASSERT_EQ(s.controller->currentUIStep, UIStep::Shop);
    EXPECT_EQ(press(s, UP), HandController::SHOP_TAB_PLAYER);
    EXPECT_EQ(press(s, RIGHT), HandController::SHOP_TAB_GOLD);
    s.driver().tapKey(Key::P);
    EXPECT_EQ(s.shop->type, 1);
    EXPECT_EQ(press(s, DOWN), HandController::SHOP_GOLD_FIRST);
    EXPECT_EQ(press(s, UP), HandController::SHOP_TAB_GOLD);
    EXPECT_EQ(press(s, LEFT), HandController::SHOP_TAB_PLAYER);
    s.driver().tapKey(Key::P);
    EXPECT_EQ(s.shop->type, 0);

    s.hand->currentButtonIndex = HandController::SHOP_PLAYER_FIRST + 1;
    s.driver().tapKey(Key::P);  // buys skin 1
    EXPECT_EQ(s.controller->currentUIStep, UIStep::TipsPanel);
    EXPECT_EQ(s.tips->textInfo->text, "role buy success");
    EXPECT_EQ(LocalData::GetInstance().playerState[1], 1);
    EXPECT_EQ(LocalData::GetInstance().Gold, 0);
    s.driver().advance(1.1);
    EXPECT_EQ(s.controller->currentUIStep, UIStep::Shop);
    EXPECT_EQ(s.hand->currentButtonIndex, HandController::SHOP_PLAYER_FIRST + 1);
}

TEST(ScreensHand, AfterTappingBackToTheMenuTheFocusStaysOnTheHiddenSkinUntilEscape) {
    ScreenScene s;
    LocalData::GetInstance().Gold = 5000;
    s.menu->buttonShop->Press();
    s.driver().advance(0.2);
    ASSERT_TRUE(s.driver().tapObject("buttonBack"));
    ASSERT_EQ(s.controller->currentUIStep, UIStep::Menu);
    EXPECT_EQ(s.hand->currentButtonIndex, HandController::SHOP_PLAYER_FIRST);
    EXPECT_EQ(press(s, LEFT), HandController::SHOP_PLAYER_FIRST);
    EXPECT_EQ(press(s, DOWN), HandController::SHOP_PLAYER_FIRST);
    s.driver().tapKey(Key::P);  // presses the hidden skin button: its step check refuses
    EXPECT_EQ(s.controller->currentUIStep, UIStep::Menu);
    EXPECT_EQ(LocalData::GetInstance().Gold, 5000);
    s.driver().tapKey(Key::Escape);
    EXPECT_EQ(s.controller->currentUIStep, UIStep::ExitPanel);
    EXPECT_EQ(s.hand->currentButtonIndex, HandController::EXIT_YES);
}

TEST(ScreensHand, KeysTypedIntoATextFieldStayThere) {
    ScreenScene s;
    platform::GameObject* object = s.scene().root()->CreateChild("inputField");
    object->transform().size = {300, 60};
    auto* field = object->AddComponent<platform::InputField>();
    s.driver().step();
    field->ActivateInputField();
    s.driver().tapKey(Key::P);
    s.driver().tapKey(Key::Escape);
    s.driver().tapKey(RIGHT);
    EXPECT_EQ(s.controller->currentUIStep, UIStep::Menu);
    EXPECT_EQ(s.hand->currentButtonIndex, HandController::MENU_START);
    field->DeactivateInputField();
    s.driver().tapKey(RIGHT);
    EXPECT_EQ(s.hand->currentButtonIndex, HandController::MENU_EXIT);
}

namespace {

// Whether the frame drawn last shows the hand's picture.
bool handDrawn(ScreenScene& s) {
    const auto* image = s.hand->imgHand->GetComponent<platform::Image>();
    for (const platform::DrawItem& item : s.driver().backend().lastFrame().items)
        if (item.kind == platform::DrawItem::Kind::Sprite && item.sprite == image->sprite && item.color.a > 0)
            return true;
    return false;
}

TEST(ScreensHand, TheHandHidesUnderAFingerOrTheMouseAndReturnsAtTheNextKey) {
    for (const bool touch : {true, false}) {
        ScreenScene s;
        s.driver().step();
        ASSERT_TRUE(handDrawn(s));
        s.driver().setTouch(touch);
        s.driver().pointerDown({0, -340});  // on no button
        s.driver().pointerUp({0, -340});
        s.driver().step();
        EXPECT_FALSE(handDrawn(s)) << touch;
        // It kept its place and its state meanwhile.
        EXPECT_TRUE(s.hand->imgHand->activeInHierarchy());
        EXPECT_EQ(s.hand->currentButtonIndex, HandController::MENU_START);
        press(s, RIGHT);
        EXPECT_TRUE(handDrawn(s)) << touch;
        EXPECT_EQ(s.hand->currentButtonIndex, HandController::MENU_EXIT);
    }
}

}  // namespace
