#include "puzzle/assist/HintSearch.h"

#include <algorithm>
#include <cctype>
#include <sstream>
#include <unordered_set>

#include "puzzle/assist/Paths.h"
#include "puzzle/core/DeadlockTable.h"
#include "puzzle/core/Reach.h"

namespace assist {

using puzzle::SolveGoal;
using puzzle::SolverOptions;
using puzzle::SolverRun;
using puzzle::SolveStatus;

std::string upToFirstPush(const std::string& moves) {
    for (std::size_t i = 0; i < moves.size(); ++i)
        if (std::isupper(static_cast<unsigned char>(moves[i]))) return moves.substr(0, i + 1);
    return moves;
}

namespace {

// The part of the time after which the search back onto a known solution gives way to the
// search for any solution.
constexpr double kBackOntoUntil = 0.7;
// The part of the time after which the search for any solution stops for the check for dead
// patterns (and goes on after it, if that finds none).
constexpr double kPatternsFrom = 0.85;
// The part of the time the move-optimal search may take on a position of a known solution.
constexpr double kShortestOnKnown = 0.9;
// From this many boxes on the move-optimal search is left out.
constexpr std::size_t kManyBoxes = 9;

// The searches only look for dead patterns around the box they push: one that is there
// from the start is found here.
bool holdsDeadPattern(const puzzle::Level& position) {
    const puzzle::PushDistances distances(position);
    const puzzle::Deadlocks deadlocks(position, distances);
    return puzzle::DeadlockTable(position, deadlocks).positionDead(position);
}

SolverOptions solverOptions(const HintLimits& limits) {
    SolverOptions options;
    options.maxStates = limits.states;
    options.findAnyOnGiveUp = false;
    return options;
}

}  // namespace

// The check for dead patterns box by box: one box a step.
struct HintSearch::Patterns {
    explicit Patterns(const Level& position)
        : distances(position), deadlocks(position, distances),
          table(position, deadlocks, puzzle::DeadlockTable::kWide) {
        for (Cell box : position.boxes) map[box] = 1;
    }
    puzzle::PushDistances distances;
    puzzle::Deadlocks deadlocks;
    puzzle::DeadlockTable table;
    puzzle::BoxMap map{};
    std::size_t next = 0;  // the box whose patterns come next
};

HintSearch::HintSearch(HintQuestion question) : question_(std::move(question)), start_(std::chrono::steady_clock::now()) {
    answer_.status = HintStatus::Searching;
    // A state of many boxes takes longer to expand: steps stay short, so that a stop or the
    // time limit is seen soon.
    const std::size_t boxes = std::max<std::size_t>(8, question_.position.boxes.size());
    stepSize_ = std::max<std::uint64_t>(1, question_.limits.expansionsPerStep * 8 / boxes);
    for (std::size_t i = 0; i < question_.known.size(); ++i) {
        if (i == 0) known_.setStored(question_.known[i]);
        else known_.learn(question_.known[i]);
    }
    if (puzzle::checkConditions(question_.position)) {
        answer_.status = HintStatus::NotFound;  // a board beyond the solver
        return;
    }
    if (holdsDeadPattern(question_.position)) {
        answer_.status = HintStatus::NoWayOn;
        return;
    }
    // With many boxes the move-optimal search cannot finish in a hint's time: the way back
    // onto a known solution comes first.
    if (question_.position.boxes.size() >= kManyBoxes) {
        startBackOnto();
        return;
    }
    // On a known solution its rest is the answer at once when the move-optimal search gives
    // up, so that search may take nearly all of the time.
    shortestUntil_ = known_.restFromBoxes(question_.position) ? std::max(question_.limits.shortestShare, kShortestOnKnown)
                                                              : question_.limits.shortestShare;
    run_ = std::make_unique<SolverRun>(question_.position, SolveGoal::FewestMoves, solverOptions(question_.limits));
}

HintSearch::~HintSearch() = default;

double HintSearch::elapsed() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
}

bool HintSearch::timeUp(double share) const {
    return question_.limits.seconds > 0 && elapsed() >= question_.limits.seconds * share;
}

void HintSearch::ready(std::string solution, bool shortest) {
    run_.reset();
    back_.reset();
    answer_.status = HintStatus::Ready;
    answer_.moves = upToFirstPush(solution);
    answer_.solution = std::move(solution);
    answer_.shortest = shortest;
}

