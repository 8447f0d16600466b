// The level selection: the page it opens on, locks, page arrows, swipes, opening a level.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/engine/Scene.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/Label.h"
#include "player/LocalData.h"
#include "puzzle/GameController.h"
#include "screens/HandController.h"
#include "screens/PrefabButtonLevel.h"
#include "screens/TipsPanel.h"
#include "screens/ViewController.h"
#include "screens/ViewSelect.h"
#include "tests/screens/ScreenScene.h"

using namespace screens_test;

namespace {

// Puts the scene on the level selection with the given highest unlocked level. The level is
// written before the selection is shown because the opening page and its padlocks are worked out
// from it at that moment; set afterwards, it would leave the old page in place. The menu is hidden
// first, as the selection takes its place.
void openSelection(ScreenScene& s, int levelCurMax) {
    LocalData::GetInstance().levelCurMax = levelCurMax;
    s.controller->ShowOrHideUI(UIStep::Menu, false);
    s.controller->ShowOrHideUI(UIStep::SelectLevel, true);
    s.driver().advance(0.3);  // pop-in done, hand targets placed
}

// Returns the k-th button of the page on show, counted from zero, or nullptr past the last one.
// Destroyed children can still be in the parent's list after a page turn; they are skipped without
// being counted, or a small k would hit a button of the page just left.
PrefabButtonLevel* levelButton(ScreenScene& s, int k) {
    int live = 0;
    for (int i = 0; i < s.select->parentButtonLevel->childCount(); ++i) {
        platform::GameObject* child = s.select->parentButtonLevel->child(i);
        if (child->isDestroyed()) continue;
        if (live++ == k) return child->GetComponent<PrefabButtonLevel>();
    }
    return nullptr;
}

// Reads the padlock's own active flag, so the answer does not depend on whether the view around it
// is shown.
bool locked(PrefabButtonLevel* button) { return button->imageLock->gameObject().activeSelf(); }

}  // namespace

TEST(ScreensSelect, OpensOnThePageOfTheHighestUnlockedLevel) {
    struct Case {
        int levelCurMax;
        const char* page;
        int firstNumber;
        int open;  // buttons of the page without a padlock
    };
    // The page follows from (levelCurMax - 1) / 10 + 1: for 55 that is 54 / 10 + 1 = 6, which
    // starts at level 51 and has 55 - 50 = 5 open buttons. 10 and 11 lie on the two sides of a
    // page boundary, 1 and 100 at the ends of the range.
    for (const Case c : {Case{1, "1 / 10", 1, 1}, Case{10, "1 / 10", 1, 10}, Case{11, "2 / 10", 11, 1},
                         Case{55, "6 / 10", 51, 5}, Case{100, "10 / 10", 91, 10}}) {
        SCOPED_TRACE(c.levelCurMax);
        ScreenScene s;
        openSelection(s, c.levelCurMax);
        EXPECT_EQ(s.select->textPage->text, c.page);
        int open = 0;
        for (int k = 0; k < 10; ++k) {
            PrefabButtonLevel* button = levelButton(s, k);
            ASSERT_NE(button, nullptr);
            // index counts levels from zero while the printed number counts from one, so level 51
            // has index 50.
            EXPECT_EQ(button->index, c.firstNumber - 1 + k);
            EXPECT_EQ(button->textNum->text, std::to_string(c.firstNumber + k));
            // The number and the padlock exclude each other: a locked tile hides its number.
            EXPECT_EQ(button->textNum->gameObject().activeSelf(), !locked(button));
            if (!locked(button)) ++open;
        }
        EXPECT_EQ(open, c.open);
        // Asking for an eleventh live button must fail, which proves that the page holds exactly
        // ten.
        EXPECT_EQ(levelButton(s, 10), nullptr);
    }
}

