// Lower bounds in moves: what the solver proves never exceeds the fewest moves (on random small
// levels against the exhaustive search, and on the catalogue's proven levels), and the bound
// refresh raises a best-known level's note, or calls it optimal, touching no other line; improve
// stores a shorter proven-optimal solution in place of the stored one.

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <sstream>

#include "RandomRoom.h"
#include "TestLevels.h"
#include "puzzle/core/Solver.h"
#include "puzzle/core/GridFingerprint.h"
#include "tools/levels/BoundRefresh.h"
#include "tools/levels/Commands.h"
#include "tools/levels/Validator.h"

namespace leveltool {
namespace {

using testing::bruteForceMoves;

SolverOptions proofOnly(std::uint64_t states) {
    SolverOptions options;
    options.maxStates = states;
    options.findAnyOnGiveUp = false;
    options.improve = false;
    return options;
}

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    return lines;
}

// A search cut short by its budget still proves a bound; it must never pass the true fewest
// moves. Budgets from a handful of states, where the bound is the queue's front, up to enough
// to finish.
TEST(BoundRefreshTest, AProvenBoundNeverExceedsTheFewestMovesOnRandomSmallLevels) {
    Random random(20270102);
    int compared = 0, cutShort = 0;
    for (int attempt = 0; attempt < 4000 && compared < 150; ++attempt) {
        auto puzzle = testing::randomPuzzle(random, 1, 4);
        if (!puzzle) continue;
        const int fewest = bruteForceMoves(*puzzle, 600'000);
        if (fewest < 0) continue;
        ++compared;
        SCOPED_TRACE(testing::gridPicture(*puzzle));
        for (std::uint64_t states : {3u, 20u, 200u, 5000u}) {
            const SolveResult result = solveLevel(*puzzle, proofOnly(states));
            if (result.status == SolveStatus::Optimal) {
                EXPECT_EQ(result.moveCount(), fewest);
            } else {
                ++cutShort;
                EXPECT_LE(result.lowerBound, fewest) << states << " states";
            }
        }
    }
    EXPECT_GE(compared, 150);
    EXPECT_GE(cutShort, 100);
}

TEST(BoundRefreshTest, AProvenBoundNeverExceedsTheFewestMovesOfTheCatalogueLevelsProvenOptimal) {
    std::string text, error;
    ASSERT_TRUE(readTextFile(CRATELINE_LEVELS_TXT, text, error)) << error;
    const ValidationReport report = validateCatalogue(text);
    ASSERT_TRUE(report.ok());
    int proven = 0;
    for (const CatalogueEntry& entry : report.entries) {
        if (!proofNote(entry.comments).optimal) continue;
        ++proven;
        SCOPED_TRACE("level " + std::to_string(entry.number));
        for (std::uint64_t states : {10u, 1000u, 20000u}) {
            const SolveResult result = solveLevel(entry.level, proofOnly(states));
            EXPECT_LE(result.status == SolveStatus::Optimal ? result.moveCount() : result.lowerBound,
                      static_cast<int>(entry.solution.size()));
        }
    }
    EXPECT_GE(proven, 20);
}

// Level 7 is proven optimal and level 30 is not: written down with bounds below what the
// search proves, the refresh says so and changes those two notes and the header only.
TEST(BoundRefreshTest, TheRefreshRaisesBoundsAndNamesProvenLevelsAndChangesNothingElse) {
    std::string text, error;
    ASSERT_TRUE(readTextFile(CRATELINE_LEVELS_TXT, text, error)) << error;
    // The proof note ends the comment line before the level's header, after its last '|'.
    auto setNote = [&text](int level, const std::string& to) {
        const std::size_t header = text.find("\nLevel " + std::to_string(level) + "\n");
        const std::size_t at = text.rfind("| ", header);
        ASSERT_NE(at, std::string::npos);
        text.replace(at + 2, header - at - 2, to);
    };
    setNote(7, "best known, lower bound 3");
    setNote(30, "best known, lower bound 5");
    const ValidationReport report = validateCatalogue(text);
    ASSERT_TRUE(report.ok()) << formatFault("levels.txt", report.faults.front());

    BoundRefreshOptions options;
    options.maxStates = 20'000;
    options.threads = 2;
    std::vector<RefreshedBound> bounds;
    for (int level : {7, 30}) {
        options.firstLevel = options.lastLevel = level;
        const std::vector<RefreshedBound> one = refreshBounds(report.entries, options);
        ASSERT_EQ(one.size(), 1u);
        bounds.push_back(one[0]);
    }
    EXPECT_EQ(bounds[0].number, 7);
    EXPECT_TRUE(bounds[0].optimal);
    EXPECT_EQ(bounds[0].after, 72);
    EXPECT_EQ(bounds[1].number, 30);
    EXPECT_FALSE(bounds[1].optimal);
    EXPECT_GT(bounds[1].after, 5);
    EXPECT_LE(bounds[1].after, bounds[1].moves);

    const std::string written = withBounds(text, report.entries, bounds, " bounds raised by a test");
    EXPECT_TRUE(validateCatalogue(written).ok());
    const std::vector<std::string> before = linesOf(text), after = linesOf(written);
    ASSERT_EQ(after.size(), before.size() + 1);
    std::vector<std::string> changed;
    for (std::size_t i = 0, j = 0; i < before.size(); ++i, ++j) {
        if (after[j] == "; bounds raised by a test") ++j;
        if (after[j] != before[i]) changed.push_back(after[j]);
    }
    ASSERT_EQ(changed.size(), 2u);
    EXPECT_EQ(changed[0].substr(changed[0].size() - 13), "moves optimal");
    EXPECT_NE(changed[1].find("best known, lower bound " + std::to_string(bounds[1].after)), std::string::npos);
    // The header's new line stands before the first level's own comment.
    const auto note = std::find(after.begin(), after.end(), "; bounds raised by a test");
    ASSERT_LT(note + 2, after.end());
    EXPECT_EQ(note[1].rfind("; fixed level", 0), 0u);
    EXPECT_EQ(note[2], "Level 1");
}

// improve puts a shorter proven-optimal solution in place of a longer stored one and rewrites the
// level's figures and note, touching neither the grid nor any other level; the header names the
// run. Level 7 (72 moves, optimal) gets a stored solution two steps longer and a weaker note.
TEST(BoundRefreshTest, ImproveReplacesALongerSolutionByTheProvenOptimumAndKeepsTheGrid) {
    std::string text, error;
    ASSERT_TRUE(readTextFile(CRATELINE_LEVELS_TXT, text, error)) << error;
    const std::string optimum = validateCatalogue(text).entries[6].solution;
    ASSERT_EQ(optimum.size(), 72u);
    const std::size_t header = text.find("\nLevel 7\n");
    const std::size_t note = text.rfind("| moves optimal", header);
    ASSERT_NE(note, std::string::npos);
    text.replace(note, header - note, "| best known, lower bound 70");
    const std::size_t solution = text.find("Solution: " + optimum);
    ASSERT_NE(solution, std::string::npos);
    text.insert(solution + 10, "rl");  // a step right and back before the first push
    const ValidationReport longer = validateCatalogue(text);
    ASSERT_TRUE(longer.ok()) << formatFault("levels.txt", longer.faults.front());
    ASSERT_EQ(longer.entries[6].solution.size(), 74u);

    const auto folder = std::filesystem::temp_directory_path() / ("crateline-improve-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const std::string in = (folder / "in.txt").string(), out = (folder / "out.txt").string();
    ASSERT_TRUE(writeTextFile(in, text, error)) << error;
    std::ostringstream printed;
    auto* oldOut = std::cout.rdbuf(printed.rdbuf());
    auto* oldErr = std::cerr.rdbuf(printed.rdbuf());
    const int code = runCommand({"improve", in, "--max-states", "200000", "--first-level", "7", "--last-level", "7",
                                 "--threads", "2", "--out", out});
    std::cout.rdbuf(oldOut);
    std::cerr.rdbuf(oldErr);
    std::string written;
    const bool read = readTextFile(out, written, error);
    std::filesystem::remove_all(folder);
    ASSERT_EQ(code, 0) << printed.str();
    ASSERT_TRUE(read) << error;

    const ValidationReport improved = validateCatalogue(written);
    ASSERT_TRUE(improved.ok()) << formatFault("out.txt", improved.faults.front());
    ASSERT_EQ(improved.entries.size(), longer.entries.size());
    EXPECT_EQ(improved.entries[6].solution.size(), 72u);
    EXPECT_TRUE(improved.levels[6].optimal);
    EXPECT_EQ(gridFingerprint(tileGrid(improved.entries[6].level)), gridFingerprint(tileGrid(longer.entries[6].level)));
    const std::string figures = improved.entries[6].comments.back();
    EXPECT_EQ(figures.rfind(" seed 2027, task 7001 | boxes 5, moves 72, pushes ", 0), 0u) << figures;
    EXPECT_EQ(figures.substr(figures.size() - 16), " | moves optimal") << figures;

    // Only the header's new line, level 7's comment and its solution differ.
    const std::vector<std::string> before = linesOf(text), after = linesOf(written);
    ASSERT_EQ(after.size(), before.size() + 1);
    const std::string run = "; Best-known solutions then replaced by shorter proven-optimal ones found by: "
                            "crateline_levels improve FILE --max-states 200000 --first-level 7 --last-level 7";
    std::vector<std::size_t> changed;
    for (std::size_t i = 0, j = 0; i < before.size(); ++i, ++j) {
        if (after[j] == run) ++j;
        if (after[j] != before[i]) changed.push_back(i);
    }
    const auto levelLine = static_cast<std::size_t>(longer.entries[6].headerLine - 1);
    EXPECT_EQ(changed, (std::vector<std::size_t>{levelLine - 1, levelLine + 17}));
    EXPECT_NE(std::find(after.begin(), after.end(), run), after.end());
}

}  // namespace
}  // namespace leveltool