bool HintSearch::run(const std::function<bool()>& stop) {
    while (!step())
        if (stop()) return false;
    return true;
}

bool HintSearch::step() {
    if (finished()) return true;
    switch (phase_) {
        case Phase::Shortest: {
            if (run_->advance(stepSize_)) {
                const puzzle::SolveResult& result = run_->result();
                states_ += result.statesStored;
                switch (result.status) {
                    case SolveStatus::Optimal: ready(result.moves, true); return true;
                    case SolveStatus::Solved: ready(result.moves, false); return true;
                    case SolveStatus::Unsolvable:
                        run_.reset();
                        answer_.status = HintStatus::NoWayOn;
                        return true;
                    case SolveStatus::Invalid:
                        run_.reset();
                        answer_.status = HintStatus::NotFound;
                        return true;
                    case SolveStatus::GaveUp: break;
                }
                run_.reset();
                startBackOnto();
            } else if (timeUp(shortestUntil_)) {
                run_.reset();
                startBackOnto();
            }
            return false;
        }
        case Phase::BackOnto: {
            const bool more = stepBackOnto(stepSize_);
            if (finished()) return true;
            if (!more || timeUp(kBackOntoUntil)) {
                back_.reset();
                startAnySolution();
            }
            return false;
        }
        case Phase::Patterns: {
            // One box's patterns a step; then the search for any solution goes on, if it can.
            Patterns& patterns = *patterns_;
            const std::vector<Cell>& boxes = question_.position.boxes;
            if (patterns.next < boxes.size() && !timeUp(1)) {
                if (patterns.table.dead(patterns.map, boxes[patterns.next++], question_.position.player)) {
                    run_.reset();
                    answer_.status = HintStatus::NoWayOn;
                    return true;
                }
                return false;
            }
            phase_ = Phase::AnySolution;
            if (!run_) answer_.status = HintStatus::NotFound;
            return finished();
        }
        case Phase::AnySolution: {
            if (run_->advance(stepSize_)) {
                const puzzle::SolveResult& result = run_->result();
                states_ += result.statesStored;
                const SolveStatus status = result.status;
                if (status == SolveStatus::Solved) {
                    ready(result.moves, false);
                    return true;
                }
                run_.reset();
                if (status == SolveStatus::Unsolvable) answer_.status = HintStatus::NoWayOn;
                else if (patterns_) answer_.status = HintStatus::NotFound;
                else startPatterns();  // out of states: the patterns may still prove it lost
            } else if (timeUp(1)) {
                run_.reset();
                answer_.status = HintStatus::NotFound;
            } else if (!patterns_ && timeUp(kPatternsFrom)) {
                startPatterns();
            }
            return finished();
        }
    }
    return finished();
}

void HintSearch::startPatterns() {
    phase_ = Phase::Patterns;
    patterns_ = std::make_unique<Patterns>(question_.position);
}

void HintSearch::startAnySolution() {
    phase_ = Phase::AnySolution;
    run_ = std::make_unique<SolverRun>(question_.position, SolveGoal::AnySolution, solverOptions(question_.limits));
}

// Breadth first over pushes, the player's area standing for the player, until the boxes stand
// where a known solution has them with the player able to reach its next push.
struct HintSearch::BackOnto {
    struct Node {
        std::vector<Cell> boxes;
        Cell player;
        int parent;
        int depth;
        std::string moves;  // from the parent: the walk and the push
    };
    std::vector<Node> nodes;
    std::unordered_set<std::string> seen;
    std::size_t at = 0;

    static std::string keyOf(const std::vector<Cell>& boxes, Cell area) {
        std::string key(boxes.begin(), boxes.end());
        key.push_back(static_cast<char>(area));
        return key;
    }
};

void HintSearch::startBackOnto() {
    if (known_.empty() || question_.limits.returnPushes < 0) {
        startAnySolution();
        return;
    }
    phase_ = Phase::BackOnto;
    back_ = std::make_unique<BackOnto>();
    const Level& root = question_.position;
    back_->nodes.push_back({root.boxes, root.player, -1, 0, {}});
    puzzle::BoxMap map{};
    puzzle::Distances reach;
    for (Cell box : root.boxes) map[box] = 1;
    back_->seen.insert(BackOnto::keyOf(root.boxes, puzzle::walkDistances(root, map, root.player, reach)));
}

