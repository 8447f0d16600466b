// Letter spacing on real labels: line ranges, per-line offsets, re-centring and
// right alignment, rebuilds, and a modifier without a label.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/ui/Label.h"
#include "platform/headless/HeadlessDriver.h"
#include "player/TextSpacing.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"

using namespace platform;

namespace {

class TextSpacingTest : public ::testing::Test {
protected:
    TextSpacingTest() {
        object = driver.scene().CreateObject("title");
        object->transform().size = {200, 100};
        label = object->AddComponent<Label>();
        label->fontSize = 20;  // headless: advance 10, ink 0..10 x 0..14, line 24
        spacing = object->AddComponent<TextSpacing>();
    }

    // The mesh as the label builds it without the effect, then with it.
    std::pair<std::vector<Vec3>, std::vector<Vec3>> plainAndSpaced() {
        spacing->SetEnabled(false);
        std::vector<Vec3> plain = label->mesh().vertices;
        spacing->SetEnabled(true);
        return {plain, label->mesh().vertices};
    }

    HeadlessDriver driver;
    GameObject* object = nullptr;
    Label* label = nullptr;
    TextSpacing* spacing = nullptr;
};

TEST(TextLineSpaceTest, RangesCoverSixStreamVerticesPerCharacter) {
    struct Case {
        std::u32string text;
        std::vector<std::vector<int>> ranges;  // start, end, count
    };
    const std::vector<Case> cases = {
        {U"AB", {{0, 17, 18}}},                  // a single line gets one extra character
        {U"AB\nCD", {{0, 17, 18}, {18, 29, 12}}},  // A, B, line feed; then C, D
        {U"AB\n", {{0, 17, 18}, {18, 17, 0}}},     // the empty last line has an empty range
        {U"\n\nA", {{0, 5, 6}, {6, 11, 6}, {12, 17, 6}}},
        {U"", {{0, 5, 6}}},
        {U"ÄB\nC", {{0, 17, 18}, {18, 23, 6}}},  // characters, not bytes
    };
    for (const Case& c : cases) {
        std::vector<std::vector<int>> got;
        for (const TextLineSpace& line : TextSpacing::LineRanges(c.text))
            got.push_back({line.StartVertexIndex(), line.EndVertexIndex(), line.VertexCount()});
        EXPECT_EQ(got, c.ranges) << "text of " << c.text.size() << " characters";
    }
}

TEST_F(TextSpacingTest, LeftAlignedAbMovesOnlyB) {
    label->text = "AB";
    const std::vector<Vec3>& v = label->mesh().vertices;
    ASSERT_EQ(v.size(), 8u);
    EXPECT_FLOAT_EQ(v[0].x, -100);  // A stays at the left edge
    EXPECT_FLOAT_EQ(v[1].x, -90);
    EXPECT_FLOAT_EQ(v[4].x, -88);  // B two units right of its place at -90
    EXPECT_FLOAT_EQ(v[5].x, -78);
}

TEST_F(TextSpacingTest, EveryQuadMovesByItsLineOffsetAndAlignmentShift) {
    struct Case {
        const char* text;
        TextAnchor alignment;
        float spacing;
        std::vector<float> quadShift;  // x change of every corner of each quad
    };
    const std::vector<Case> cases = {
        {"AB", TextAnchor::UpperLeft, 2, {0, 2}},
        {"AB", TextAnchor::MiddleCenter, 2, {-1, 1}},  // midpoint of the line stays
        {"AB", TextAnchor::LowerRight, 2, {-2, 0}},    // last character stays
        {"AB\nCD", TextAnchor::UpperLeft, 2, {0, 2, 4, 0, 2}},
        // A line's range holds its line feed, whose quad sits after the last letter.
        {"AB\nCD", TextAnchor::UpperCenter, 2, {-2, 0, 2, -1, 1}},
        {"AB\nCD", TextAnchor::MiddleRight, 2, {-4, -2, 0, -2, 0}},
        {"AB\n", TextAnchor::MiddleLeft, 2, {0, 2, 4}},
        {"AB\n", TextAnchor::LowerCenter, 2, {-2, 0, 2}},
        {"\nAB", TextAnchor::UpperLeft, 3, {0, 0, 3}},
        {"ÄB\nC", TextAnchor::UpperLeft, 3, {0, 3, 6, 0}},
        {"A B", TextAnchor::UpperLeft, 5, {0, 5, 10}},  // a space owns a quad too
        {"AB\nCD", TextAnchor::UpperLeft, 0, {0, 0, 0, 0, 0}},
        {"AB\nCD", TextAnchor::MiddleCenter, 0, {0, 0, 0, 0, 0}},
        {"AB\nCD", TextAnchor::LowerRight, 0, {0, 0, 0, 0, 0}},
        {"AB", TextAnchor::MiddleCenter, -2, {1, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " alignment " + std::to_string(static_cast<int>(c.alignment)) +
                     " spacing " + std::to_string(c.spacing));
        label->text = c.text;
        label->alignment = c.alignment;
        spacing->SetTextSpacing(c.spacing);
        auto [plain, spaced] = plainAndSpaced();
        ASSERT_EQ(spaced.size(), c.quadShift.size() * 4);
        for (size_t i = 0; i < spaced.size(); ++i) {
            EXPECT_NEAR(spaced[i].x - plain[i].x, c.quadShift[i / 4], 1e-4) << "vertex " << i;
            EXPECT_FLOAT_EQ(spaced[i].y, plain[i].y) << "vertex " << i;
            EXPECT_FLOAT_EQ(spaced[i].z, plain[i].z) << "vertex " << i;
        }
    }
}

TEST_F(TextSpacingTest, AppliedOnEveryRebuildOfTheDrawnLabel) {
    label->text = "AB";
    label->alignment = TextAnchor::MiddleCenter;
    driver.step();
    auto glyphCentres = [&] {
        std::vector<float> xs;
        for (const DrawItem& item : driver.backend().lastFrame().items) xs.push_back(item.dst.cx);
        return xs;
    };
    EXPECT_EQ(glyphCentres(), (std::vector<float>{-6, 6}));  // from -5 and 5

    label->text = "ABC";  // a new text: the mesh is rebuilt and spaced again
    driver.step();
    EXPECT_EQ(glyphCentres(), (std::vector<float>{-12, 0, 12}));

    spacing->SetTextSpacing(10);  // a new spacing rebuilds too
    driver.step();
    EXPECT_EQ(glyphCentres(), (std::vector<float>{-20, 0, 20}));

    spacing->SetEnabled(false);
    driver.step();
    EXPECT_EQ(glyphCentres(), (std::vector<float>{-10, 0, 10}));
}

TEST_F(TextSpacingTest, EmptyTextAndEmptyMeshStayEmpty) {
    label->text = "";
    EXPECT_TRUE(label->mesh().vertices.empty());
    LabelMesh none;
    spacing->ModifyMesh(none, *label);
    EXPECT_TRUE(none.vertices.empty());
}

TEST_F(TextSpacingTest, WithoutLabelLogsAndLeavesTheMeshAlone) {
    test_support::TempDir folder("crateline-effects");
    test_support::LogCapture log(folder / "debug.log");
    ASSERT_TRUE(log.active());

    label->text = "AB";
    LabelMesh mesh = label->mesh();
    const std::vector<Vec3> before = mesh.vertices;
    GameObject* bare = driver.scene().CreateObject("bare");
    auto* orphan = bare->AddComponent<TextSpacing>();
    orphan->ModifyMesh(mesh, *label);  // the label is not on the effect's object

    for (size_t i = 0; i < before.size(); ++i) EXPECT_FLOAT_EQ(mesh.vertices[i].x, before[i].x);
    EXPECT_TRUE(log.contains("Missing Text component")) << log.text();
}

}  // namespace
