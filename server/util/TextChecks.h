#pragma once
// Checks on the texts that players send: e-mail addresses, passwords, user ids.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace server {

bool isValidUtf8(std::string_view text);

// Length in UTF-16 code units, the way the game counts password characters. Nothing for
// text that is not valid UTF-8.
std::optional<std::size_t> utf16Length(std::string_view text);

// A loose e-mail check: one '@', a non-empty local part, a dotted domain, no white space,
// no control characters, valid UTF-8, at most 254 bytes. Everything the game's own check
// accepts passes it.
bool isPlausibleEmail(std::string_view text);

// Why an address that passes isPlausibleEmail still cannot be registered or sent mail: a
// local part over 64 bytes, or an address literal ("user@[127.0.0.1]"). Empty when neither.
std::string mailAddressProblem(std::string_view email);

bool isAscii(std::string_view text);

// A user id as the replies give it: decimal digits of a positive 63-bit number.
std::optional<std::int64_t> parseUserId(std::string_view text);

std::string lowerAscii(std::string_view text);

}  // namespace server
