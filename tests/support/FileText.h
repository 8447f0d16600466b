#pragma once
// Whole-file reads and writes for tests that prepare or inspect files byte for byte.

#include <filesystem>
#include <string>
#include <vector>

namespace test_support {

// The file's bytes; empty when it cannot be read.
std::string readFile(const std::filesystem::path& file);
// Replaces the file's content with `bytes`.
void writeFile(const std::filesystem::path& file, const std::string& bytes);
// The file's lines without their line ends.
std::vector<std::string> readLines(const std::filesystem::path& file);

}  // namespace test_support
