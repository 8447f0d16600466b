// Hints from the level's stored solution and off it: at once along a proven one, back onto it
// where the move-optimal search cannot finish, said to be not the shortest where so, and
// followed to the win; and the text form that carries questions and answers to a worker.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <set>

#include "puzzle/assist/Advisor.h"
#include "puzzle/assist/DeadEnds.h"
#include "puzzle/assist/HintSearch.h"
#include "puzzle/assist/Paths.h"
#include "tests/puzzle/assist/OffSolution.h"
#include "tests/puzzle/assist/StoredCatalogue.h"
#include "tests/tools/levels/TestLevels.h"
#include "tools/levels/Catalogue.h"

namespace {

using assist::Advisor;
using assist::AdvisorLimits;
using assist::HintAnswer;
using assist::HintQuestion;
using assist::HintStatus;
using leveltool::Cell;
using leveltool::Level;
using leveltool::testing::levelFromPicture;
using namespace assist_test;

bool won(const Level& level) {
    for (Cell target : level.targets())
        if (!level.hasBox(target)) return false;
    return true;
}

// Follows hints until the level is won; the number of hints, or -1 when one is missing or is
// not a walk ending in one push.
int followHints(Advisor& advisor, Level position, int& notShortest) {
    int hints = 0;
    notShortest = 0;
    while (!won(position) && hints < 2000) {
        advisor.askHint(position);
        advisor.work([] { return false; });
        if (advisor.hintStatus() != HintStatus::Ready) return -1;
        const std::string hint = advisor.hintMoves();
        if (hint.empty() || !isPush(hint.back()) || std::count_if(hint.begin(), hint.end(), isPush) != 1) return -1;
        if (!assist::playMoves(position, hint)) return -1;
        notShortest += advisor.hintShortest() ? 0 : 1;
        ++hints;
    }
    return won(position) ? hints : -1;
}

// The entries with the most boxes first.
std::vector<const leveltool::CatalogueEntry*> byBoxesDown() {
    std::vector<const leveltool::CatalogueEntry*> entries;
    for (const auto& entry : catalogue()) entries.push_back(&entry);
    std::stable_sort(entries.begin(), entries.end(),
                     [](auto* a, auto* b) { return a->level.boxes.size() > b->level.boxes.size(); });
    return entries;
}

TEST(HintSearchTest, HintsFromOffTheStoredSolutionFinishTheLevelWhenFollowed) {
    // With a budget of one state no solver search can finish: the hints come only from the
    // way back onto the stored solution. With a larger budget the move-optimal search may
    // finish first.
    const auto entries = byBoxesDown();
    struct Case {
        std::size_t rank;  // by box count, most first
        int partsOfFour;   // where along the solution, in quarters
        int pushesAside;
        std::uint64_t states;
    };
    for (const Case& c : {Case{0, 2, 1, 1}, Case{1, 1, 2, 1}, Case{2, 3, 1, 20'000}, Case{entries.size() / 2, 2, 2, 1},
                          Case{entries.size() / 2, 1, 1, 20'000}}) {
        // The first level from that rank on with a place from that part of its solution on
        // where boxes can be pushed aside.
        std::optional<std::string> moves;
        std::size_t rank = c.rank;
        for (; rank < entries.size() && !moves; ++rank) {
            const int pushes = pushCount(entries[rank]->solution);
            moves = movesOffSolution(*entries[rank], pushes * c.partsOfFour / 4, c.pushesAside);
        }
        ASSERT_TRUE(moves);
        const auto& entry = *entries[rank - 1];
        SCOPED_TRACE("level " + std::to_string(entry.number));
        Level position = entry.level;
        ASSERT_TRUE(assist::playMoves(position, *moves));
        const int pushes = pushCount(entry.solution);

        Advisor advisor(AdvisorLimits{.hintStates = c.states});
        advisor.setStoredSolution({entry.level, entry.solution, true});
        int notShortest = 0;
        const int hints = followHints(advisor, position, notShortest);
        EXPECT_GT(hints, 0);
        // Off the solution with no search finished, a hint cannot be called shortest; back on
        // the stored solution the hints are its own, which are.
        if (c.states == 1) {
            EXPECT_GE(notShortest, 1);
        }
        // Each push aside is pushed back at most once on the way onto the stored solution.
        EXPECT_LE(hints, pushes + 2 * c.pushesAside);
    }
}

TEST(HintSearchTest, AlongAProvenStoredSolutionTheHintComesAtOnce) {
    const auto& entry = catalogue().at(5);
    const Level position = alongSolution(entry, 2);
    Advisor advisor;
    advisor.setStoredSolution({entry.level, entry.solution, true});
    EXPECT_FALSE(advisor.askHintElsewhere(position));
    EXPECT_EQ(advisor.hintStatus(), HintStatus::Ready);
    EXPECT_TRUE(advisor.hintShortest());
    // The hint is the stored solution's next walk and push.
    Level after = position;
    ASSERT_TRUE(assist::playMoves(after, advisor.hintMoves()));
    EXPECT_EQ(after.boxes, alongSolution(entry, 3).boxes);
}

TEST(HintSearchTest, ABestKnownStoredSolutionIsSearchedPastAndSaidNotShortestWhenNothingShorterIsFound) {
    const auto& entry = catalogue().at(2);
    const Level position = alongSolution(entry, 1);
    struct Case {
        std::uint64_t states;
        bool shortest;  // the move-optimal search finishes within the budget
    };
    for (const Case& c : {Case{1, false}, Case{3'000'000, true}}) {
        SCOPED_TRACE(c.states);
        Advisor advisor(AdvisorLimits{.hintStates = c.states});
        advisor.setStoredSolution({entry.level, entry.solution, false});
        const auto question = advisor.askHintElsewhere(position);
        ASSERT_TRUE(question);
        EXPECT_EQ(advisor.hintStatus(), HintStatus::Searching);
        advisor.answerHint(assist::answerHint(*question, [] { return false; }));
        ASSERT_EQ(advisor.hintStatus(), HintStatus::Ready);
        EXPECT_EQ(advisor.hintShortest(), c.shortest);
        Level after = position;
        EXPECT_TRUE(assist::playMoves(after, advisor.hintMoves()));
    }
}

TEST(HintSearchTest, AStoredSolutionThatDoesNotWinTheLevelIsNotUsed) {
    const Level level = levelFromPicture({"#######", "#-----#", "#-$-$-#", "#-.-.@#", "#-----#", "#######"});
    for (const std::string moves : {"", "u", "lL", "xyz", "uuuuuuuuu"}) {
        SCOPED_TRACE(moves);
        Advisor advisor;
        advisor.setStoredSolution({level, moves, true});
        EXPECT_TRUE(advisor.askHintElsewhere(level));  // searched, not taken from the solution
    }
}

TEST(HintSearchTest, QuestionsAndAnswersKeepTheirMeaningAsText) {
    const auto& entry = catalogue().at(10);
    HintQuestion question{alongSolution(entry, 1), {{entry.level, entry.solution, true}}, {}};
    question.limits.seconds = 0.75;
    question.limits.states = 12345;
    const auto decoded = assist::decodeQuestion(assist::encodeQuestion(question));
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->position, question.position);
    ASSERT_EQ(decoded->known.size(), 1u);
    EXPECT_EQ(decoded->known[0].start, entry.level);
    EXPECT_EQ(decoded->known[0].moves, entry.solution);
    EXPECT_TRUE(decoded->known[0].shortest);
    EXPECT_EQ(decoded->limits.seconds, 0.75);
    EXPECT_EQ(decoded->limits.states, 12345u);

    const HintAnswer answer{HintStatus::Ready, "rR", "rRuL", false};
    const auto back = assist::decodeAnswer(assist::encodeAnswer(answer));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->status, HintStatus::Ready);
    EXPECT_EQ(back->moves, "rR");
    EXPECT_EQ(back->solution, "rRuL");
    EXPECT_FALSE(back->shortest);

    const std::string good = assist::encodeQuestion(question);
    for (const std::string& bad : {std::string(), std::string("nonsense"), good.substr(0, good.find("position")),
                                  good + "known 1 500 rR\n", good + "extra line\n",
                                  good.substr(0, good.find("ground")) + "ground ###\n" + good.substr(good.find("position")),
                                  good + "known 1 3 rXr 17\n"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(assist::decodeQuestion(bad));
        const auto reply = assist::decodeAnswer(assist::answerQuestionText(bad, [] { return false; }));
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->status, HintStatus::NotFound);
    }
    for (const char* bad : {"", "answer", "answer 2 1 rR", "answer 9 0 - -", "answer 2 1 rQ rQ", "reply 2 1 rR rR"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(assist::decodeAnswer(bad));
    }
}

TEST(HintSearchTest, AStoppedSearchFindsNothing) {
    const auto& entry = *byBoxesDown().front();
    const HintQuestion question{alongSolution(entry, 1), {}, {}};
    int asked = 0;
    const HintAnswer answer = assist::answerHint(question, [&] { return ++asked >= 3; });
    EXPECT_EQ(answer.status, HintStatus::NotFound);
    EXPECT_EQ(asked, 3);
}

// In the pocket on the left the upper box can only go onto its target, and then nothing gets
// behind the lower one: no box is frozen, but the two make a dead pattern, seen before any
// search.
TEST(HintSearchTest, APositionHoldingADeadPatternHasNoWayOnAtOnce) {
    const Level level = levelFromPicture({" ######", "##*-$.######", "#--.$-#----#", "#-*####-$$-#", "#@-----$..-#",
                                          "#--$$--.--.#", "#-$--.-.---#", "#----------#", "############"});
    ASSERT_EQ(level.boxes.size(), level.targets().size());
    ASSERT_FALSE(assist::visibleDeadEnd(level).dead());
    const assist::HintSearch search(HintQuestion{level, {}, {}});
    EXPECT_TRUE(search.finished());
    EXPECT_EQ(search.answer().status, HintStatus::NoWayOn);
    EXPECT_EQ(search.states(), 0u);
}

// Level 62 one push off its stored solution: no pattern of a box and its neighbours is dead,
// and the search for any solution runs out of states; a wider pattern (boxes within two cells)
// is dead.
TEST(HintSearchTest, WiderPatternsProveAPositionLostWhereTheSearchRunsOut) {
    const Level level = levelFromPicture({"    #####", "    #---##", "    #-$--###", "   ##--@---#", "####--#$--$#",
                                          "#--.$$$-#..#", "#-$.#-$-$.*#", "#-$....#-.*#", "#---#.##--##",
                                          "#-$-$.#####", "#---###", "#####"});
    ASSERT_FALSE(assist::visibleDeadEnd(level).dead());
    HintQuestion question{level, {}, {}};
    question.limits.states = 2000;
    assist::HintSearch search(question);
    EXPECT_FALSE(search.finished());
    const HintAnswer answer = assist::answerHint(question, [] { return false; });
    EXPECT_EQ(answer.status, HintStatus::NoWayOn);
}

TEST(HintSearchTest, AnAnswerThatDoesNotFitThePositionIsNoHint) {
    const Level level = levelFromPicture({"#######", "#-----#", "#-$-$-#", "#-.-.@#", "#-----#", "#######"});
    Advisor advisor;
    ASSERT_TRUE(advisor.askHintElsewhere(level));
    advisor.answerHint(HintAnswer{HintStatus::Ready, "R", "R", true});  // into the wall
    EXPECT_EQ(advisor.hintStatus(), HintStatus::NotFound);
    ASSERT_TRUE(advisor.askHintElsewhere(level));
    advisor.answerHint(HintAnswer{HintStatus::Ready, "ulD", "ulD", true});  // a push, but no win
    EXPECT_EQ(advisor.hintStatus(), HintStatus::NotFound);
}

}  // namespace
