// crateline_levels: the level tool. Validates and compiles the catalogue, solves levels and
// generates new ones; see Commands.cpp for the dispatcher and the *Commands.cpp files for the commands.

#include <string>
#include <vector>

#include "tools/levels/Commands.h"

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    return leveltool::runCommand(args);
}
