#include "tools/levels/Commands.h"

#include <iostream>

#include "tools/levels/CommandSupport.h"

namespace leveltool {

namespace cli {

namespace {

const char* kUsage =
    "usage: crateline_levels COMMAND ...\n"
    "  validate FILE [--quiet]          check the catalogue and print boxes, moves and pushes per level\n"
    "  compile FILE OUT.cpp             validate, then write the grids as C++ tables\n"
    "  solve FILE [--level N] [--max-states N] [--any-count 1]\n"
    "                                   solve levels move-optimally on one core; checks the committed\n"
    "                                   solutions against the proven optimum\n"
    "  solve-grid FILE [--seconds S] [--memory-mb M] [--max-states N] [--format grid|sok]\n"
    "                                   solve one 16-line grid (no header or solution), or a level in\n"
    "                                   the common text notation; limits default to 60 s and 2048 MB\n"
    "  metrics FILE [--seconds S] [--box-by-box N] [LEVEL.sok...]\n"
    "                                   per level the moves, pushes, box changes, detours, free floor and\n"
    "                                   whether planning box by box wins; then the same per box and band of\n"
    "                                   box counts beside the given levels (solved from LEVEL.sol beside\n"
    "                                   each, else by the solver in S seconds, default 10; 0 skips them);\n"
    "                                   N positions for the box-by-box search, default 20000\n"
    "  bounds FILE [--max-states N] [--seconds S] [--threads T] [--first-level F] [--last-level L]\n"
    "       [--out FILE]                search the best-known levels again from their solutions and print\n"
    "                                   the lower bounds proven; with --out, write the catalogue with the\n"
    "                                   bounds that rose (grids and solutions unchanged)\n"
    "  improve FILE [--max-states N] [--seconds S] [--threads T] [--first-level F] [--last-level L]\n"
    "       [--out FILE]                the same search; with --out, write the catalogue with each solution\n"
    "                                   it beat replaced by the shorter one found, proven optimal (grids\n"
    "                                   unchanged)\n"
    "  fingerprints FILE                print the grid fingerprint of every level (as saves and the server keep it)\n"
    "  pool --seed S --tries N [--first-level F] [--last-level L] [--threads T]\n"
    "       [--improve-states S] [--solver-states N] [--box-by-box N] --out FILE\n"
    "                                   generate N candidates for each level F to L into a pool file\n"
    "  assemble --seed S [--tries N --improve-states S --solver-states N] [--first-level F --keep CATALOGUE]\n"
    "       --out FILE POOL...          build the catalogue from the fixed levels and pool files (with F,\n"
    "                                   levels before F taken from CATALOGUE)\n"
    "  generate --seed S --tries N [--threads T] [--improve-states S] [--solver-states N]\n"
    "       [--first-level F --keep CATALOGUE] --out FILE\n"
    "                                   pool and assemble in one run (same seed, same levels); with F,\n"
    "                                   levels before F are taken from CATALOGUE as they are\n";

}  // namespace

const char* usage() { return kUsage; }

}  // namespace cli

int runCommand(const std::vector<std::string>& args) {
    if (args.empty() || args[0] == "help" || args[0] == "--help") {
        std::cout << cli::usage();
        return args.empty() ? 2 : 0;
    }
    const std::vector<std::string> rest(args.begin() + 1, args.end());
    if (args[0] == "validate") return cli::validateCommand(rest);
    if (args[0] == "compile") return cli::compileCommand(rest);
    if (args[0] == "solve") return cli::solveCommand(rest);
    if (args[0] == "solve-grid") return cli::solveGridCommand(rest);
    if (args[0] == "fingerprints") return cli::fingerprintsCommand(rest);
    if (args[0] == "bounds") return cli::boundsCommand(rest);
    if (args[0] == "improve") return cli::improveCommand(rest);
    if (args[0] == "metrics" || args[0] == "compare") return cli::metricsCommand(rest);
    if (args[0] == "pool") return cli::poolCommand(rest);
    if (args[0] == "assemble") return cli::assembleCommand(rest);
    if (args[0] == "generate") return cli::generateCommand(rest);
    std::cerr << "crateline_levels: unknown command '" << args[0] << "'\n" << cli::usage();
    return 2;
}

}  // namespace leveltool
