#pragma once
// Runs a shell command line and collects what it wrote, for tests of the programs themselves.

#include <string>

namespace test_support {

struct CommandRun {
    int exitCode = -1;   // -1 when it could not run or did not exit normally
    std::string output;  // what it wrote to its standard output (add 2>&1 for the errors)
};

CommandRun runCommand(const std::string& commandLine);

}  // namespace test_support
