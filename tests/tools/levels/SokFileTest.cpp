// Levels in the common text notation: placed in the middle of the grid, floor outside the
// walls made air, and every reason to refuse one told.

#include <gtest/gtest.h>

#include "tools/levels/SokFile.h"

namespace leveltool {
namespace {

TEST(SokFileTest, ReadsALevelIntoTheMiddleOfTheGrid) {
    const std::string text =
        "; a comment\n"
        "\n"
        " ######\n"
        " #    #\n"
        "## $. #\n"
        "#@ $ .#\n"
        "## *  #\n"
        " ######\n";
    std::string error;
    const auto level = readSokLevel(text, error);
    ASSERT_TRUE(level.has_value()) << error;
    EXPECT_EQ(level->boxes.size(), 3u);
    EXPECT_EQ(level->targets().size(), 3u);
    EXPECT_EQ(level->boxesOnTargets(), 1);
    // 6 lines in 14, 7 rows in 16: top line 1 + 4, left row 4.
    EXPECT_EQ(level->player, cellAt(8, 5));
    EXPECT_EQ(level->ground[cellAt(5, 4)], Ground::Air);  // outside the walls
    EXPECT_EQ(level->ground[cellAt(6, 4)], Ground::Air);
    EXPECT_EQ(level->ground[cellAt(5, 5)], Ground::Wall);
    EXPECT_EQ(level->ground[cellAt(6, 6)], Ground::Floor);
    EXPECT_FALSE(checkConditions(*level).has_value());
}

TEST(SokFileTest, RefusesWhatTheGridCannotHold) {
    struct Case {
        const char* name;
        std::string text;
        const char* message;
    };
    const std::string wide = std::string(17, '#') + "\n#@$.            #\n" + std::string(17, '#') + "\n";
    std::string tall;
    for (int i = 0; i < 15; ++i) tall += i == 0 || i == 14 ? "#####\n" : i == 1 ? "#@$.#\n" : "#   #\n";
    const Case cases[] = {
        {"too wide", wide, "at most 16 x 14"},
        {"too tall", tall, "at most 16 x 14"},
        {"open to the outside", "####\n#@$. \n####\n", "not closed by walls"},
        {"no player", "#####\n# $.#\n#####\n", "no player"},
        {"two players", "#######\n#@$.@ #\n#######\n", "a second player"},
        {"unknown character", "#####\n#@$x#\n#####\n", "unknown cell character 'x'"},
        {"nothing", "; only a comment\n\n", "no level"},
        {"more targets than boxes", "######\n#@$..#\n######\n", "targets but only"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        EXPECT_FALSE(readSokLevel(c.text, error).has_value());
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}

}  // namespace
}  // namespace leveltool