TEST(ScreensSelect, ArrowsTurnThePagesAndWrapAround) {
    ScreenScene s;
    openSelection(s, 1);
    // Left from page 1 wraps to the last page instead of stopping there.
    ASSERT_TRUE(s.driver().tapObject("buttonLeft"));
    EXPECT_EQ(s.select->textPage->text, "10 / 10");
    // The page label is compared straight after the tap, the new buttons after one more frame.
    s.driver().step();
    // Page 10 begins with level 91, index 90, which is locked because only level 1 is open. Pages
    // can thus be turned past the unlocked levels.
    EXPECT_EQ(levelButton(s, 0)->index, 90);
    EXPECT_TRUE(locked(levelButton(s, 0)));
    ASSERT_TRUE(s.driver().tapObject("buttonRight"));
    EXPECT_EQ(s.select->textPage->text, "1 / 10");
    ASSERT_TRUE(s.driver().tapObject("buttonRight"));
    EXPECT_EQ(s.select->textPage->text, "2 / 10");
    s.driver().step();
    EXPECT_EQ(levelButton(s, 9)->textNum->text, "20");
}

TEST(ScreensSelect, AnOpenLevelStartsTheGame) {
    ScreenScene s;
    // Highest level 13 opens page 2, levels 11 to 20, so the button tapped next is on show. Its
    // name carries the one-based number 12, while currentLevel becomes the zero-based 11.
    openSelection(s, 13);
    ASSERT_TRUE(s.driver().tapObject("buttonLevel12"));
    EXPECT_EQ(GameController::GetInstance().currentLevel, 11);
    EXPECT_EQ(s.controller->currentUIStep, UIStep::Game);
    EXPECT_FALSE(isShown(s.scene(), "ViewSelect"));
    EXPECT_TRUE(isShown(s.scene(), "ViewGame"));
}

TEST(ScreensSelect, ALockedLevelShowsTheMessageAndKeepsThePage) {
    ScreenScene s;
    openSelection(s, 13);
    // A value that neither the page nor the tapped tile would produce: had the tap chosen level
    // 14, currentLevel would have become 13.
    GameController::GetInstance().currentLevel = 3;
    ASSERT_TRUE(s.driver().tapObject("buttonLevel14"));
    EXPECT_EQ(s.controller->currentUIStep, UIStep::TipsPanel);
    EXPECT_EQ(s.tips->textInfo->text, "level not  open");
    EXPECT_EQ(GameController::GetInstance().currentLevel, 3);
    EXPECT_EQ(s.select->textPage->text, "2 / 10");
    // The message closes by itself within this time and gives the step back to the selection, with
    // the same page still on show.
    s.driver().advance(1.1);
    EXPECT_EQ(s.controller->currentUIStep, UIStep::SelectLevel);
    EXPECT_TRUE(isShown(s.scene(), "buttonLevel14"));
}

TEST(ScreensSelect, BackReturnsToTheMenu) {
    ScreenScene s;
    openSelection(s, 1);
    ASSERT_TRUE(s.driver().tapObject("ButtonBack"));
    EXPECT_EQ(s.controller->currentUIStep, UIStep::Menu);
    EXPECT_TRUE(isShown(s.scene(), "ViewMenu"));
    EXPECT_FALSE(isShown(s.scene(), "ViewSelect"));
}

TEST(ScreensSelect, HandTargetsLieOverTheLevelButtons) {
    ScreenScene s;
    // Already before the first layout, so the hand never points between the buttons.
    const platform::Vec3 before = s.select->btnHans[6]->transform().localPosition;
    openSelection(s, 1);
    EXPECT_FLOAT_EQ(s.select->btnHans[6]->transform().localPosition.x, before.x);
    EXPECT_FLOAT_EQ(s.select->btnHans[6]->transform().localPosition.y, before.y);
    for (int k = 0; k < 10; ++k) {
        // World positions are compared, so the check holds whichever parents the targets and the
        // buttons have. Target k must match button k, in the same order.
        const platform::Vec3 target = s.select->btnHans[static_cast<size_t>(k)]->worldPosition();
        const platform::Vec3 button = levelButton(s, k)->gameObject().worldPosition();
        EXPECT_NEAR(target.x, button.x, 0.01) << k;
        EXPECT_NEAR(target.y, button.y, 0.01) << k;
    }
    // Two rows of five: children 0..4 above 5..9.
    EXPECT_GT(levelButton(s, 0)->gameObject().worldPosition().y, levelButton(s, 5)->gameObject().worldPosition().y);
}

