// Screens held upright: in a portrait window the menu and the level selection take their
// portrait places and fill the width (far larger than the landscape design shrunk into the
// strip it used to be), their backgrounds cover the screen, and turning back restores them.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/engine/GameObject.h"
#include "platform/engine/ui/Image.h"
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

}  // namespace
