// The regular-expression facility with the patterns of the game's text checks.

#include "platform/regex/PatternTranslation.h"
#include "platform/regex/Regex.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

using platform::Regex;

namespace {

// The check patterns, character for character as the text checks use them.
const char* const kEmail =
    R"(^([\w-\.]+)@((\[[0-9]{1,3}\.[0-9]{1,3}\.[0-9]{1,3}\.)|(([\w-]+\.)+))([a-zA-Z]{2,4}|[0-9]{1,3})(\]?)$)";
// The range runs from U+4E00 to U+9FA5, so later additions to the block and the extension blocks
// do not match.
const char* const kChinese = "^[一-龥]+$";
// Four alternatives: an area code of three digits with eight more, or of four digits with seven
// more, each with and without parentheses. That makes eleven digits in every form, with at most
// one hyphen or space between the parts.
const char* const kPhone = R"(^\(0\d{2}\)[- ]?\d{8}$|^0\d{2}[- ]?\d{8}$|^\(0\d{3}\)[- ]?\d{7}$|^0\d{3}[- ]?\d{7}$)";
const char* const kMobile = R"(^13\d{9}$)";
// The second alternative needs digits on both sides of the point, which rules out ".5" and "5.".
const char* const kNumber = R"(^-?\d+$|^(-?\d+)(\.\d+)?$)";
const char* const kNotNegative = R"(^\d+$)";
// Needs at least one digit other than zero. For "007" the first part gives back the 7 so that the
// middle can take it; "0" has nothing to give.
const char* const kUint = "^[0-9]*[1-9][0-9]*$";
const char* const kEnglish = "^[A-Za-z]+$";
const char* const kNumAndEnglish = "^[A-Za-z0-9]+$";
// After the host labels only a query may follow, so a port or a path fails. Inside a label each
// hyphen needs word characters on both sides.
const char* const kUrl = R"(^[a-zA-Z]+://(\w+(-\w+)*)(\.(\w+(-\w+)*))*(\?\S*)?$)";
// Each group before the "::" includes its own colon. In "fe80::1" the group takes "fe80:", which
// leaves only ":1" where two colons are required.
const char* const kIpv6Compressed = R"(^([\da-f]{1,4}:){0,5}::([\da-f]{1,4}:){0,5}[\da-f]{1,4}$)";
const char* const kIpv6Full = R"(^([\da-f]{1,4}:){7}[\da-f]{1,4}$)";

// One row of the table: a pattern, an input, the expected answer and the reason, which is printed
// when the row fails.
struct Case {
    const char* pattern;
    std::string input;
    bool matches;
    const char* why;
};

// Inputs outside ASCII are often spelled as UTF-8 bytes to make the exact code point clear. Some
// literals are split, as in "us\xFF" "er", because a hex escape swallows every hex digit that
// follows and would take the "e" as well. Rows ending in a line feed record that $ also matches
// before one final line feed, but not before two or before a carriage return.
const Case kCases[] = {
    // E-mail
    {kEmail, "player.one@example.com", true, "plain address"},
    {kEmail, "a1b2c3d4.@crateline.test", true, "local part ending with a dot (visitor accounts)"},
    {kEmail, ".x..y.@a.bc", true, "dots anywhere in the local part"},
    {kEmail, "user@example.abcde", false, "last label of five letters"},
    {kEmail, "user@example.c", false, "last label of one letter"},
    {kEmail, "user+tag@example.com", false, "plus sign before the at-sign"},
    {kEmail, "user@example.COM", true, "upper-case last label"},
    {kEmail, "玩家@例子.cn", true, "Chinese local part and label"},
    {kEmail, "用户@邮件.例子.com", true, "several Chinese labels"},
    {kEmail, "user@[192.168.0.1]", true, "bracketed numeric domain"},
    {kEmail, "user@[192.168.0.1", true, "bracketed numeric domain without closing bracket"},
    {kEmail, "user@10.0.0.1", true, "numeric labels and a numeric last label"},
    {kEmail, "user@example..com", false, "empty label"},
    {kEmail, "user@.com", false, "empty first label"},
    {kEmail, "@example.com", false, "empty local part"},
    {kEmail, "user@example.com\n", true, "one trailing line feed"},
    {kEmail, "user@example.com\n\n", false, "two trailing line feeds"},
    {kEmail, "user@example.com\r\n", false, "trailing carriage return"},
    {kEmail, "\nuser@example.com", false, "leading line feed"},
    {kEmail, " user@example.com", false, "leading space (input is not trimmed)"},
    {kEmail, "a-b_c@a-b.cd", true, "hyphen and underscore"},
    {kEmail, "e\xCC\x81mile@a.bc", true, "non-spacing combining mark U+0301 is a word character"},
    {kEmail, "x\xE0\xA4\x83y@a.bc", false, "spacing mark U+0903 is not a word character"},
    {kEmail, "\xC2\xB2@a.bc", false, "superscript two (other number) is not a word character"},
    {kEmail, "\xE2\x85\xAB@a.bc", false, "roman numeral twelve (letter number) is not a word character"},
    {kEmail, "\xD9\xA3@a.bc", true, "Arabic-Indic digit three is a word character"},
    {kEmail, "a\xE2\x80\xBF" "b@a.bc", true, "undertie U+203F (connector punctuation)"},
    {kEmail, "a b@a.bc", false, "space in the local part"},
    {kEmail, "us\xFF" "er@a.bc", false, "invalid UTF-8"},
    {kEmail, "\xC3@a.bc", false, "truncated UTF-8"},
    {kEmail, "", false, "empty input"},
    {kEmail, "user@example.c\xEF\xBD\x8D", false, "full-width letter in the ASCII-only last label"},
    {kEmail, "user@1.2.1234", false, "numeric last label of four digits"},
    // Chinese characters
    {kChinese, "中文", true, "two characters"},
    {kChinese, "龥", true, "U+9FA5, the last of the range"},
    {kChinese, "\xE9\xBE\xA6", false, "U+9FA6, just past the range"},
    {kChinese, "\xE3\x90\x80", false, "U+3400, extension A"},
    {kChinese, "中a", false, "a Latin letter"},
    {kChinese, "中文\n", true, "one trailing line feed"},
    {kChinese, "", false, "empty"},
    // Telephone numbers
    {kPhone, "(010)12345678", true, "area code in parentheses"},
    {kPhone, "010-12345678", true, "hyphen"},
    {kPhone, "010 12345678", true, "space"},
    {kPhone, "01012345678", true, "no separator"},
    {kPhone, "(0755)1234567", true, "four-digit area code"},
    {kPhone, "0755-1234567", true, "four-digit area code with hyphen"},
    {kPhone, "0755--1234567", false, "two hyphens"},
    {kPhone, "(010-12345678", false, "unclosed parenthesis"},
    {kPhone, "0101234567", false, "ten digits"},
    {kPhone, "0\xD9\xA1\xD9\xA0\xD9\xA1\xD9\xA2\xD9\xA3\xD9\xA4\xD9\xA5\xD9\xA6\xD9\xA7\xD9\xA8", true,
     "Arabic-Indic digits after the ASCII 0"},
    // Mobile numbers
    {kMobile, "13812345678", true, "13 and nine digits"},
    {kMobile, "1381234567", false, "eight digits"},
    {kMobile, "12812345678", false, "12 prefix"},
    {kMobile, "13\xEF\xBC\x98\xEF\xBC\x91\xEF\xBC\x92\xEF\xBC\x93\xEF\xBC\x94\xEF\xBC\x95\xEF\xBC\x96\xEF\xBC\x97"
              "\xEF\xBC\x98",
     true, "full-width digits are decimal digits"},
    // Numbers
    {kNumber, "-12", true, "negative integer"},
    {kNumber, "12.50", true, "fraction"},
    {kNumber, "-0.5", true, "negative fraction"},
    {kNumber, ".5", false, "no integer part"},
    {kNumber, "5.", false, "no fraction digits"},
    {kNumber, "1,000", false, "thousands separator"},
    {kNumber, "--1", false, "two signs"},
    {kNumber, "\xD9\xA1\xD9\xA2\xD9\xA3", true, "Arabic-Indic digits"},
    {kNotNegative, "0", true, "zero"},
    {kNotNegative, "-1", false, "minus"},
    {kNotNegative, "\xE0\xA5\xA7\xE0\xA5\xA8", true, "Devanagari digits"},
    {kNotNegative, "\xC2\xB2", false, "superscript two is not a decimal digit"},
    {kUint, "0", false, "only zeros"},
    {kUint, "007", true, "leading zeros"},
    {kUint, "\xD9\xA1", false, "[0-9] is ASCII only"},
    {kUint, "", false, "empty"},
    {kEnglish, "Hello", true, "letters"},
    {kEnglish, "h\xC3\xA9llo", false, "accented letter"},
    {kNumAndEnglish, "abc123", true, "letters and digits"},
    {kNumAndEnglish, "abc_123", false, "underscore"},
    // URLs
    {kUrl, "http://www.example.com", true, "host name"},
    {kUrl, "https://a-b.example.com?x=1&y=2", true, "hyphen and query"},
    {kUrl, "http://example.com?", true, "empty query"},
    {kUrl, "http://example.com:8080", false, "port"},
    {kUrl, "http://example.com/path", false, "path"},
    {kUrl, "ftp://例子.中国", true, "Chinese labels"},
    {kUrl, "http://-a.com", false, "leading hyphen"},
    {kUrl, "http://a--b.com", false, "two hyphens in a row"},
    {kUrl, "http://example.com?q= x", false, "space in the query"},
    // IPv6
    {kIpv6Full, "2001:db8:0:0:0:0:2:1", true, "eight groups"},
    {kIpv6Full, "2001:DB8:0:0:0:0:2:1", false, "upper-case digit"},
    {kIpv6Full, "1:2:3:4:5:6:7", false, "seven groups"},
    {kIpv6Compressed, "::1", true, "loopback"},
    {kIpv6Compressed, "::ffff:1", true, "groups after the ::"},
    {kIpv6Compressed, "fe80::1", false, "a group before the :: takes its colon, so the :: cannot follow"},
    {kIpv6Compressed, "1::", false, "ends in ::"},
    {kIpv6Compressed, "::\xD9\xA1", true, "\\d inside a class is a Unicode digit too"},
};

}  // namespace

