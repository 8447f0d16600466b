#pragma once
// The pool of generated candidates as a file in the catalogue format, one comment line per
// candidate with the task and the solver's effort, so that the catalogue can be assembled again
// from it without generating anew.

#include <string>
#include <vector>

#include "tools/levels/Generator.h"

namespace leveltool {

// The tool works in the puzzle core's terms: levels, cells, directions, board and solver.
using namespace puzzle;

std::string writePool(const std::vector<Candidate>& pool, std::uint64_t seed);
// False with a message when the text is not a pool file.
bool readPool(const std::string& text, std::vector<Candidate>& pool, std::string& error);

}  // namespace leveltool
