// The small parts: the sliding-window limiter, text checks, bearer tokens, form decoding.

#include "server/http/Refusal.h"
#include "server/http/RequestFields.h"
#include "server/limits/AddressGroup.h"
#include "server/limits/MemoryRateLimitStore.h"
#include "server/limits/RateLimiter.h"
#include "server/security/SessionToken.h"
#include "server/util/FairSlots.h"
#include "server/util/TextChecks.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// tryAcquire answers 0 when the unit is granted, otherwise the seconds until one fits. Events for
// "a" at 1000, 1010 and 1010 fill the limit of 3, so the fourth call at 1010 gets 1000 + 60 - 1010
// = 50. That refused call must leave no event behind, or the call at 1060 would still find the
// window full. The next refusal waits for the events of 1010: 1010 + 60 - 1060 = 10.
TEST(ServerRateLimiter, SlidesItsWindowPerKey) {
    server::ManualClock clock(1000);
    server::MemoryRateLimitStore store;
    server::RateLimiter limiter("test", {3, 60}, clock, store);
    EXPECT_EQ(limiter.tryAcquire("a"), 0);
    clock.advance(10);
    EXPECT_EQ(limiter.tryAcquire("a"), 0);
    EXPECT_EQ(limiter.tryAcquire("a"), 0);
    EXPECT_EQ(limiter.tryAcquire("a"), 50) << "the first event leaves the window 50 s from now";
    EXPECT_EQ(limiter.tryAcquire("b"), 0);
    clock.advance(50);
    EXPECT_EQ(limiter.tryAcquire("a"), 0);
    EXPECT_EQ(limiter.tryAcquire("a"), 10);
    limiter.giveBack("a");
    EXPECT_EQ(limiter.tryAcquire("a"), 0) << "a unit given back frees its place";
    EXPECT_EQ(limiter.tryAcquire("a"), 10);

    // A default limit switches the limiter off: a hundred calls pass without the clock moving.
    server::RateLimiter off("off", {}, clock, store);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(off.tryAcquire("a"), 0);
}

TEST(ServerRateLimiter, CountsUnitsAndKeepsLimitersApartInOneStore) {
    server::ManualClock clock(1000);
    server::MemoryRateLimitStore store;
    server::RateLimiter gold("gold", {1000, 3600}, clock, store);
    server::RateLimiter other("other", {1, 3600}, clock, store);
    // Limits count units here, not calls. With 600 taken at 1000 and 300 at 1100, another 200
    // would make 1100 of 1000, so the answer is the time until the 600 expire: 1000 + 3600 - 1100
    // = 3500. The 100 that follow fit exactly. A request larger than the limit gets the whole
    // window as its wait.
    EXPECT_EQ(gold.tryAcquire("7", 600), 0);
    clock.advance(100);
    EXPECT_EQ(gold.tryAcquire("7", 300), 0);
    EXPECT_EQ(gold.tryAcquire("7", 200), 3500) << "200 more fit once the first 600 have left the window";
    EXPECT_EQ(gold.tryAcquire("7", 100), 0);
    EXPECT_EQ(gold.tryAcquire("7", 1001), 3600) << "more than the whole limit never fits";
    EXPECT_EQ(other.tryAcquire("7"), 0) << "the same key of another limiter counts apart";
    // The window is full at 1000 units; handing back 300 leaves 700, so the same amount fits again
    // at once.
    gold.giveBack("7", 300);
    EXPECT_EQ(gold.tryAcquire("7", 300), 0);
}

TEST(ServerFairSlots, BoundsHoldersAndGivesBackTheSlotsOfWaitersThatGaveUp) {
    using namespace std::chrono_literals;
    server::FairSlots slots(2);
    ASSERT_TRUE(slots.acquire(0s));
    ASSERT_TRUE(slots.acquire(0s));
    // Both waits time out. If they stayed queued, the release below would hand its slot to one of
    // them and the next acquire would fail.
    EXPECT_FALSE(slots.acquire(20ms));
    EXPECT_FALSE(slots.acquire(20ms));
    slots.release();
    EXPECT_TRUE(slots.acquire(0s)) << "a waiter that gave up holds no slot";
    EXPECT_FALSE(slots.acquire(0s));
    // Two releases make room for exactly two holders again; the third acquire shows that the
    // earlier timeouts added no slot.
    slots.release();
    slots.release();
    EXPECT_TRUE(slots.acquire(0s));
    EXPECT_TRUE(slots.acquire(0s));
    EXPECT_FALSE(slots.acquire(0s));
}

