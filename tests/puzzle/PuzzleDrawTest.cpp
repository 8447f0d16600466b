// Board pieces and drawing: the board's origin by screen width, cell positions, the two
// layers, piece names, looks by level and row, the drawing order, mirroring and skins.

#include <gtest/gtest.h>

#include "player/LocalData.h"
#include "puzzle/Box.h"
#include "puzzle/GameController.h"
#include "puzzle/Player.h"
#include "puzzle/RectColor.h"
#include "puzzle/Wall.h"
#include "tests/puzzle/PuzzleScene.h"

using puzzle_test::PuzzleScene;
using puzzle_test::SceneOptions;

namespace {

TEST(PuzzleDraw, TheBoardOriginByScreenWidth) {
    struct Case {
        float width;
        float startX;
    };
    for (Case c : {Case{1280, -300}, Case{1079, -300}, Case{601, -299}}) {
        SCOPED_TRACE(c.width);
        PuzzleScene scene(SceneOptions{.window = {c.width, 720}});
        scene.startLevel(2);
        EXPECT_EQ(scene.game().startX(), c.startX);
        EXPECT_EQ(scene.game().startY(), 290);
    }
}

class PuzzlePieces : public ::testing::Test {
protected:
    ViewGame& game() { return scene.game(); }
    platform::GameObject* piece(int index) { return game().objsParent()->child(index); }
    PuzzleScene scene;
};

TEST_F(PuzzlePieces, CellsAreCentredOnTheLayerLinesGrowDownwards) {
    scene.startLevel(2);
    EXPECT_EQ(game().GetLocalPosition(0, 0), (platform::Vec3{-300, 290, 0}));
    EXPECT_EQ(game().GetLocalPosition(15, 15), (platform::Vec3{300, -310, 0}));
    EXPECT_EQ(game().GetLocalPosition(3, 1), (platform::Vec3{-180, 250, 0}));
}

TEST_F(PuzzlePieces, PiecesByPassLayerNameAndPlace) {
    scene.startLevel(3);
    scene.loadBoard({"#####", "#+*.#", "#-$-#", "#####"});
    // Pass 1 in reading order, then the targets beneath the player and the box.
    std::vector<std::string> names;
    for (int k = 0; k < game().objsParent()->childCount(); ++k) names.push_back(piece(k)->name());
    const std::vector<std::string> expected{"Wall0_0", "Wall0_1", "Wall0_2", "Wall0_3", "Wall0_4", "Wall1_0",
                                            "Player",  "Box",     "Target",  "Wall1_4", "Wall2_0", "Box",
                                            "Wall2_4", "Wall3_0", "Wall3_1", "Wall3_2", "Wall3_3", "Wall3_4",
                                            "Target",  "Target"};
    EXPECT_EQ(names, expected);
    EXPECT_EQ(piece(6)->tag(), "player");
    EXPECT_EQ(piece(8)->tag(), "target");
    EXPECT_EQ(piece(19)->transform().localPosition, game().GetLocalPosition(2, 1));  // under the box
    EXPECT_EQ(piece(18)->transform().localPosition, game().GetLocalPosition(1, 1));  // under the player
    for (int k = 0; k < game().objsParent()->childCount(); ++k)
        EXPECT_EQ(piece(k)->transform().localScale, platform::Vec3::uniform(1.0f / 1.1f)) << names[k];

    // Floor: every cell that is neither wall nor air, ten units lower.
    ASSERT_EQ(game().rectCorParent()->childCount(), 6);
    platform::GameObject* floor = game().rectCorParent()->child(0);
    EXPECT_EQ(floor->name(), "Rect1_1");
    EXPECT_EQ(floor->transform().localPosition, (game().GetLocalPosition(1, 1) - platform::Vec3{0, 10, 0}));
    EXPECT_EQ(game().rectCorParent()->child(5)->name(), "Rect2_3");
    // The floor layer is drawn beneath the piece layer.
    EXPECT_LT(game().rectCorParent()->GetSiblingIndex(), game().objsParent()->GetSiblingIndex());
}

TEST_F(PuzzlePieces, FloorLookByLevelAndBackgroundByParity) {
    scene.startLevel(4);
    EXPECT_EQ(game().imageMapBack()->sprite, game().spriteMapBack()[0]);
    ASSERT_GT(game().rectCorParent()->childCount(), 0);
    for (int k = 0; k < game().rectCorParent()->childCount(); ++k) {
        auto* floor = game().rectCorParent()->child(k)->GetComponent<RectColor>();
        EXPECT_EQ(floor->image->sprite, floor->sprites[1]);
    }
    scene.startLevel(5);
    auto* floor = game().rectCorParent()->child(game().rectCorParent()->childCount() - 1)->GetComponent<RectColor>();
    EXPECT_EQ(floor->image->sprite, floor->sprites[2]);
}

TEST_F(PuzzlePieces, WallLooksAlternateFromRowToRow) {
    scene.startLevel(3);
    scene.loadBoard({"   ######", "   #@-.$#", "   ######"});
    for (int row = 3; row <= 8; ++row) {
        platform::GameObject* object = game().objsParent()->FindInDescendants("Wall0_" + std::to_string(row));
        ASSERT_NE(object, nullptr);
        auto* wall = object->GetComponent<Wall>();
        EXPECT_EQ(wall->image->sprite, wall->sprites[static_cast<std::size_t>(row % 2)]) << row;
    }
    EXPECT_NE(game().objsParent()->FindInDescendants("Wall0_3")->GetComponent<Wall>()->image->sprite,
              game().objsParent()->FindInDescendants("Wall0_4")->GetComponent<Wall>()->image->sprite);
}

TEST_F(PuzzlePieces, AMovedBoxTakesItsPlaceInReadingOrder) {
    scene.startLevel(3);
    scene.loadBoard({"########", "#------#", "#------#", "#------#", "#------#", "#-@$.--#", "#------#",
                     "########"});
    game().Move(Direction::RIGHT);  // the box arrives at line 5, row 4, on the target
    ASSERT_TRUE(game().boxes()[5][4]);
    // Pieces in lines 0 to 4, and in line 5 at rows 0 to 3 (a wall and the player); the
    // target beneath the box is not counted.
    int expected = 0;
    for (int line = 0; line < 16; ++line)
        for (int row = 0; row < 16; ++row) {
            if (line > 5 || (line == 5 && row >= 4)) continue;
            const int c = scene.code(line, row);
            expected += (c == 1) + (c == 2 || c == 7) + (c == 3 || c == 8) + (c == 5 || c == 7 || c == 8);
        }
    EXPECT_EQ(expected, 8 + 4 * 2 + 2);
    EXPECT_EQ(game().boxes()[5][4]->gameObject().GetSiblingIndex(), expected);
    EXPECT_EQ(game().GetSiblingIndex(game().GetLocalPosition(4, 5)), expected);
    EXPECT_EQ(game().boxes()[5][4]->image->sprite, game().boxes()[5][4]->onTargetSprite);
}

TEST_F(PuzzlePieces, MovingLeftMirrorsThePlayerUpKeepsItRightUndoesIt) {
    scene.startLevel(3);
    scene.loadBoard({"#####", "#---#", "#-@-#", "#---#", "#####"});
    Player& player = *game().player();
    EXPECT_EQ(player.transform().localScale, platform::Vec3::uniform(1.0f / 1.1f));
    game().Move(Direction::UP);
    EXPECT_EQ(player.transform().localScale, platform::Vec3::uniform(1.0f / 1.1f));
    EXPECT_EQ(player.objAni[0]->currentState(), "daiji_hou");
    game().Move(Direction::LEFT);
    EXPECT_EQ(player.transform().localScale, (platform::Vec3{-1, 1, 1}));
    EXPECT_EQ(player.objAni[0]->currentState(), "daiji_ce");
    game().Move(Direction::DOWN);
    EXPECT_EQ(player.transform().localScale, (platform::Vec3{-1, 1, 1}));
    EXPECT_EQ(player.objAni[0]->currentState(), "daiji");
    game().Move(Direction::RIGHT);
    EXPECT_EQ(player.transform().localScale, (platform::Vec3{1, 1, 1}));
    EXPECT_EQ(player.objAni[0]->currentState(), "daiji_ce");
}

TEST_F(PuzzlePieces, RefreshingAfterABoxMoveLeavesThePlayerAlone) {
    scene.startLevel(3);
    scene.loadBoard({"######", "#.$-@#", "######"});
    game().Move(Direction::LEFT);
    scene.driver().step();
    game().Move(Direction::LEFT);  // the push re-shows walls and boxes
    scene.driver().step();
    // A player piece hidden and shown again would start over facing the viewer.
    EXPECT_EQ(game().player()->objAni[0]->currentState(), "daiji_ce");
    EXPECT_TRUE(game().player()->gameObject().activeInHierarchy());
}

TEST_F(PuzzlePieces, TheChosenSkinIsTheOneShown) {
    GameController::GetInstance().curPlayerID = 2;
    scene.startLevel(3);
    Player& player = *game().player();
    EXPECT_FALSE(player.objAni[0]->gameObject().activeSelf());
    EXPECT_FALSE(player.objAni[1]->gameObject().activeSelf());
    EXPECT_TRUE(player.objAni[2]->gameObject().activeSelf());
    scene.key(Direction::UP);
    EXPECT_EQ(player.objAni[2]->currentState(), "daiji_hou");
}

TEST(PuzzleSkin, TheWornSkinOfAnEarlierRunIsRestoredAtStartUp) {
    PuzzleScene scene(SceneOptions{.saved = {{"playerState0", 1}, {"playerState1", 2}}});
    EXPECT_EQ(GameController::GetInstance().curPlayerID, 1);
    scene.startLevel(3);
    EXPECT_TRUE(scene.game().player()->objAni[1]->gameObject().activeSelf());
    EXPECT_FALSE(scene.game().player()->objAni[0]->gameObject().activeSelf());
}

}  // namespace
