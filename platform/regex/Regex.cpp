/*
 * Compiles a translated pattern with PCRE2 and runs it for matching, replacing and splitting. The
 * constructor translates the pattern, compiles it and tries to add JIT code; the result lives in
 * code_, which the object owns alone and hands over on a move. A null code_ marks an invalid
 * Regex, and each operation tests for it first: isMatch then gives false, while replace and split
 * give the input back. isMatch and split run through matchAt, replace through pcre2_substitute.
 */
#include "platform/regex/Regex.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include "platform/log/DebugLog.h"
#include "platform/regex/PatternTranslation.h"

#include <memory>

namespace platform {
namespace {

struct MatchDataDeleter {
    void operator()(pcre2_match_data* data) const { pcre2_match_data_free(data); }
};
using MatchData = std::unique_ptr<pcre2_match_data, MatchDataDeleter>;

// A default string_view has null data; PCRE2 then gets a real pointer to an empty string, with
// length 0.
PCRE2_SPTR subjectOf(std::string_view text) {
    static const char empty[] = "";
    return reinterpret_cast<PCRE2_SPTR>(text.data() ? text.data() : empty);
}

std::string errorText(int code) {
    PCRE2_UCHAR buffer[256];
    if (pcre2_get_error_message(code, buffer, sizeof buffer) < 0) return "error " + std::to_string(code);
    return reinterpret_cast<const char*>(buffer);
}

// Matches once from `offset`, falling back to the interpreter when the JIT stack runs out.
int matchAt(const pcre2_code* code, std::string_view input, std::size_t offset, std::uint32_t options,
            pcre2_match_data* data) {
    int rc = pcre2_match(code, subjectOf(input), input.size(), offset, options, data, nullptr);
    if (rc == PCRE2_ERROR_JIT_STACKLIMIT)
        rc = pcre2_match(code, subjectOf(input), input.size(), offset, options | PCRE2_NO_JIT, data, nullptr);
    return rc;
}

// Length in bytes of the UTF-8 character that starts at `offset` (1 past the end).
std::size_t characterLength(std::string_view text, std::size_t offset) {
    // Counts the continuation bytes (10xxxxxx) that follow: "é" is C3 A9, so the length is 2. This
    // keeps split from restarting inside a character, which UTF mode refuses.
    std::size_t length = 1;
    while (offset + length < text.size() && (static_cast<unsigned char>(text[offset + length]) & 0xC0) == 0x80)
        ++length;
    return length;
}

}  // namespace

Regex::Regex(std::string_view pattern) : pattern_(pattern), translated_(translatePattern(pattern)) {
    pcre2_compile_context* context = pcre2_compile_context_create(nullptr);
    pcre2_set_newline(context, PCRE2_NEWLINE_LF);
    pcre2_set_compile_extra_options(context, PCRE2_EXTRA_ALT_BSUX);
    int errorCode = 0;
    PCRE2_SIZE errorOffset = 0;
    code_ = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(translated_.data()), translated_.size(),
                          PCRE2_UTF | PCRE2_ALT_BSUX, &errorCode, &errorOffset, context);
    pcre2_compile_context_free(context);
    if (!code_) {
        error_ = errorText(errorCode) + " (at offset " + std::to_string(errorOffset) + " of the translated pattern)";
        return;
    }
    pcre2_jit_compile(code_, PCRE2_JIT_COMPLETE);  // without JIT it still matches, only slower
}

Regex::~Regex() {
    pcre2_code_free(code_);
}

Regex::Regex(Regex&& other) noexcept
    : code_(other.code_),
      pattern_(std::move(other.pattern_)),
      translated_(std::move(other.translated_)),
      error_(std::move(other.error_)) {
    // Leaves the source invalid, so that its destructor does not free the code this object now
    // owns.
    other.code_ = nullptr;
}

Regex& Regex::operator=(Regex&& other) noexcept {
    if (this != &other) {
        pcre2_code_free(code_);
        code_ = other.code_;
        other.code_ = nullptr;
        pattern_ = std::move(other.pattern_);
        translated_ = std::move(other.translated_);
        error_ = std::move(other.error_);
    }
    return *this;
}

bool Regex::isMatch(std::string_view input) const {
    if (!code_) return false;
    // One pair of offsets is enough to learn whether it matched; reused on this thread.
    thread_local MatchData data(pcre2_match_data_create(1, nullptr));
    // A result of 0 is a match too: it says that the groups did not fit into the single pair.
    // Errors are negative and count as no match.
    return matchAt(code_, input, 0, 0, data.get()) >= 0;
}

std::string Regex::replace(std::string_view input, std::string_view replacement) const {
    if (!code_) return std::string(input);
    std::string output(input.size() + replacement.size() + 64, '\0');
    for (int attempt = 0; attempt < 2; ++attempt) {
        // In: the capacity. Out: the result's length without the final zero or, on
        // PCRE2_ERROR_NOMEMORY, the size needed with it. A result of 100 bytes that does not fit
        // reports 101, and the second attempt then succeeds.
        PCRE2_SIZE length = output.size();
        int rc = pcre2_substitute(code_, subjectOf(input), input.size(), 0,
                                  PCRE2_SUBSTITUTE_GLOBAL | PCRE2_SUBSTITUTE_OVERFLOW_LENGTH, nullptr, nullptr,
                                  subjectOf(replacement), replacement.size(),
                                  reinterpret_cast<PCRE2_UCHAR*>(output.data()), &length);
        if (rc >= 0) {
            output.resize(length);
            return output;
        }
        if (rc != PCRE2_ERROR_NOMEMORY) {
            DebugLog::warning("Regex replace failed (" + errorText(rc) + "); text left unchanged");
            return std::string(input);
        }
        output.assign(length, '\0');
    }
    return std::string(input);
}

std::vector<std::string> Regex::split(std::string_view input) const {
    if (!code_) return {std::string(input)};
    MatchData data(pcre2_match_data_create_from_pattern(code_, nullptr));
    std::vector<std::string> pieces;
    std::size_t pieceStart = 0;
    std::size_t offset = 0;
    std::uint32_t options = 0;
    for (;;) {
        int rc = matchAt(code_, input, offset, options, data.get());
        if (rc == PCRE2_ERROR_NOMATCH) {
            if (options == 0 || offset >= input.size()) break;
            // An empty match was refused here: move on by one character and try again.
            offset += characterLength(input, offset);
            options = 0;
            continue;
        }
        // Any other error, such as invalid UTF-8, discards the pieces gathered so far.
        if (rc < 0) return {std::string(input)};
        PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(data.get());
        std::size_t start = ovector[0], end = ovector[1];
        pieces.emplace_back(input.substr(pieceStart, start - pieceStart));
        // rc is one more than the highest group that took part; groups below it that stayed unset
        // add no piece.
        for (int group = 1; group < rc; ++group)
            if (ovector[2 * group] != PCRE2_UNSET)
                pieces.emplace_back(input.substr(ovector[2 * group], ovector[2 * group + 1] - ovector[2 * group]));
        pieceStart = end;
        offset = end;
        // After an empty match the same place is tried again for a non-empty one, otherwise the
        // loop would find the empty match forever. An empty pattern thus splits "ab" into "", "a",
        // "b" and "".
        options = start == end ? PCRE2_NOTEMPTY_ATSTART | PCRE2_ANCHORED : 0;
        if (start == end && end >= input.size()) break;
    }
    pieces.emplace_back(input.substr(pieceStart));
    return pieces;
}

}  // namespace platform
