// The catalogue validator: a good file passes; each kind of fault is reported with the level,
// the line and a message that says what is wrong.

#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <sstream>

#include "TestLevels.h"
#include "tools/levels/Catalogue.h"
#include "tools/levels/FixedLevels.h"
#include "puzzle/core/Solver.h"
#include "tools/levels/Validator.h"

namespace leveltool {
namespace {

using testing::levelFromPicture;

// Three small levels. Line numbers: Level 1 at line 1, its grid lines 0..15 at lines 2..17,
// its solution at line 18, blank line 19; Level 2 at line 20, solution at 37; Level 3 at 39,
// solution at 56.
std::string baseCatalogue() {
    const std::vector<std::vector<std::string>> pictures = {
        {"######", "#-.$@#", "######"},
        {"#######", "#-----#", "#-$-.-#", "#-@---#", "#######"},
        {"########", "#------#", "#-$--.-#", "#-@$-.-#", "#------#", "########"},
    };
    std::vector<CatalogueEntry> entries;
    for (const auto& picture : pictures) {
        CatalogueEntry entry;
        entry.number = static_cast<int>(entries.size()) + 1;
        entry.level = levelFromPicture(picture);
        entry.solution = solveLevel(entry.level).moves;
        entries.push_back(entry);
    }
    return writeCatalogue(entries);
}

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> result;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) result.push_back(line);
    return result;
}

std::string join(const std::vector<std::string>& all) {
    std::string text;
    for (const std::string& line : all) text += line + "\n";
    return text;
}

// Changes line `number` (1-based) of the text.
std::function<std::string(std::string)> changeLine(int number, std::function<std::string(std::string)> change) {
    return [number, change](std::string text) {
        auto all = lines(text);
        all[number - 1] = change(all[number - 1]);
        return join(all);
    };
}
std::function<std::string(std::string)> setLine(int number, std::string value) {
    return changeLine(number, [value](const std::string&) { return value; });
}
std::string replaceFirst(std::string text, char from, char to) {
    text[text.find(from)] = to;
    return text;
}

ValidationOptions threeLevels() {
    ValidationOptions options;
    options.expectedLevels = 3;
    options.catalogueRules = false;
    return options;
}

TEST(ValidatorTest, GoodCatalogueHasNoFaultAndATable) {
    const ValidationReport report = validateCatalogue(baseCatalogue(), threeLevels());
    ASSERT_TRUE(report.ok()) << formatFault("t", report.faults.front());
    ASSERT_EQ(report.levels.size(), 3u);
    EXPECT_EQ(report.levels[0].boxes, 1);
    EXPECT_EQ(report.levels[0].moves, 1);
    EXPECT_EQ(report.levels[0].pushes, 1);
    EXPECT_EQ(report.levels[1].moves, 4);
    EXPECT_EQ(report.levels[2].boxes, 2);
    const std::string table = summaryTable(report.levels);
    EXPECT_NE(table.find("    1      1          0      1       1"), std::string::npos) << table;
}