namespace {

// A drag of the mouse in window pixels from the centre, in a few moves.
void drag(ScreenScene& s, platform::Vec2 by) {
    // The middle of a window 1280 pixels wide. The drag goes in quarters, so for by.x = -65 the
    // pointer is at -16.25, -32.5, -48.75 and -65 from here before the release at the same end
    // point.
    const platform::Vec2 from{640, 200};
    s.driver().pointerDownPixels(from);
    for (int i = 1; i <= 4; ++i)
        s.driver().pointerMovePixels({from.x + by.x * static_cast<float>(i) / 4, from.y + by.y * static_cast<float>(i) / 4});
    s.driver().pointerUpPixels({from.x + by.x, from.y + by.y});
}

}  // namespace

TEST(ScreensSelect, SwipesTurnPagesOncePerPress) {
    ScreenScene s;
    openSelection(s, 35);  // page 4
    // A swipe needs more than 5% of the window's width.
    const float threshold = 0.05f * 1280;  // 64 pixels
    EXPECT_FLOAT_EQ(s.select->fingerActionSensitivity, threshold);

    drag(s, {-threshold - 1, 0});  // to the left: the next page
    EXPECT_EQ(s.select->textPage->text, "5 / 10");
    drag(s, {threshold + 1, 0});  // to the right: the previous page
    EXPECT_EQ(s.select->textPage->text, "4 / 10");
    // The comparison is strict: 64 pixels do nothing, while the 65 of the drags above turn a page.
    drag(s, {threshold, 0});  // exactly the threshold: no swipe
    EXPECT_EQ(s.select->textPage->text, "4 / 10");
    // The moves reach 48, 96, 144 and 192 pixels. The second one passes the threshold and turns
    // the page; the later ones belong to the same press and must not turn another.
    drag(s, {-3 * threshold, 0});  // a long drag still makes one swipe
    EXPECT_EQ(s.select->textPage->text, "5 / 10");
}

TEST(ScreensSelect, AMostlyVerticalDragEndsThePressSwipe) {
    ScreenScene s;
    openSelection(s, 35);
    const platform::Vec2 from{640, 200};
    s.driver().pointerDownPixels(from);
    // The distance is sqrt(50² + 60²), about 78 pixels, so the press is judged at this move, and
    // 60 down against 50 across makes it vertical. That uses up the press without turning a page.
    s.driver().pointerMovePixels({from.x - 50, from.y + 60});  // longer than 64, more vertical
    EXPECT_EQ(s.select->fingerTouchState, s.select->FINGER_STATE_ADD);
    // On its own this would be a swipe to the next page; it is ignored because the state stays at
    // FINGER_STATE_ADD until the release.
    s.driver().pointerMovePixels({from.x - 300, from.y + 60});  // now clearly horizontal
    s.driver().pointerUpPixels({from.x - 300, from.y + 60});
    EXPECT_EQ(s.select->textPage->text, "4 / 10");
    // The release resets the state, without which the next drag could not swipe.
    EXPECT_EQ(s.select->fingerTouchState, s.select->FINGER_STATE_NULL);
    drag(s, {-100, 0});  // a new press swipes again
    EXPECT_EQ(s.select->textPage->text, "5 / 10");
}

