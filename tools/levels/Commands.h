#pragma once
// The command line of the level tool.

#include <string>
#include <vector>

namespace leveltool {

// Runs "validate", "compile", "solve", "generate" or "help" with its arguments; returns the
// process exit code.
int runCommand(const std::vector<std::string>& args);

}  // namespace leveltool
