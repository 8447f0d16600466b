// The text checks against their edge cases: Unicode word characters and digits, ASCII
// classes, the final "$" before one trailing line feed, Chinese labels.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "account/TavrinnetRegex.h"

using TavrinCommonSupport::TavrinnetRegex;

namespace {

struct Case {
    const char* input;
    bool expected;
};

void expectAll(bool (*check)(std::string_view), const std::vector<Case>& cases) {
    for (const Case& c : cases) EXPECT_EQ(check(c.input), c.expected) << "input: \"" << c.input << "\"";
}

TEST(AccountRegex, IsEmail) {
    expectAll(TavrinnetRegex::IsEmail, {
        {"player@example.com", true},
        {"AbC123.@crateline.test", true},      // visitor accounts end their name with a dot
        {".a..b.@x-y.example.org", true},      // dots anywhere before the at-sign
        {"first_last-1@mail.example.com", true},
        {"a@b.COM", true},                     // upper-case last label
        {"a@b.Info", true},
        {"a@b.abcde", false},                  // last label of five letters
        {"a@b.c", false},                      // last label of one letter
        {"a+b@example.com", false},            // plus sign
        {"张三@例子.com", true},               // Chinese name and label
        {"用户@例子.中国", false},             // the last label is ASCII letters or digits
        {"a@[192.168.0.1]", true},             // bracketed numeric domain
        {"a@[192.168.0.1", true},              // closing bracket optional
        {"a@192.168.0.1", true},
        {"a@[1234.1.1.1]", false},
        {"a@b..com", false},                   // empty label
        {"a@.com", false},
        {"@example.com", false},
        {"a@example.com\n", true},             // one trailing line feed
        {"a@example.com\n\n", false},
        {"a@example.com\r", false},
        {" a@example.com", false},
        {"a@example.com ", false},
        {"a b@example.com", false},
        {"", false},
        {"e\xCC\x81@example.com", true},       // e + combining acute accent (a non-spacing mark)
        {"\xD9\xA1\xD9\xA2@example.com", true},  // Arabic-Indic digits are decimal digits
        {"\xE2\x85\xAB@example.com", false},   // ROMAN NUMERAL TWELVE is a number, not a word character
        {"\xC2\xB2@example.com", false},       // SUPERSCRIPT TWO likewise
        {"a@b.\xEF\xBC\xA3OM", false},         // full-width C is not ASCII
        {"\xFF@example.com", false},           // invalid UTF-8
    });
}

TEST(AccountRegex, IsChineseCh) {
    expectAll(TavrinnetRegex::IsChineseCh, {
        {"中文", true},
        {"一", true},       // U+4E00
        {"龥", true},       // U+9FA5
        {"龦", false},      // U+9FA6
        {"〇", false},
        {"中a", false},
        {"中文\n", true},
        {"", false},
    });
}

TEST(AccountRegex, PhoneNumbers) {
    expectAll(TavrinnetRegex::IsPhone, {
        {"(010)12345678", true},
        {"(010)-12345678", true},
        {"010-12345678", true},
        {"010 12345678", true},
        {"01012345678", true},
        {"(0755)1234567", true},
        {"0755-1234567", true},
        {"0755-12345678", false},
        {"010--12345678", false},
        {"110-12345678", false},
        {"(010-12345678", false},
        {"0\xEF\xBC\x91\xEF\xBC\x92-12345678", true},  // full-width digits are decimal digits
    });
    expectAll(TavrinnetRegex::IsMobilePhone, {
        {"13812345678", true},
        {"1381234567", false},
        {"138123456789", false},
        {"14812345678", false},
        {"13812345678\n", true},
    });
}

TEST(AccountRegex, NumbersAndLetters) {
    expectAll(TavrinnetRegex::IsNumber, {
        {"42", true}, {"-42", true}, {"-1.5", true}, {"0.25", true}, {"1.", false}, {".5", false},
        {"--1", false}, {"+1", false}, {"1e5", false}, {"\xD9\xA3", true}, {"", false},
    });
    expectAll(TavrinnetRegex::IsNotNagtive, {{"0", true}, {"123", true}, {"-1", false}, {"1.0", false}});
    expectAll(TavrinnetRegex::IsUint, {
        {"1", true}, {"007", true}, {"0", false}, {"000", false}, {"\xD9\xA3", false}, {"", false},
    });
    expectAll(TavrinnetRegex::IsEnglisCh, {{"abcXYZ", true}, {"abc1", false}, {"\xC3\xA9", false}, {"", false}});
    expectAll(TavrinnetRegex::IsNumAndEnCh, {{"abc123", true}, {"abc_1", false}, {"ab-1", false}});
}

TEST(AccountRegex, IsURL) {
    expectAll(TavrinnetRegex::IsURL, {
        {"http://example.com", true},
        {"https://a-b.c-d.org?x=1&y=2", true},
        {"ftp://中文.网络", true},
        {"http://localhost", true},
        {"http://example.com/path", false},  // no path
        {"http://example.com:8080", false},  // no port
        {"http://-a.com", false},
        {"http://a-.com", false},
        {"http://a..com", false},
        {"http://a.com?x y", false},
        {"1http://a.com", false},
        {"://a.com", false},
    });
}

TEST(AccountRegex, IsIPv4) {
    expectAll(TavrinnetRegex::IsIPv4, {
        {"192.168.0.255", true},
        {"0.0.0.0", true},
        {"256.1.1.1", false},
        {"1.2.3.300", false},
        {"1.2.3.65536", false},      // beyond the 16-bit range
        {"1.2.3.99999999999", false},
        {"001.002.003.004", true},   // leading zeros
        {"", false},
        {"1.2", true},
        {"7", true},
        {"1.2.3.4.5", true},
        {"1..2", false},
        {"1.2.", false},
        {"1.-2.3.4", false},
        {"\xD9\xA1.2.3.4", false},   // a digit of another script matches \d but is no number here
        {"1.2.3.4\n", true},
    });
}

TEST(AccountRegex, IsIPV6) {
    expectAll(TavrinnetRegex::IsIPV6, {
        {"2001:db8:0:0:0:0:2:1", true},
        {"fe80:0:0:0:204:61ff:fe9d:f156", true},
        {"2001:DB8:0:0:0:0:2:1", false},  // lower-case digits only
        {"1:2:3:4:5:6:7", false},
        {"1:2:3:4:5:6:7:8:9", false},      // more than 8 parts
        {"1::2::3", false},
        {"::1", true},
        {"::ffff:1", true},
        {"1::", false},
        {"::", false},
        {"fe80::1", false},  // the groups before "::" take their own colon
        {"12345::1", false},
    });
}

TEST(AccountRegex, Counting) {
    EXPECT_EQ(TavrinnetRegex::GetCount("中文字ab"), 8);
    EXPECT_EQ(TavrinnetRegex::GetCount(""), 0);
    EXPECT_EQ(TavrinnetRegex::GetCount("\xC3\xA9"), 1);          // é
    EXPECT_EQ(TavrinnetRegex::GetCount("\xF0\x9F\x98\x80"), 2);  // an emoji is a surrogate pair
    EXPECT_EQ(TavrinnetRegex::GetCount("〇龦"), 2);              // outside U+4E00..U+9FA5
    EXPECT_EQ(TavrinnetRegex::GetCount("\xFF" "a"), 2);          // an invalid byte counts once

    EXPECT_EQ(TavrinnetRegex::GetStringCount(":::::", "::"), 2);
    EXPECT_EQ(TavrinnetRegex::GetStringCount("aaaa", "aa"), 2);
    EXPECT_EQ(TavrinnetRegex::GetStringCount("1::2::3", "::"), 2);
    EXPECT_EQ(TavrinnetRegex::GetStringCount("abc", "x"), 0);
    EXPECT_EQ(TavrinnetRegex::GetStringCount("abc", ""), 0);
    EXPECT_EQ(TavrinnetRegex::GetStringCount("", ""), 0);
}

TEST(AccountRegex, GeneralPatternOperations) {
    EXPECT_TRUE(TavrinnetRegex::IsMatch(R"(\d+)", "ab12"));
    EXPECT_FALSE(TavrinnetRegex::IsMatch(R"(^\d+$)", "ab12"));
    EXPECT_FALSE(TavrinnetRegex::IsMatch("(", "("));  // a pattern that does not compile matches nothing
    EXPECT_EQ(TavrinnetRegex::Replace(R"(\s+)", "a  b\tc", "_"), "a_b_c");
    EXPECT_EQ(TavrinnetRegex::Replace("(a)(b)", "abab", "$2$1"), "baba");
    EXPECT_EQ(TavrinnetRegex::Split(",", "a,,b"), (std::vector<std::string>{"a", "", "b"}));
    EXPECT_EQ(TavrinnetRegex::Split("(-)", "a-b"), (std::vector<std::string>{"a", "-", "b"}));
    EXPECT_EQ(&TavrinnetRegex::GetInstance(), &TavrinnetRegex::GetInstance());
}

}  // namespace