TEST(ScreensSelect, EveryShowingRebuildsThePageOfTheHighestLevel) {
    ScreenScene s;
    openSelection(s, 1);
    // Leaves the opening page, so that a remembered page 2 would be noticed on the second showing.
    s.driver().tapObject("buttonRight");
    EXPECT_EQ(s.select->textPage->text, "2 / 10");
    s.driver().tapObject("ButtonBack");
    LocalData::GetInstance().levelCurMax = 2;  // progress made meanwhile
    openSelection(s, 2);
    EXPECT_EQ(s.select->textPage->text, "1 / 10");
    // Button 1 is level 2, the new highest level, and button 2 is level 3, still locked. The
    // padlocks are therefore rebuilt along with the page number.
    EXPECT_FALSE(locked(levelButton(s, 1)));
    EXPECT_TRUE(locked(levelButton(s, 2)));
}

TEST(ScreensSelect, EachTileShowsWhetherItsLevelWasSolvedOrSkipped) {
    ScreenScene s;
    LocalData& data = LocalData::GetInstance();
    // levelStep is indexed from zero, so entry 0 belongs to level 1. The entries are filled before
    // the selection opens, because the tiles are built from them then.
    data.levelStep[0] = 12;  // solved
    data.levelStep[1] = 0;   // passed by a skip
    data.levelStep[2] = 31;  // solved
    openSelection(s, 5);     // levels 1 to 4 passed, 5 open, 6 on locked
    struct Expected {
        bool solved;
        bool skipped;
        const char* best;
    };
    // Below the highest level a step count above zero means solved and zero means skipped, which
    // is also what level 4 must show without being set here. Level 5 is open but not yet passed
    // and level 6 is locked, so neither carries a mark.
    const Expected expected[] = {{true, false, "best 12"}, {false, true, ""},  {true, false, "best 31"},
                                 {false, true, ""},        {false, false, ""}, {false, false, ""}};
    for (int k = 0; k < 6; ++k) {
        SCOPED_TRACE(k + 1);
        PrefabButtonLevel* button = levelButton(s, k);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->imageSolved->gameObject().activeSelf(), expected[k].solved);
        EXPECT_EQ(button->textBest->gameObject().activeSelf(), expected[k].solved);
        // The best text is hidden on the other tiles, so its content is checked for solved ones
        // only.
        if (expected[k].solved) {
            EXPECT_EQ(button->textBest->text, expected[k].best);
        }
        EXPECT_EQ(button->textSkipped->gameObject().activeSelf(), expected[k].skipped);
    }
}

TEST(ScreensSelect, TheFocusHandPointsAtTheTilesEdgeLeavingItsNumberInSight) {
    ScreenScene s;
    openSelection(s, 5);
    s.driver().step();
    ASSERT_TRUE(s.hand->imgHand->activeInHierarchy());
    platform::Button* focused = s.hand->focusedButton();
    ASSERT_NE(focused, nullptr);
    const platform::Vec3 tile = focused->gameObject().worldPosition();
    const platform::Vec2 size = focused->gameObject().transform().size;
    // The fingertip (the hand object's origin) sits on the right edge; the hand's picture
    // lies right of it, clear of the number and the label in the tile's middle.
    const platform::Vec3 fingertip = s.hand->gameObject().worldPosition();
    EXPECT_NEAR(fingertip.x, tile.x + size.x / 2, 0.5);
    EXPECT_GT(fingertip.y, tile.y);
    // The fingertip may lie above the tile's centre by less than a quarter of its height, halfway
    // to the upper edge.
    EXPECT_LT(fingertip.y, tile.y + size.y / 4);
    const platform::Vec2 handSize = s.hand->imgHand->transform().size;
    // The picture is centred at the fingertip plus the offset, so subtracting half its width gives
    // its left edge. That edge must stay more than 30 units right of the tile's centre, where the
    // number is.
    EXPECT_GT(fingertip.x + HandController::FINGERTIP_OFFSET.x - handSize.x / 2, tile.x + 30);
}
