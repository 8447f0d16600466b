/*
 * Rewrites a regular expression so that the shorthands \w, \d, \s, their negations and the
 * boundaries \b and \B are spelled out as Unicode categories. translatePattern() walks the pattern
 * once from left to right and copies what it does not translate. Its flags record whether it is
 * inside a character class and what came just before, because the same characters need different
 * output there. shorthand() and boundary() build the replacements from the shared class bodies.
 */
#include "platform/regex/PatternTranslation.h"

namespace platform {
namespace {

// Bodies of character classes, usable inside brackets.
constexpr std::string_view kWord = "\\p{L}\\p{Mn}\\p{Nd}\\p{Pc}";
// The other general categories: together with kWord they cover every code point.
constexpr std::string_view kNotWord =
    "\\p{Mc}\\p{Me}\\p{Nl}\\p{No}\\p{Pd}\\p{Ps}\\p{Pe}\\p{Pi}\\p{Pf}\\p{Po}\\p{S}\\p{Z}\\p{C}";
// The range from tab to carriage return is 0x09 to 0x0d. kNotSpace leaves out exactly this range
// and 0x85 from the control characters, so the two must change together.
constexpr std::string_view kSpace = "\\t-\\r\\x85\\p{Z}";
// Every category but Z, and the control characters that are not in kSpace.
constexpr std::string_view kNotSpace =
    "\\p{L}\\p{M}\\p{N}\\p{P}\\p{S}\\p{Cf}\\p{Cn}\\p{Co}\\p{Cs}\\x00-\\x08\\x0e-\\x1f\\x7f-\\x84\\x86-\\x9f";

std::string bracket(std::string_view body, bool negated) {
    std::string text = negated ? "[^" : "[";
    text += body;
    text += ']';
    return text;
}

// Translation of the shorthand `letter` (one of wWdDsS) inside or outside a class.
std::string shorthand(char letter, bool inClass) {
    // Outside a class a negation is simply "[^...]". Inside one, that would negate the whole
    // class, so \W and \S add the listed complement instead. The default case is 'S', as the
    // caller checks isShorthand() first.
    switch (letter) {
        case 'd': return "\\p{Nd}";
        case 'D': return "\\P{Nd}";
        case 'w': return inClass ? std::string(kWord) : bracket(kWord, false);
        case 'W': return inClass ? std::string(kNotWord) : bracket(kWord, true);
        case 's': return inClass ? std::string(kSpace) : bracket(kSpace, false);
        default: return inClass ? std::string(kNotSpace) : bracket(kSpace, true);
    }
}

// A boundary has a word character on exactly one side; the negated form has one on both sides or
// on neither. The negative lookarounds also hold at the ends of the text, so in an empty text \B
// matches and \b does not.
std::string boundary(bool atBoundary) {
    std::string word = bracket(kWord, false);
    if (atBoundary)
        return "(?:(?<=" + word + ")(?!" + word + ")|(?<!" + word + ")(?=" + word + "))";
    return "(?:(?<=" + word + ")(?=" + word + ")|(?<!" + word + ")(?!" + word + "))";
}

bool isShorthand(char c) {
    return c == 'w' || c == 'W' || c == 'd' || c == 'D' || c == 's' || c == 'S';
}

}  // namespace

std::string translatePattern(std::string_view pattern) {
    std::string out;
    out.reserve(pattern.size() * 2);
    bool inClass = false;
    bool atClassStart = false;    // a ']' here is a literal, not the end of the class
    bool afterShorthand = false;  // inside a class, the last item was a shorthand or property
    std::size_t i = 0;
    const std::size_t n = pattern.size();
    while (i < n) {
        char c = pattern[i];
        // A lone backslash at the very end has no partner and falls through to be copied as it is.
        if (c == '\\' && i + 1 < n) {
            char next = pattern[i + 1];
            atClassStart = false;
            afterShorthand = false;
            if (next == 'Q') {  // quoted text runs to \E and is copied as it is
                std::size_t end = pattern.find("\\E", i + 2);
                // Without a closing \E the quote runs to the end of the pattern. In "\Q\d\E\d" the
                // first six characters are copied and only the last \d is translated.
                end = end == std::string_view::npos ? n : end + 2;
                out.append(pattern.substr(i, end - i));
                i = end;
            } else if (isShorthand(next)) {
                out += shorthand(next, inClass);
                afterShorthand = inClass;
                // Inside a class \b is not a word boundary, so there it reaches the plain copy
                // below.
                i += 2;
            } else if (!inClass && (next == 'b' || next == 'B')) {
                out += boundary(next == 'b');
                i += 2;
            } else if (next == 'p' || next == 'P') {
                // Takes both "\p{Lu}" and the one-letter "\pL"; an unclosed brace takes the rest
                // of the pattern.
                std::size_t end = i + 2;
                if (end < n && pattern[end] == '{') {
                    std::size_t close = pattern.find('}', end);
                    end = close == std::string_view::npos ? n : close + 1;
                } else if (end < n) {
                    ++end;
                }
                out.append(pattern.substr(i, end - i));
                afterShorthand = inClass;
                i = end;
            } else {
                // Copying both characters together keeps "\\d" a backslash followed by d, and
                // keeps "\[" from opening a class.
                out += c;
                out += next;
                i += 2;
            }
            continue;
        }
        if (inClass) {
            // A shorthand may have become several categories and cannot start a range, so the
            // hyphen is made a literal: "[\d-x]" becomes "[\p{Nd}\-x]".
            if (c == '-' && afterShorthand) {
                out += "\\-";
            } else if (c == ']' && !atClassStart) {
                out += c;
                inClass = false;
            } else if (c == '[' && i + 1 < n && pattern[i + 1] == ':') {  // [:alpha:]
                std::size_t close = pattern.find(":]", i + 2);
                // The named class is copied whole so that its ']' does not end the outer class. If
                // ":]" is absent, just the '[' is copied.
                std::size_t end = close == std::string_view::npos ? i + 1 : close + 2;
                out.append(pattern.substr(i, end - i));
                i = end;
                atClassStart = false;
                afterShorthand = false;
                continue;
            } else {
                out += c;
            }
            atClassStart = false;
            afterShorthand = false;
            ++i;
            continue;
        }
        out += c;
        ++i;
        if (c == '[') {
            inClass = true;
            atClassStart = true;
            // The '^' is consumed here so that atClassStart still holds for what follows: in
            // "[^]a]" the first ']' is a member and the second closes the class.
            if (i < n && pattern[i] == '^') {
                out += '^';
                ++i;
            }
        }
    }
    return out;
}

}  // namespace platform
