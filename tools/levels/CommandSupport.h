#pragma once
// What the level tool's commands share: the usage text, argument parsing, catalogue loading, and
// the commands themselves, grouped by topic in CatalogueCommands.cpp, SolverCommands.cpp and
// GeneratorCommands.cpp; runCommand in Commands.cpp dispatches to them.

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tools/levels/Validator.h"

namespace leveltool::cli {

// The usage text every command prints on bad arguments.
const char* usage();

// A decimal number of at most 18 digits, nothing else.
bool parseNumber(const std::string& text, long long& value);

// Reads and validates a catalogue; prints every fault. Returns nullopt when there was one.
// With wholeCatalogue false, any number of levels is accepted (pool files, fixtures).
std::optional<ValidationReport> loadValid(const std::string& path, bool wholeCatalogue = true);

// Options of the form --name value; numbers only for `numbers`. Prints what is wrong.
bool readOptions(const std::vector<std::string>& args, std::vector<std::pair<std::string, long long*>> numbers,
                 std::vector<std::pair<std::string, std::string*>> texts);

// The catalogue commands.
int validateCommand(const std::vector<std::string>& args);
int compileCommand(const std::vector<std::string>& args);
int fingerprintsCommand(const std::vector<std::string>& args);
int metricsCommand(const std::vector<std::string>& args);

// The solver commands.
int solveCommand(const std::vector<std::string>& args);
int boundsCommand(const std::vector<std::string>& args);
int improveCommand(const std::vector<std::string>& args);
int solveGridCommand(const std::vector<std::string>& args);

// The generator commands.
int poolCommand(const std::vector<std::string>& args);
int assembleCommand(const std::vector<std::string>& args);
int generateCommand(const std::vector<std::string>& args);

}  // namespace leveltool::cli
