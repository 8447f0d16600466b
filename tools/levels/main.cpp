// crateline_levels: the level tool. Validates and compiles the catalogue, solves levels and
// generates new ones.

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tools/levels/Commands.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    return leveltool::runCommand(args);
}
