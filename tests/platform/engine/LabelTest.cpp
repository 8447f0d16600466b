// Label layout: one quad per character, alignment, line breaks; the mesh-modifier hook runs
// on every rebuild and the renderer draws the modified quads.

#include <gtest/gtest.h>

#include "platform/engine/ui/Label.h"
#include "platform/headless/HeadlessDriver.h"

using namespace platform;

namespace {

// Moves every quad right by its index within the text times `shift`.
struct Spread : Component, LabelMeshModifier {
    float shift = 2;
    int calls = 0;
    std::u32string lastText;
    void ModifyMesh(LabelMesh& mesh, const Label&) override {
        ++calls;
        lastText = mesh.characters;
        for (int q = 0; q < mesh.quadCount(); ++q)
            for (int k = 0; k < 4; ++k) mesh.vertices[static_cast<size_t>(q * 4 + k)].x += shift * static_cast<float>(q);
    }
};

class LabelTest : public ::testing::Test {
protected:
    LabelTest() {
        object = driver.scene().CreateObject("label");
        object->transform().size = {200, 100};
        label = object->AddComponent<Label>();
        label->fontSize = 20;  // headless: advance 10, ink 0..10 x 0..14, line 24, ascent 18
    }
    HeadlessDriver driver;
    GameObject* object = nullptr;
    Label* label = nullptr;
};

TEST_F(LabelTest, QuadsForEveryCharacterByAlignment) {
    label->text = "AB";
    struct Case {
        TextAnchor anchor;
        float firstX, baseline;
    };
    for (Case c : {Case{TextAnchor::UpperLeft, -100, 50 - 18}, Case{TextAnchor::MiddleCenter, -10, 12 - 18},
                   Case{TextAnchor::LowerRight, 80, -50 + 24 - 18}}) {
        label->alignment = c.anchor;
        const LabelMesh& m = label->mesh();
        ASSERT_EQ(m.quadCount(), 2);
        ASSERT_EQ(m.vertices.size(), 8u);
        EXPECT_FLOAT_EQ(m.vertices[0].x, c.firstX);            // top-left of A
        EXPECT_FLOAT_EQ(m.vertices[0].y, c.baseline + 14);
        EXPECT_FLOAT_EQ(m.vertices[2].y, c.baseline);          // bottom-right of A
        EXPECT_FLOAT_EQ(m.vertices[4].x, c.firstX + 10);       // B follows
    }
}

TEST_F(LabelTest, LineFeedsStartNewLinesAndOwnAnEmptyQuad) {
    label->text = "AB\nC";
    label->alignment = TextAnchor::UpperCenter;
    const LabelMesh& m = label->mesh();
    ASSERT_EQ(m.quadCount(), 4);
    EXPECT_EQ(m.characters, U"AB\nC");
    EXPECT_FALSE(m.visible[2]);
    EXPECT_EQ(m.vertices[8].x, m.vertices[11].x);  // the line feed's quad is empty, at the line's end
    EXPECT_FLOAT_EQ(m.vertices[8].x, 10);
    EXPECT_FLOAT_EQ(m.vertices[12].x, -5);           // C centred on its own line
    EXPECT_FLOAT_EQ(m.vertices[12].y - m.vertices[0].y, -24);
    EXPECT_FLOAT_EQ(label->preferredWidth(), 20);
    EXPECT_FLOAT_EQ(label->preferredHeight(), 48);

    driver.step();
    int glyphs = 0;
    for (const DrawItem& item : driver.backend().lastFrame().items)
        if (item.kind == DrawItem::Kind::Glyph) ++glyphs;
    EXPECT_EQ(glyphs, 3);  // the line feed draws nothing
}

TEST_F(LabelTest, ModifierRunsOnEveryRebuildAndItsQuadsAreDrawn) {
    label->text = "AB";
    auto* spread = object->AddComponent<Spread>();
    driver.step();
    EXPECT_EQ(spread->calls, 1);
    const auto& items = driver.backend().lastFrame().items;
    ASSERT_EQ(items.size(), 2u);
    EXPECT_FLOAT_EQ(items[0].dst.cx, -95);      // A unmoved
    EXPECT_FLOAT_EQ(items[1].dst.cx, -85 + 2);  // B two units right
    driver.step(3);
    EXPECT_EQ(spread->calls, 1);  // nothing changed: no rebuild

    label->text = "ABC";
    driver.step();
    EXPECT_EQ(spread->calls, 2);
    EXPECT_EQ(spread->lastText, U"ABC");
    EXPECT_FLOAT_EQ(driver.backend().lastFrame().items[2].dst.cx, -75 + 4);

    spread->shift = 0;
    label->SetVerticesDirty();  // the modifier's setting changed
    driver.step();
    EXPECT_EQ(spread->calls, 3);
    EXPECT_FLOAT_EQ(driver.backend().lastFrame().items[2].dst.cx, -75);

    spread->SetEnabled(false);  // disabled modifiers are left out, and that is a rebuild too
    label->mesh();
    EXPECT_EQ(spread->calls, 3);
    EXPECT_EQ(label->rebuildCount(), 4);
}

TEST_F(LabelTest, ColourOpacityAndScaleReachTheGlyphs) {
    label->text = "A";
    label->color = {1, 0, 0, 0.5f};
    object->transform().localScale = {-2, 2, 1};  // mirrored
    driver.step();
    const auto& items = driver.backend().lastFrame().items;
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].glyph, U'A');
    EXPECT_EQ(items[0].fontSize, 20);
    EXPECT_FLOAT_EQ(items[0].color.a, 0.5f);
    EXPECT_FLOAT_EQ(items[0].dst.w, -20);
    EXPECT_FLOAT_EQ(items[0].dst.h, 28);
    EXPECT_FLOAT_EQ(items[0].dst.cx, 190);  // local -95 mirrored and doubled
}

}  // namespace