// Looks at up to `count` more positions; false once the search has nothing left to look at.
bool HintSearch::stepBackOnto(std::size_t count) {
    BackOnto& back = *back_;
    auto& nodes = back.nodes;
    Level position = question_.position;
    puzzle::BoxMap map{};
    puzzle::Distances reach;
    for (std::size_t end = back.at + count; back.at < nodes.size() && back.at < end; ++back.at) {
        const std::size_t at = back.at;
        position.boxes = nodes[at].boxes;
        position.player = nodes[at].player;
        if (auto rest = known_.restFromBoxes(position)) {
            std::string solution = rest->moves;
            for (std::size_t i = at; nodes[i].parent >= 0; i = static_cast<std::size_t>(nodes[i].parent))
                solution.insert(0, nodes[i].moves);
            ready(solution, at == 0 && rest->shortest);
            return false;
        }
        if (nodes[at].depth >= question_.limits.returnPushes || back.seen.size() >= question_.limits.returnStates)
            continue;
        map.fill(0);
        for (Cell box : position.boxes) map[box] = 1;
        puzzle::walkDistances(position, map, position.player, reach);
        for (std::size_t b = 0; b < position.boxes.size(); ++b) {
            const Cell box = position.boxes[b];
            for (Direction d : puzzle::kDirections) {
                const Cell from = box - puzzle::offset(d);
                const Cell to = box + puzzle::offset(d);
                if (reach[from] < 0 || !position.walkable(to) || map[to]) continue;
                std::vector<Cell> boxes = position.boxes;
                boxes[b] = to;
                std::sort(boxes.begin(), boxes.end());
                map[box] = 0;
                map[to] = 1;
                puzzle::Distances after;
                const Cell area = puzzle::walkDistances(position, map, box, after);
                map[to] = 0;
                map[box] = 1;
                if (!back.seen.insert(BackOnto::keyOf(boxes, area)).second) continue;
                std::string moves = puzzle::walkMoves(position, map, position.player, from);
                moves.push_back(puzzle::pushLetter(d));
                nodes.push_back({std::move(boxes), box, static_cast<int>(at), nodes[at].depth + 1, std::move(moves)});
            }
        }
    }
    return back.at < nodes.size();
}

HintAnswer answerHint(const HintQuestion& question, const std::function<bool()>& stop) {
    HintSearch search(question);
    if (search.run(stop)) return search.answer();
    return HintAnswer{HintStatus::NotFound, {}, {}, false};
}

std::string answerQuestionText(const std::string& question, const std::function<bool()>& stop) {
    const auto decoded = decodeQuestion(question);
    if (!decoded) return encodeAnswer(HintAnswer{HintStatus::NotFound, {}, {}, false});
    return encodeAnswer(answerHint(*decoded, stop));
}

// The text form: one item per line.
//   limits STATES SECONDS SHARE PUSHES RETURN_STATES EXPANSIONS
//   ground <256 cells, one character each: ' ' '-' '#' '.'>
//   position PLAYER BOX...
//   known SHORTEST PLAYER MOVES BOX...      (one line per known solution, from the same ground)
namespace {

char groundChar(puzzle::Ground ground) {
    switch (ground) {
        case puzzle::Ground::Air: return ' ';
        case puzzle::Ground::Floor: return '-';
        case puzzle::Ground::Wall: return '#';
        case puzzle::Ground::Target: return '.';
    }
    return ' ';
}

std::optional<puzzle::Ground> groundOf(char c) {
    switch (c) {
        case ' ': return puzzle::Ground::Air;
        case '-': return puzzle::Ground::Floor;
        case '#': return puzzle::Ground::Wall;
        case '.': return puzzle::Ground::Target;
        default: return std::nullopt;
    }
}

void writeCells(std::ostream& out, const std::vector<Cell>& cells) {
    for (Cell cell : cells) out << ' ' << cell;
}

bool readCell(std::istream& in, Cell& cell) { return static_cast<bool>(in >> cell) && cell >= 0 && cell < puzzle::kCells; }

bool readBoxes(std::istream& in, std::vector<Cell>& boxes) {
    Cell cell = 0;
    while (in >> cell) {
        if (cell < 0 || cell >= puzzle::kCells) return false;
        boxes.push_back(cell);
    }
    std::sort(boxes.begin(), boxes.end());
    return in.eof();
}

bool validMoves(const std::string& moves) {
    puzzle::MoveLetter letter{};
    for (char c : moves)
        if (!puzzle::parseMoveLetter(c, letter)) return false;
    return true;
}

}  // namespace