TEST(ValidatorTest, EachFaultNamesLevelLineAndFault) {
    struct Case {
        const char* name;
        std::function<std::string(std::string)> damage;
        int level;
        int line;
        const char* message;
    };
    const Case cases[] = {
        {"levels out of order", setLine(20, "Level 3"), 3, 20, "numbered in order: expected Level 2"},
        {"not a level line", setLine(20, "Levle 2"), 0, 20, "expected 'Level 2' or a comment line"},
        {"grid line too long", setLine(4, "#-.$@#-----------"), 1, 4, "has 17 characters; at most 16"},
        {"unknown cell", changeLine(4, [](std::string l) { return replaceFirst(l, '-', 'x'); }), 1, 4,
         "unknown cell character 'x'"},
        {"second player", changeLine(23, [](std::string l) { return replaceFirst(l, '-', '@'); }), 2, 25,
         "a second player"},
        {"no player", changeLine(4, [](std::string l) { return replaceFirst(l, '@', '-'); }), 1, 1, "no player"},
        {"grid too short",
         [](std::string text) {
             auto all = lines(text);
             all.erase(all.begin() + 20);
             return join(all);
         },
         2, 36, "the grid has 15 lines; exactly 16 are needed"},
        {"no solution line", changeLine(18, [](std::string l) { return "Moves: " + l.substr(10); }), 1, 18,
         "expected 'Solution: '"},
        {"unknown move", changeLine(18, [](std::string l) { return l + "x"; }), 1, 18, "move 2 is 'x'"},
        {"no blank line", setLine(19, "junk"), 1, 19, "expected one blank line after the solution"},
        {"walkable cell next to air", setLine(4, " -.$@#"), 1, 4, "next to air"},
        {"line 0 not air", setLine(2, "#"), 1, 2, "line 0 must be air throughout"},
        {"no box", changeLine(4, [](std::string l) { return replaceFirst(l, '$', '-'); }), 1, 1, "no box"},
        {"more targets than boxes", changeLine(23, [](std::string l) { return replaceFirst(l, '-', '.'); }), 2, 20,
         "2 targets but only 1 boxes"},
        {"duplicate grid",
         [](std::string text) {
             auto all = lines(text);
             for (int i = 0; i < 17; ++i) all[39 + i] = all[1 + i];
             return join(all);
         },
         3, 39, "the same as the grid of Level 1"},
        {"blocked move", setLine(18, "Solution: uL"), 1, 18, "move 1 'u' is blocked"},
        {"push written as a walk", setLine(18, "Solution: l"), 1, 18, "pushes a box; write a push in upper case"},
        {"walk written as a push",
         changeLine(37, [](std::string l) { l[10] = static_cast<char>(std::toupper(l[10])); return l; }), 2, 37,
         "pushes no box; write a walk in lower case"},
        {"win before the last move", setLine(18, "Solution: Lr"), 1, 18, "won at move 1 of 2"},
        {"no win", changeLine(37, [](std::string l) { return l.substr(0, l.size() - 1); }), 2, 37,
         "ends without a win"},
        {"empty solution", setLine(18, "Solution: "), 1, 18, "the solution is empty"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string text = c.damage(baseCatalogue());
        const ValidationReport report = validateCatalogue(text, threeLevels());
        ASSERT_FALSE(report.ok());
        const Fault& fault = report.faults.front();
        EXPECT_EQ(fault.level, c.level);
        EXPECT_EQ(fault.line, c.line);
        EXPECT_NE(fault.message.find(c.message), std::string::npos) << fault.message;
        const std::string shown = formatFault("levels.txt", fault);
        EXPECT_EQ(shown.rfind("levels.txt:" + std::to_string(c.line) + ": ", 0), 0u) << shown;
        if (c.level > 0) {
            EXPECT_NE(shown.find("Level " + std::to_string(c.level) + ": "), std::string::npos);
        }
    }
}

TEST(ValidatorTest, CountsTheLevels) {
    ValidationOptions four;
    four.expectedLevels = 4;
    four.catalogueRules = false;
    const ValidationReport report = validateCatalogue(baseCatalogue(), four);
    ASSERT_EQ(report.faults.size(), 1u);
    EXPECT_NE(report.faults[0].message.find("ends with Level 3; it must hold Levels 1 to 4"), std::string::npos);
    EXPECT_FALSE(validateCatalogue("", four).ok());
}

TEST(ValidatorTest, CommentsOnlyBeforeLevelLines) {
    std::string text = "; made by hand\n; second comment\n" + baseCatalogue();
    EXPECT_TRUE(validateCatalogue(text, threeLevels()).ok());
    auto all = lines(text);
    all.insert(all.begin() + 10, "; inside a grid");
    const ValidationReport report = validateCatalogue(join(all), threeLevels());
    ASSERT_FALSE(report.ok());
    EXPECT_EQ(report.faults.front().line, 11);
}

// A catalogue of the right shape in summaries: boxes 1, 3, 2, 5, 3, 3, then rising to 46, 36 levels
// with a box on a target, one with the player on one, every level noted as proven or bounded,
// and the fixed levels' grids.
struct ShapedCatalogue {
    std::vector<CatalogueEntry> entries;
    std::vector<LevelSummary> levels;
};

ShapedCatalogue shapedCatalogue() {
    ShapedCatalogue shaped;
    for (int n = 1; n <= 100; ++n) {
        LevelSummary level;
        level.number = n;
        level.boxes = n == 1 ? 1 : n == 2 ? 3 : n == 3 ? 2 : n == 5 || n == 6 ? 3 : n <= 90 ? 5 + 14 * std::max(0, n - 5) / 85 : 20 + (n - 91) * 26 / 9;
        level.playerOnTarget = n == 34;
        level.moves = 10 * n;
        CatalogueEntry entry;
        entry.number = n;
        entry.headerLine = n * 20;
        entry.comments = {n % 2 ? " made | moves optimal" : " made | best known, lower bound " + std::to_string(5 * n)};
        for (const FixedLevel& fixed : fixedLevels())
            if (fixed.number == n) parseGrid(fixed.grid, entry.level);
        shaped.levels.push_back(level);
        shaped.entries.push_back(entry);
    }
    int onTarget = 0;
    for (LevelSummary& level : shaped.levels) {
        level.boxesOnTargets = onTarget < 36 && level.number % 2 == 0 ? 1 : 0;
        onTarget += level.boxesOnTargets;
    }
    return shaped;
}

TEST(ValidatorTest, TheCatalogueKeepsItsShape) {
    struct Case {
        const char* name;
        std::function<void(ShapedCatalogue&)> damage;
        int level;
        const char* message;
    };
    const Case cases[] = {
        {"as planned", [](ShapedCatalogue&) {}, -1, ""},
        {"a level of no box", [](ShapedCatalogue& c) { c.levels[0].boxes = 0; }, 1, "0 boxes; a level holds 1 to 46"},
        {"47 boxes", [](ShapedCatalogue& c) { c.levels[99].boxes = 47; }, 100, "47 boxes; a level holds 1 to 46"},
        {"a count that falls", [](ShapedCatalogue& c) { c.levels[50].boxes = 5; }, 51, "box counts never fall"},
        {"the seventh below the sixth", [](ShapedCatalogue& c) { c.levels[6].boxes = 2; }, 7, "box counts never fall"},
        {"a small level among the last ten", [](ShapedCatalogue& c) {
             for (int i = 80; i < 91; ++i) c.levels[i].boxes = 19;
         }, 91, "levels 91 and up hold 20 or more"},
        {"no level of 46", [](ShapedCatalogue& c) { c.levels[99].boxes = 45; }, 0, "box counts run from 1 to 45"},
        {"a 37th box on a target", [](ShapedCatalogue& c) { c.levels[98].boxesOnTargets = 2; }, 0,
         "37 levels start with a box on a target; exactly 36 must"},
        {"35 with a box on a target", [](ShapedCatalogue& c) { c.levels[1].boxesOnTargets = 0; }, 0,
         "35 levels start with a box on a target"},
        {"a second player on a target", [](ShapedCatalogue& c) { c.levels[60].playerOnTarget = true; }, 0,
         "2 levels start with the player on a target; exactly 1 must"},
        {"no proof note", [](ShapedCatalogue& c) { c.entries[6].comments = {" made by hand"}; }, 7,
         "the comment must say 'moves optimal' or 'best known, lower bound N'"},
        {"a bound above the moves", [](ShapedCatalogue& c) { c.entries[7].comments = {" | best known, lower bound 81"}; },
         8, "the lower bound 81 is above the solution's 80 moves"},
        {"a fixed level changed", [](ShapedCatalogue& c) { c.entries[1].level = c.entries[3].level; }, 2,
         "the grid differs from the fixed Level 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ShapedCatalogue shaped = shapedCatalogue();
        c.damage(shaped);
        const std::vector<Fault> faults = shapeFaults(shaped.entries, shaped.levels);
        if (c.level < 0) {
            EXPECT_TRUE(faults.empty()) << faults.front().message;
            continue;
        }
        bool found = false;
        for (const Fault& fault : faults)
            found = found || (fault.level == c.level && fault.message.find(c.message) != std::string::npos);
        EXPECT_TRUE(found) << (faults.empty() ? std::string("no fault") : faults.front().message);
    }
}

TEST(ValidatorTest, ProofNotesAreReadBack) {
    EXPECT_TRUE(proofNote({" x | moves optimal"}).optimal);
    const ProofNote bounded = proofNote({" first", " x | " + proofText(false, 312)});
    EXPECT_TRUE(bounded.found);
    EXPECT_FALSE(bounded.optimal);
    EXPECT_EQ(bounded.lowerBound, 312);
    EXPECT_FALSE(proofNote({" best known, lower bound x"}).found);
    EXPECT_FALSE(proofNote({}).found);
}

// The committed catalogue: valid, and written back by the tool it is the same text.
TEST(ValidatorTest, CommittedCatalogueIsValidAndInTheToolsOwnFormat) {
    std::string text, error;
    ASSERT_TRUE(readTextFile(CRATELINE_LEVELS_TXT, text, error)) << error;
    const ValidationReport report = validateCatalogue(text);
    ASSERT_TRUE(report.ok()) << formatFault("levels.txt", report.faults.front());
    EXPECT_EQ(report.entries.size(), 100u);
    std::vector<std::string> header;
    for (const std::string& line : lines(text)) {
        if (line.rfind(";", 0) != 0) break;
        header.push_back(line.substr(1));
    }
    std::vector<CatalogueEntry> entries = report.entries;
    entries[0].comments.erase(entries[0].comments.begin(),
                              entries[0].comments.begin() + static_cast<long>(header.size()));
    EXPECT_EQ(writeCatalogue(entries, header), text);
}

}  // namespace
}  // namespace leveltool
