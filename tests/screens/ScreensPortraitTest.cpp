// Screens held upright: in a portrait window the menu and the level selection take their
// portrait places and fill the width (far larger than the landscape design shrunk into the
// strip it used to be), their backgrounds cover the screen, and turning back restores them.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/engine/GameObject.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/Label.h"
#include "player/LocalData.h"
#include "screens/PrefabButtonLevel.h"
#include "screens/UIStep.h"
#include "screens/ViewController.h"
#include "screens/ViewMenu.h"
#include "screens/ViewSelect.h"
#include "tests/screens/ScreenScene.h"

using namespace screens_test;

namespace {

platform::Rect OnCanvas(const platform::GameObject& object) {
    const platform::WorldTransform world = object.worldTransform();
    const platform::Vec2 size = object.transform().size;
    return {world.position.x, world.position.y, std::abs(size.x * world.scale.x), std::abs(size.y * world.scale.y)};
}

// Every shown child of the panel but its full-canvas pictures lies on the upright canvas.
void ExpectOnTheUprightCanvas(const platform::GameObject& panel) {
    for (int k = 0; k < panel.childCount(); ++k) {
        const platform::GameObject& child = *panel.child(k);
        if (!child.activeSelf() || child.transform().size.x >= 1280) continue;
        SCOPED_TRACE(child.name());
        const platform::Rect r = OnCanvas(child);
        EXPECT_GE(r.cx - r.w / 2, -360.5f);
        EXPECT_LE(r.cx + r.w / 2, 360.5f);
        EXPECT_GE(r.cy - r.h / 2, -640.5f);
        EXPECT_LE(r.cy + r.h / 2, 640.5f);
    }
}

TEST(ScreensPortrait, TheMenuAndTheSelectionFillTheUprightWidthAndTurnBack) {
    ScreenScene s;
    platform::GameObject& menu = s.menu->gameObject();
    platform::GameObject& select = s.select->gameObject();
    const platform::Vec3 startLandscape = s.menu->buttonStart->gameObject().transform().localPosition;

    s.driver().backend().resizeWindow({720, 1280});
    s.driver().step(2);
    ExpectOnTheUprightCanvas(menu);
    // The strip the landscape design would shrink to is 720 / 1280 of it.
    EXPECT_GT(menu.transform().localScale.x, 0.7f);
    // The backdrop takes its upright look, drawn at that look's own size: never stretched.
    platform::GameObject& backdrop = *menu.Find("background");
    const platform::Rect back = OnCanvas(backdrop);
    EXPECT_NEAR(back.h, 1280, 0.5);
    EXPECT_NEAR(back.w, 720, 0.5);
    const platform::SpriteId look = backdrop.GetComponent<platform::Image>()->sprite;
    const platform::Vec2 lookSize = s.driver().backend().spriteSize(look);
    EXPECT_NEAR(back.w, lookSize.x, 0.5);
    EXPECT_NEAR(back.h, lookSize.y, 0.5);

    s.controller->ShowOrHideUI(UIStep::Menu, false);
    s.controller->ShowOrHideUI(UIStep::SelectLevel, true);
    s.driver().advance(0.3);
    ExpectOnTheUprightCanvas(select);
    EXPECT_GT(select.transform().localScale.x, 0.75f);

    s.driver().backend().resizeWindow({1280, 720});
    s.driver().step(2);
    EXPECT_EQ(select.transform().localScale.x, 1);
    s.controller->ShowOrHideUI(UIStep::SelectLevel, false);
    s.controller->ShowOrHideUI(UIStep::Menu, true);
    s.driver().step(2);
    EXPECT_EQ(menu.transform().localScale.x, 1);
    EXPECT_EQ(s.menu->buttonStart->gameObject().transform().localPosition, startLandscape);
    EXPECT_EQ(backdrop.transform().localScale.x, 1);
    EXPECT_NE(backdrop.GetComponent<platform::Image>()->sprite, look);
    EXPECT_EQ(OnCanvas(backdrop).w, 1280);
}

// On a phone held upright (390 x 844 CSS pixels) and on a TV, every caption of a level tile is
// at least 12 CSS pixels high, and "best N" and "skipped" fit inside their tile. (The fixed
// headless glyphs are half the font size wide, a little wider than the real font's.)
TEST(ScreensPortrait, TileCaptionsAreReadableOnAPhoneAndFitTheirTiles) {
    for (const platform::Vec2 window : {platform::Vec2{390, 844}, platform::Vec2{1920, 1080}}) {
        SCOPED_TRACE(std::to_string(window.x) + " x " + std::to_string(window.y));
        ScreenScene s;
        s.driver().backend().resizeWindow(window);
        LocalData& data = LocalData::GetInstance();
        data.levelCurMax = 4;
        data.levelStep[0] = 123;  // solved: "best 123"; index 1 skipped; index 2 solved in 7
        data.levelStep[2] = 7;
        s.controller->ShowOrHideUI(UIStep::Menu, false);
        s.controller->ShowOrHideUI(UIStep::SelectLevel, true);
        s.driver().advance(0.3);
        const float cssPerUnit = s.driver().engine().canvasFit().scale;
        int captions = 0;
        for (int i = 0; i < s.select->parentButtonLevel->childCount(); ++i) {
            const platform::GameObject* tile = s.select->parentButtonLevel->child(i);
            if (tile->isDestroyed()) continue;
            const auto* level = tile->GetComponent<PrefabButtonLevel>();
            for (const platform::Label* label : {level->textNum, level->textBest, level->textSkipped}) {
                if (!label->gameObject().activeInHierarchy()) continue;
                ++captions;
                SCOPED_TRACE(label->text);
                const float scale = std::abs(label->gameObject().worldTransform().scale.y);
                EXPECT_GE(label->fontSize * scale * cssPerUnit, 12.0f);
                const float width = 0.5f * label->fontSize * static_cast<float>(label->text.size());
                EXPECT_LE(width, label->transform().size.x);
                EXPECT_LE(label->transform().size.x, tile->transform().size.x);
            }
        }
        EXPECT_GE(captions, 6);  // four numbers, two bests and a "skipped" at least
    }
}

}  // namespace
