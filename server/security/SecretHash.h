#pragma once
// Session tokens and codes are kept only as hashes: whoever reads the accounts file cannot
// use them. Tokens carry 256 random bits, so a fast hash (BLAKE2b-256) is enough for them.

#include <string>
#include <string_view>

namespace server {

// 32 raw bytes.
std::string hashSecret(std::string_view secret);

// Constant-time comparison of two hashes of equal length.
bool sameHash(std::string_view a, std::string_view b);

}  // namespace server