// The length is in UTF-16 code units, so six bytes of CJK text count 2 and a four-byte emoji also
// counts 2. Malformed UTF-8 gives a result that tests false instead of a number.
TEST(ServerTextChecks, PasswordLengthCountsAsTheGameDoes) {
    EXPECT_EQ(server::utf16Length("abc"), 3u);
    EXPECT_EQ(server::utf16Length("\xe5\xaf\x86\xe7\xa0\x81"), 2u);  // two CJK characters
    EXPECT_EQ(server::utf16Length("\xf0\x9f\x98\x80"), 2u);          // one emoji, a surrogate pair
    EXPECT_FALSE(server::utf16Length("\xff"));
    EXPECT_FALSE(server::utf16Length("\xc0\xaf"));      // overlong
    EXPECT_FALSE(server::utf16Length("\xed\xa0\x80"));  // surrogate
    EXPECT_FALSE(server::utf16Length("\xe5\xaf"));      // cut short
}

TEST(ServerTextChecks, EmailAddresses) {
    for (const char* good : {"a@b.cd", "first.last@example.com", "x_y-z.@mail.example.org", "abcdEFGH.@crateline.test",
                             "\xe7\x8e\xa9\xe5\xae\xb6@example.com", "a@[127.0.0.1]", "a@b.123"})
        EXPECT_TRUE(server::isPlausibleEmail(good)) << good;
    for (const char* bad : {"", "a", "a@", "@b.cd", "a@b", "a@@b.cd", "a b@c.de", "a@b.cd\n", "a@.b.cd", "a@b..cd",
                            "a@b.cd.", "a<b@c.de", "\xff@b.cd"})
        EXPECT_FALSE(server::isPlausibleEmail(bad)) << bad;
    EXPECT_FALSE(server::isPlausibleEmail(std::string(250, 'a') + "@b.cd"));
}

TEST(ServerSessionToken, ReadsOnlyBearerTokensOfTheRightShape) {
    std::string token = server::SessionToken::generate();
    ASSERT_EQ(token.size(), 64u);
    EXPECT_NE(token, server::SessionToken::generate());
    EXPECT_EQ(server::SessionToken::fromAuthorization("Bearer " + token), token);
    // The scheme name matches in any case, and extra spaces around the token are dropped.
    EXPECT_EQ(server::SessionToken::fromAuthorization("BEARER  " + token + " "), token);
    // The bad values each break one rule: nothing at all, no scheme, no token, 62 characters,
    // another scheme, 65 characters, and the right length with a letter that tokens do not use.
    for (const std::string& bad : std::vector<std::string>{std::string(), token, "Bearer", "Bearer " + token.substr(2), "Basic " + token,
                                   "Bearer " + token + "0", "Bearer " + std::string(64, 'g')})
        EXPECT_FALSE(server::SessionToken::fromAuthorization(bad)) << bad;
}

// text() tells a field that is present but empty, which gives "", from an absent one, which throws
// Refusal; optionalText() gives "" for the absent one.
TEST(ServerRequestFields, FormDecoding) {
    server::RequestFields form = server::RequestFields::fromForm("email=a%40b.cd&userId=&x=1+2&email=second&flag");
    EXPECT_EQ(form.text("email"), "a@b.cd") << "the first of repeated names counts";
    EXPECT_EQ(form.text("userId"), "");
    EXPECT_EQ(form.text("x"), "1 2");
    EXPECT_EQ(form.text("flag"), "");
    EXPECT_EQ(form.optionalText("absent"), "");
    EXPECT_THROW(form.text("absent"), server::Refusal);
    // Broken percent escapes stay as they were typed instead of failing the form.
    EXPECT_EQ(server::RequestFields::fromForm("a=%zz%4").text("a"), "%zz%4");
    EXPECT_THROW(server::RequestFields::fromForm("a=%ff").text("a"), server::Refusal) << "not UTF-8";
}

}  // namespace

namespace {

// An IPv6 address is cut to its first four 16-bit groups, so two addresses that differ only in the
// last 64 bits share one group. An IPv4 address mapped into IPv6 becomes plain IPv4 and so counts
// with the same address written directly. Text that is no address comes back unchanged.
TEST(ServerAddressGroup, IPv6CountsPerPrefixAndIPv4AsItIs) {
    const std::pair<const char*, const char*> cases[] = {
        {"203.0.113.7", "203.0.113.7"},
        {"2001:db8:1:2:aaaa:bbbb:cccc:dddd", "2001:db8:1:2::/64"},
        {"2001:db8:1:2::1", "2001:db8:1:2::/64"},
        {"2001:db8:1:3::1", "2001:db8:1:3::/64"},
        {"::ffff:198.51.100.4", "198.51.100.4"},
        {"::1", "::/64"},
        {"not an address", "not an address"},
    };
    for (const auto& [address, group] : cases) EXPECT_EQ(server::addressGroup(address), group) << address;
}

}  // namespace
