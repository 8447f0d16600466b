#pragma once
// Rewrites a pattern so that PCRE2 matches it with the game's character classes:
//   \w  a Unicode letter, non-spacing mark, decimal digit or connector punctuation
//   \d  a Unicode decimal digit
//   \s  a tab, line feed, vertical tab, form feed, carriage return, U+0085 or a Unicode separator
//   \W \D \S and \b \B accordingly.
// PCRE2's own Unicode classes differ (its \w takes every number and no marks), so the
// shorthands are spelled out as Unicode properties. Inside a character class a hyphen
// right after a shorthand is a literal, as in "[\w-\.]". Everything else is PCRE2 syntax.

#include <string>
#include <string_view>

namespace platform {

std::string translatePattern(std::string_view pattern);

}  // namespace platform
