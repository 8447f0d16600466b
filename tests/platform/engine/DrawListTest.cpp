// What the renderer sends: hierarchy order, world transforms with mirroring, opacity through
// canvas groups, hidden and destroyed objects left out, button tints.

#include <gtest/gtest.h>

#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/CanvasGroup.h"
#include "platform/engine/ui/Image.h"
#include "platform/headless/HeadlessDriver.h"

using namespace platform;

namespace {

// Builds small scenes of images, runs frames and compares the draw items the backend received
// last. The image helper gives each object the same 10 x 20 size, so a changed width in an item
// comes from scaling alone. Items are read by index, which makes the sibling order part of what is
// tested. Changes to the scene show up in the items only after another frame has run.
class DrawListTest : public ::testing::Test {
protected:
    Image* image(const std::string& name, GameObject* parent, SpriteId sprite) {
        GameObject* o = driver.scene().CreateObject(name, parent);
        o->transform().size = {10, 20};
        auto* img = o->AddComponent<Image>();
        img->sprite = sprite;
        return img;
    }
    const std::vector<DrawItem>& items() { return driver.backend().lastFrame().items; }
    HeadlessDriver driver;
};

TEST_F(DrawListTest, ParentsBeforeChildrenInSiblingOrderWithWorldTransforms) {
    Image* a = image("a", nullptr, 1);
    Image* child = image("child", &a->gameObject(), 2);
    Image* b = image("b", nullptr, 3);
    a->transform().localPosition = {100, 50, 0};
    a->transform().localScale = {-2, 1, 1};  // mirrored
    child->transform().localPosition = {10, 5, 0};
    // b was created after a, so moving it to the front gives the order b, a, child, or sprites 3,
    // 1, 2.
    b->gameObject().SetAsFirstSibling();
    driver.step();
    ASSERT_EQ(items().size(), 3u);
    EXPECT_EQ(items()[0].sprite, 3);
    EXPECT_EQ(items()[1].sprite, 1);
    EXPECT_EQ(items()[2].sprite, 2);
    // The mirroring survives as a negative width: 10 x -2 = -20. The child inherits it along with
    // the position.
    EXPECT_FLOAT_EQ(items()[1].dst.w, -20);
    EXPECT_FLOAT_EQ(items()[2].dst.cx, 80);  // 100 + (-2 x 10)
    EXPECT_FLOAT_EQ(items()[2].dst.cy, 55);
    EXPECT_FLOAT_EQ(items()[2].dst.w, -20);

    b->gameObject().SetActive(false);
    Destroy(&child->gameObject());
    driver.step();
    ASSERT_EQ(items().size(), 1u);
    EXPECT_EQ(items()[0].sprite, 1);
    image("fill", nullptr, -1)->color = {0, 1, 0, 1};  // no sprite: a filled rect
    driver.step();
    EXPECT_EQ(items().back().kind, DrawItem::Kind::Fill);
}

TEST_F(DrawListTest, GroupAlphaMultipliesDownAnImagesOwnAlphaDoesNot) {
    Image* panel = image("panel", nullptr, 1);
    panel->color.a = 0.5f;
    Image* inner = image("inner", &panel->gameObject(), 2);
    inner->color.a = 0.8f;
    driver.step();
    EXPECT_FLOAT_EQ(items()[0].color.a, 0.5f);
    EXPECT_FLOAT_EQ(items()[1].color.a, 0.8f);

    auto* group = panel->gameObject().AddComponent<CanvasGroup>();
    group->alpha = 0.5f;
    driver.step();
    // The group's 0.5 multiplies both images: 0.5 x 0.5 = 0.25 for the panel and 0.8 x 0.5 = 0.4
    // for the inner one.
    EXPECT_FLOAT_EQ(items()[0].color.a, 0.25f);
    EXPECT_FLOAT_EQ(items()[1].color.a, 0.4f);
    group->alpha = 0;
    driver.step();
    // At zero group alpha the images are left out of the list altogether, not sent as transparent
    // items.
    EXPECT_TRUE(items().empty());
}

TEST_F(DrawListTest, ButtonTintsItsGraphicWhilePressedAndWhenNotInteractable) {
    Image* face = image("face", nullptr, 1);
    auto* button = face->gameObject().AddComponent<Button>();
    // The pointer helpers run a frame themselves, so the tint can be read without a step. Setting
    // interactable directly needs one.
    driver.pointerDown({0, 0});
    EXPECT_FLOAT_EQ(items()[0].color.r, 0.78f);
    driver.pointerUp({0, 0});
    EXPECT_FLOAT_EQ(items()[0].color.r, 1.0f);
    button->interactable = false;
    driver.step();
    EXPECT_FLOAT_EQ(items()[0].color.a, 0.5f);
}

}  // namespace