TEST(RegexPatterns, TextChecks) {
    for (const Case& c : kCases) {
        // Static, so each pattern is compiled once and reused by its other rows.
        static std::map<std::string, Regex> compiled;
        // try_emplace builds a Regex only when the pattern text is not yet a key, so repeated rows
        // cost a lookup and no compilation.
        auto it = compiled.try_emplace(c.pattern, c.pattern).first;
        const Regex& regex = it->second;
        // Has to be fatal: an invalid pattern matches nothing, so the rows that expect false would
        // pass without testing anything.
        ASSERT_TRUE(regex.valid()) << c.pattern << ": " << regex.error();
        EXPECT_EQ(regex.isMatch(c.input), c.matches) << c.why << "\n  pattern " << c.pattern << "\n  input "
                                                     << c.input << "\n  compiled as " << regex.translated();
    }
}

namespace {

// Encodes one code point as one to four UTF-8 bytes: the lead byte carries the length and the top
// bits, and each following byte carries six more. The value is not checked, so the caller must
// leave out surrogates and anything above U+10FFFF.
std::string utf8(char32_t codePoint) {
    std::string out;
    if (codePoint < 0x80) {
        out += static_cast<char>(codePoint);
    } else if (codePoint < 0x800) {
        // U+00B2 gives C2 B2: 0xB2 >> 6 is 2, and the low six bits are 0x32.
        out += static_cast<char>(0xC0 | (codePoint >> 6));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
        // U+9FA5 gives E9 BE A5, from the bit groups 0x9, 0x3E and 0x25.
        out += static_cast<char>(0xE0 | (codePoint >> 12));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else {
        // U+1F4E6 gives F0 9F 93 A6; the top group is 0 here, so the lead byte stays F0.
        out += static_cast<char>(0xF0 | (codePoint >> 18));
        out += static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
    return out;
}

}  // namespace

// Over every code point: the negated shorthands inside a class are exact complements of the
// plain ones, the class forms agree with the forms outside a class, and \s is exactly the
// listed set.
TEST(RegexPatterns, ShorthandsAreExactComplementsOverAllCodePoints) {
    const Regex word("^\\w$"), notWord("^\\W$"), wordInClass("^[\\w]$"), notWordInClass("^[\\W]$");
    // \z matches only at the very end of the text, while $ would also accept the place before a
    // final line feed.
    const Regex space("^\\s\\z"), notSpaceInClass("^[\\S]\\z"), spaceInClass("^[\\s]\\z");
    const Regex digit("^\\d$"), notDigitInClass("^[\\D]$");
    // The categories that make up \w: letters, non-spacing marks, decimal digits and connector
    // punctuation. Spacing marks, letter numbers and other numbers such as superscript two are
    // therefore not word characters.
    const Regex categories("^[\\p{L}\\p{Mn}\\p{Nd}\\p{Pc}]$");
    // Written out by hand so that \s is checked against something outside the regex library. The
    // zero-width space U+200B is not in the set and must not match.
    const std::set<char32_t> spaces = {0x09,   0x0A,   0x0B,   0x0C,   0x0D,   0x20,   0x85,   0xA0,
                                       0x1680, 0x2000, 0x2001, 0x2002, 0x2003, 0x2004, 0x2005, 0x2006,
                                       0x2007, 0x2008, 0x2009, 0x200A, 0x2028, 0x2029, 0x202F, 0x205F, 0x3000};
    int mismatches = 0;
    // Stops after ten mismatches, since one wrong category could otherwise report thousands of
    // code points.
    for (char32_t cp = 0; cp <= 0x10FFFF && mismatches < 10; ++cp) {
        // Surrogates have no valid UTF-8 form. Invalid input matches nothing, so a class and its
        // complement would both say no and be reported as a mismatch.
        if (cp >= 0xD800 && cp <= 0xDFFF) continue;
        const std::string text = utf8(cp);
        const bool isWord = word.isMatch(text);
        const bool isSpace = space.isMatch(text);
        const bool isDigit = digit.isMatch(text);
        // Equality ties the forms that must agree, inequality those that must be opposites: for
        // every code point exactly one of each opposite pair has to match.
        bool ok = isWord == categories.isMatch(text) && isWord == wordInClass.isMatch(text) &&
                  isWord != notWordInClass.isMatch(text) && isSpace == (spaces.count(cp) > 0) &&
                  isSpace == spaceInClass.isMatch(text) && isSpace != notSpaceInClass.isMatch(text) &&
                  isDigit != notDigitInClass.isMatch(text);
        // The line feed is left out of this one comparison only; its negated form inside a class
        // is still checked above.
        if (cp != '\n') ok = ok && isWord != notWord.isMatch(text);
        if (!ok) {
            ++mismatches;
            // The cast prints the code point as a number; C++20 has no output of char32_t to a
            // char stream.
            ADD_FAILURE() << "code point U+" << std::hex << static_cast<std::uint32_t>(cp);
        }
    }
}

TEST(RegexPatterns, LineEndsAndDot) {
    EXPECT_TRUE(Regex("^a$").isMatch("a\n"));
    EXPECT_FALSE(Regex("^a$").isMatch("a\r"));
    // The dot leaves out only the line feed; the next check shows that it does take a carriage
    // return.
    EXPECT_FALSE(Regex("^a.b$").isMatch("a\nb"));
    EXPECT_TRUE(Regex("^a.b$").isMatch("a\rb"));
    EXPECT_TRUE(Regex("^.$").isMatch("\xF0\x9F\x93\xA6")) << "one code point is one character";
    EXPECT_FALSE(Regex("^abc$").isMatch("ABC")) << "case-sensitive";
    EXPECT_TRUE(Regex("b").isMatch("abc")) << "a match anywhere counts";
    EXPECT_TRUE(Regex("\\bcat\\b").isMatch("a cat!"));
    EXPECT_FALSE(Regex("\\bcat\\b").isMatch("scatter"));
    // The boundary has to fall after the combining accent. If the accent were not a word
    // character, there would be no boundary between it and the space, and the match would fail.
    EXPECT_TRUE(Regex("\\bcafe\xCC\x81\\b").isMatch("le cafe\xCC\x81 noir")) << "a mark is part of the word";
    EXPECT_TRUE(Regex("\\u4E2D").isMatch("中")) << "\\u escapes";
}

TEST(RegexPatterns, InvalidPatternsMatchNothing) {
    // An open group, an open class, repeat bounds in the wrong order, a lone backslash, and a
    // class followed by a closing parenthesis without a partner.
    for (const char* pattern : {"(", "[a-", "a{2,1}", "\\", "[\\d-z]x)"}) {
        Regex regex(pattern);
        EXPECT_FALSE(regex.valid()) << pattern;
        EXPECT_FALSE(regex.error().empty()) << pattern;
        EXPECT_FALSE(regex.isMatch("anything")) << pattern;
        // Without a usable pattern replace hands the text back as it came, so callers do not lose
        // their input.
        EXPECT_EQ(regex.replace("text", "x"), "text");
    }
    Regex original("^a+$");
    // The compiled pattern moves along with the object, so the new owner can match without
    // compiling again.
    Regex moved(std::move(original));
    EXPECT_TRUE(moved.isMatch("aaa"));
}

TEST(RegexPatterns, RunawayBacktrackingEndsWithoutAMatch) {
    // Forty letters can be divided between the two nested repeats in 2^39 ways, and the final "b"
    // makes every one of them fail. The call must still return, with false as its answer.
    Regex nested("^(a+)+$");
    EXPECT_FALSE(nested.isMatch(std::string(40, 'a') + "b"));
    Regex url(kUrl);
    // The counterpart to the case above: a label of 1,048,576 letters is long but needs no such
    // search, so whatever ends runaway matching must not reject it.
    EXPECT_TRUE(url.isMatch("http://" + std::string(1 << 20, 'a') + ".com"));
}

TEST(RegexReplaceAndSplit, ReplaceUsesGroupsAndLeavesBadInputAlone) {
    EXPECT_EQ(Regex("\\d+").replace("a1b22c٣", "#"), "a#b#c#");
    EXPECT_EQ(Regex("(\\w+)@(\\w+)").replace("x@y and 甲@乙", "$2@$1"), "y@x and 乙@甲");
    EXPECT_EQ(Regex("(?<first>\\w)").replace("ab", "${first}-"), "a-b-");
    // In a replacement "$$" stands for one dollar sign, so the two matches give two of them.
    EXPECT_EQ(Regex("a").replace("aa", "$$"), "$$");
    EXPECT_EQ(Regex("a").replace("aa", "$"), "aa") << "a bad replacement leaves the text unchanged";
    EXPECT_EQ(Regex("a").replace("a\xFF", "b"), "a\xFF") << "invalid UTF-8 is left unchanged";
    // The result is twice as long as the input, so the output has to grow beyond the size of the
    // original text.
    EXPECT_EQ(Regex("x").replace(std::string(10000, 'x'), "yy"), std::string(20000, 'y'));
}

TEST(RegexReplaceAndSplit, SplitKeepsEmptyPiecesAndCapturedSeparators) {
    using Pieces = std::vector<std::string>;
    EXPECT_EQ(Regex(",").split("a,b,,c"), (Pieces{"a", "b", "", "c"}));
    EXPECT_EQ(Regex(",").split(",a,"), (Pieces{"", "a", ""}));
    // A group in the separator puts its captured text between the pieces; the plain separators
    // above are dropped.
    EXPECT_EQ(Regex("(-)").split("a-b"), (Pieces{"a", "-", "b"}));
    // The empty pattern matches at all four positions of "abc", including both ends, and four cuts
    // give five pieces. The next line shows that the positions are between characters, not between
    // bytes.
    EXPECT_EQ(Regex("").split("abc"), (Pieces{"", "a", "b", "c", ""}));
    EXPECT_EQ(Regex("").split("中文"), (Pieces{"", "中", "文", ""}));
    EXPECT_EQ(Regex("\\.").split("1.2.3.4"), (Pieces{"1", "2", "3", "4"}));
    EXPECT_EQ(Regex(":").split("::1"), (Pieces{"", "", "1"}));
    // The matches are empty at 0, "x" at 1, empty at 2 and empty at 3. The pieces between them are
    // "", "a", "", "b", and the rest after the last match is "".
    EXPECT_EQ(Regex("x*").split("axb"), (Pieces{"", "a", "", "b", ""}));
    EXPECT_EQ(Regex(",").split("a\xFF,b"), (Pieces{"a\xFF,b"})) << "invalid UTF-8 comes back whole";
    // Empty input has no separator to cut at, so the result is one empty piece and not an empty
    // list.
    EXPECT_EQ(Regex(",").split(""), (Pieces{""}));
}
