// Grid layout: cells in child order from the upper left, spacing, column constraints,
// alignment, inactive children skipped.

#include <gtest/gtest.h>

#include "platform/engine/ui/GridLayout.h"
#include "platform/headless/HeadlessDriver.h"

using namespace platform;

namespace {

// Lays out ten children in a 600 x 300 parent and checks their local positions, which are cell
// centres measured from the parent's centre. The constructor sets the sizes and spacing shared by
// the tests, and each test then picks a constraint before the layout runs. Layout happens either
// within a frame or at once through applyLayout.
class GridLayoutTest : public ::testing::Test {
protected:
    GridLayoutTest() {
        parent = driver.scene().CreateObject("parentButtonLevel");
        parent->transform().size = {600, 300};
        grid = parent->AddComponent<GridLayout>();
        grid->cellSize = {100, 80};
        grid->spacing = {20, 40};
        for (int i = 0; i < 10; ++i) parent->CreateChild("level" + std::to_string(i));
    }
    Vec3 at(int i) const { return parent->child(i)->transform().localPosition; }

    HeadlessDriver driver;
    GameObject* parent = nullptr;
    GridLayout* grid = nullptr;
};

TEST_F(GridLayoutTest, TwoRowsOfFiveFromTheUpperLeft) {
    grid->constraint = GridLayout::Constraint::FixedColumnCount;
    grid->constraintCount = 5;
    driver.step();  // layouts run before drawing
    // The upper left corner is (-300, 150), and half a 100 x 80 cell inward gives (-250, 110). The
    // fifth cell lies 4 x 120 further right, at 230.
    EXPECT_FLOAT_EQ(at(0).x, -250);
    EXPECT_FLOAT_EQ(at(0).y, 110);
    EXPECT_FLOAT_EQ(at(4).x, 230);
    EXPECT_FLOAT_EQ(at(5).x, -250);
    EXPECT_FLOAT_EQ(at(5).y, -10);  // 80 + 40 lower
    EXPECT_FLOAT_EQ(parent->child(7)->transform().size.x, 100);

    grid->childAlignment = TextAnchor::MiddleCenter;
    grid->applyLayout();
    EXPECT_FLOAT_EQ(at(0).x, -240);  // block of 580 x 200 centred
    EXPECT_FLOAT_EQ(at(0).y, 60);
    EXPECT_FLOAT_EQ(at(9).x, 240);
    EXPECT_FLOAT_EQ(at(9).y, -60);
}

TEST_F(GridLayoutTest, FlexibleFitsTheWidthAndInactiveChildrenAreSkipped) {
    grid->constraint = GridLayout::Constraint::Flexible;  // (600 + 20) / 120 = 5 columns
    parent->child(1)->SetActive(false);
    // The destroyed child keeps its index until a frame ends, so child(3) below is still level3,
    // but the layout already passes over it.
    Destroy(parent->child(2));
    grid->applyLayout();
    EXPECT_EQ(grid->columns(8), 5);
    EXPECT_FLOAT_EQ(at(3).x, -130);  // second placed child
    EXPECT_FLOAT_EQ(at(7).y, -10);   // sixth placed child opens the second row

    grid->constraint = GridLayout::Constraint::FixedRowCount;
    grid->constraintCount = 4;
    // Eight placed children in four rows need 8 / 4 = 2 columns.
    EXPECT_EQ(grid->columns(8), 2);
    grid->spacing = {0, 40};
    grid->padding.left = 10;
    grid->applyLayout();
    // Left edge -300, plus padding 10, plus half a cell 50, gives -240. Cells still fill along the
    // row, so the second placed child is one cell width further, at -140.
    EXPECT_FLOAT_EQ(at(0).x, -240);
    EXPECT_FLOAT_EQ(at(3).x, -140);
}

}  // namespace