std::string encodeQuestion(const HintQuestion& question) {
    std::ostringstream out;
    const HintLimits& l = question.limits;
    out << "limits " << l.states << ' ' << l.seconds << ' ' << l.shortestShare << ' ' << l.returnPushes << ' '
        << l.returnStates << ' ' << l.expansionsPerStep << '\n';
    out << "ground ";
    for (puzzle::Ground ground : question.position.ground) out << groundChar(ground);
    out << "\nposition " << question.position.player;
    writeCells(out, question.position.boxes);
    out << '\n';
    for (const KnownSolution& known : question.known) {
        if (known.start.ground != question.position.ground) continue;
        out << "known " << (known.shortest ? 1 : 0) << ' ' << known.start.player << ' '
            << (known.moves.empty() ? "-" : known.moves);
        writeCells(out, known.start.boxes);
        out << '\n';
    }
    return out.str();
}

std::optional<HintQuestion> decodeQuestion(const std::string& text) {
    std::istringstream in(text);
    std::string line;
    HintQuestion question;
    bool limits = false, ground = false, position = false;
    while (std::getline(in, line)) {
        const std::size_t space = line.find(' ');
        const std::string item = line.substr(0, space);
        const std::string rest = space == std::string::npos ? std::string() : line.substr(space + 1);
        std::istringstream fields(rest);
        if (item == "limits") {
            HintLimits& l = question.limits;
            if (!(fields >> l.states >> l.seconds >> l.shortestShare >> l.returnPushes >> l.returnStates >>
                  l.expansionsPerStep) ||
                l.expansionsPerStep == 0)
                return std::nullopt;
            limits = true;
        } else if (item == "ground") {
            if (rest.size() != puzzle::kCells) return std::nullopt;
            for (std::size_t i = 0; i < rest.size(); ++i) {
                const auto g = groundOf(rest[i]);
                if (!g) return std::nullopt;
                question.position.ground[i] = *g;
            }
            ground = true;
        } else if (item == "position") {
            if (!ground || !readCell(fields, question.position.player) || !readBoxes(fields, question.position.boxes))
                return std::nullopt;
            position = true;
        } else if (item == "known") {
            KnownSolution known;
            int shortest = 0;
            if (!ground || !(fields >> shortest) || !readCell(fields, known.start.player) || !(fields >> known.moves))
                return std::nullopt;
            if (known.moves == "-") known.moves.clear();
            if (!validMoves(known.moves) || !readBoxes(fields, known.start.boxes)) return std::nullopt;
            known.start.ground = question.position.ground;
            known.shortest = shortest != 0;
            question.known.push_back(std::move(known));
        } else if (!line.empty()) {
            return std::nullopt;
        }
    }
    if (!limits || !ground || !position) return std::nullopt;
    return question;
}

//   answer STATUS SHORTEST MOVES SOLUTION   ("-" for no moves)
std::string encodeAnswer(const HintAnswer& answer) {
    std::ostringstream out;
    out << "answer " << static_cast<int>(answer.status) << ' ' << (answer.shortest ? 1 : 0) << ' '
        << (answer.moves.empty() ? "-" : answer.moves) << ' ' << (answer.solution.empty() ? "-" : answer.solution)
        << '\n';
    return out.str();
}

std::optional<HintAnswer> decodeAnswer(const std::string& text) {
    std::istringstream in(text);
    std::string item;
    int status = 0, shortest = 0;
    HintAnswer answer;
    if (!(in >> item >> status >> shortest >> answer.moves >> answer.solution) || item != "answer") return std::nullopt;
    if (status < static_cast<int>(HintStatus::None) || status > static_cast<int>(HintStatus::NotFound))
        return std::nullopt;
    if (answer.moves == "-") answer.moves.clear();
    if (answer.solution == "-") answer.solution.clear();
    if (!validMoves(answer.moves) || !validMoves(answer.solution)) return std::nullopt;
    answer.status = static_cast<HintStatus>(status);
    answer.shortest = shortest != 0;
    return answer;
}

}  // namespace assist
