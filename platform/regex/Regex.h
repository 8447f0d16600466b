#pragma once
// A regular expression compiled once (PCRE2, UTF mode, JIT) and reused for every match.
//
// Semantics: case-sensitive; \w \d \s and their negations are Unicode classes as described
// in PatternTranslation.h; [0-9] and [a-zA-Z] are ASCII; "." is any character but a line
// feed; a final "$" also matches before one line feed at the very end. Matching works on
// code points of UTF-8 text. Text that is not valid UTF-8 never matches.

#include <string>
#include <string_view>
#include <vector>

struct pcre2_real_code_8;

namespace platform {

class Regex {
public:
    // A pattern that does not compile gives an invalid Regex (see valid() and error());
    // it matches nothing.
    explicit Regex(std::string_view pattern);
    ~Regex();
    Regex(Regex&& other) noexcept;
    Regex& operator=(Regex&& other) noexcept;
    Regex(const Regex&) = delete;
    Regex& operator=(const Regex&) = delete;

    bool valid() const { return code_ != nullptr; }
    const std::string& error() const { return error_; }
    const std::string& pattern() const { return pattern_; }
    // The PCRE2 pattern the game's pattern was translated to.
    const std::string& translated() const { return translated_; }

    // Whether the pattern matches anywhere in `input`.
    bool isMatch(std::string_view input) const;
    // `input` with every match replaced. Replacement syntax: $1 or ${1} for a group,
    // ${name} for a named group, $$ for a dollar sign. On a bad replacement text or
    // input the input comes back unchanged (and the reason is logged).
    std::string replace(std::string_view input, std::string_view replacement) const;
    // The pieces between matches, with the text of capturing groups between them; an empty
    // match splits between characters. Invalid input comes back as the single piece.
    std::vector<std::string> split(std::string_view input) const;

private:
    pcre2_real_code_8* code_ = nullptr;
    std::string pattern_;
    std::string translated_;
    std::string error_;
};

}  // namespace platform
