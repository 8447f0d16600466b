// What an operator runs the server with: /metrics for Prometheus, answered only to the
// addresses metrics_allow names and counting what happened, and a /health that checks the
// database at most once per health_cache.

#include "tests/server/PostgresCluster.h"
#include "tests/server/RawConnection.h"
#include "tests/server/ServerHarness.h"

#include "server/util/AddressRanges.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>

namespace server_test {
namespace {

using namespace std::chrono_literals;

// Three things are checked here: how client addresses are matched to ranges, what /metrics shows
// and to whom, and how long /health reuses a database check. The ranges are tested directly, the
// rest through a running server. Requests to /metrics that need a chosen source address go over a
// raw connection, and the page is turned into a map from full sample name to value so that single
// numbers can be compared. Order matters in the counting test, because a request to /metrics is
// counted only once it has been answered.
TEST(ServerAddressRanges, AddressesAndPrefixesOfBothFamilies) {
    struct Case {
        const char* ranges;
        const char* address;
        bool inside;
    };
    const Case cases[] = {
        {"127.0.0.0/8, ::1", "127.0.0.1", true},
        {"127.0.0.0/8, ::1", "127.255.3.4", true},
        {"127.0.0.0/8, ::1", "128.0.0.1", false},
        {"127.0.0.0/8, ::1", "::1", true},
        {"127.0.0.0/8, ::1", "::2", false},
        {"127.0.0.0/8, ::1", "::ffff:127.0.0.9", true},  // IPv4-mapped counts as IPv4
        {"::ffff:10.0.0.0/104", "10.200.0.1", true},
        {"::ffff:10.0.0.0/104", "11.0.0.1", false},
        {"10.1.2.0/23", "10.1.3.255", true},
        {"10.1.2.0/23", "10.1.4.0", false},
        {"192.0.2.7", "192.0.2.7", true},
        {"192.0.2.7", "192.0.2.8", false},
        {"2001:db8::/32", "2001:db8:ffff::1", true},
        {"2001:db8::/32", "2001:db9::1", false},
        {"0.0.0.0/0", "203.0.113.9", true},
        {"0.0.0.0/0", "2001:db8::1", false},  // an IPv4 range never takes IPv6
        {"::/0", "2001:db8::1", true},
        {"none", "127.0.0.1", false},
        {"127.0.0.1", "not an address", false},
        {"127.0.0.1", "", false},
    };
    for (const Case& c : cases) {
        std::optional<server::AddressRanges> ranges = server::AddressRanges::parse(c.ranges);
        // Stops here when the text was not understood, because the next line reads the optional's
        // value.
        ASSERT_TRUE(ranges) << c.ranges;
        EXPECT_EQ(ranges->contains(c.address), c.inside) << c.ranges << " / " << c.address;
    }
    // One bad entry spoils the whole list, even just a trailing comma. Empty text is an error too:
    // allowing nobody has to be written as "none".
    for (const char* bad : {"", "localhost", "127.0.0.1/33", "::1/129", "127.0.0.1/", "127.0.0.1/x", "1.2.3.4,",
                            "10.0.0.0/8 10.0.0.1", "/8", "127.0.0.1/-1"})
        EXPECT_FALSE(server::AddressRanges::parse(bad)) << bad;
}

// The samples of a text exposition: "name{labels}" -> value.
std::map<std::string, double> readMetrics(const std::string& text) {
    std::map<std::string, double> samples;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        // Lines starting with # are the HELP and TYPE notes, not samples.
        if (line.empty() || line[0] == '#') continue;
        // The value follows the last space. Searching from the end keeps a space inside a label
        // value from cutting the name short.
        std::size_t space = line.rfind(' ');
        // A value that is not a number makes stod throw, which fails the test.
        samples[line.substr(0, space)] = std::stod(line.substr(space + 1));
    }
    return samples;
}

std::optional<RawReply> metricsFrom(int port, const std::string& from) {
    RawConnection connection(port, from);
    // An empty result means that no connection or request was possible, which callers must tell
    // apart from a refusal by the server.
    if (!connection.connected() || !connection.send("GET /metrics HTTP/1.1\r\nHost: game\r\n\r\n")) return std::nullopt;
    return connection.readReply(10s);
}

TEST(ServerMetrics, AnsweredOnlyToTheAllowedAddresses) {
    struct Case {
        const char* allow;
        const char* from;
        int status;
    };
    const Case cases[] = {
        {"127.0.0.0/8, ::1", "127.0.0.1", 200},  // the default: this machine
        {"127.0.0.0/8, ::1", "127.0.0.2", 200},
        {"127.0.0.1", "127.0.0.2", 403},
        {"127.0.0.2/32, 10.0.0.0/8", "127.0.0.2", 200},
        {"none", "127.0.0.1", 403},
    };
    for (const Case& c : cases) {
        TestStorage storage;
        server::ServerSettings settings = storage.settings();
        settings.metricsAllow = c.allow;
        // Each case needs a server of its own, since the allowed addresses are given to it at the
        // start.
        ServerHarness server(settings);
        std::optional<RawReply> reply = metricsFrom(server.port(), c.from);
        ASSERT_TRUE(reply) << c.allow << " from " << c.from;
        EXPECT_EQ(reply->status, c.status) << c.allow << " from " << c.from;
        bool exposition = reply->body.find("# TYPE crateline_requests_total counter") != std::string::npos;
        // Checks both ways: the page is there with a 200, and none of it leaks into a 403.
        EXPECT_EQ(exposition, c.status == 200) << reply->body;
        if (c.status == 403) {
            // The refusal names the setting an operator has to change.
            EXPECT_NE(reply->body.find("metrics_allow"), std::string::npos) << reply->body;
        }
    }
}

class ServerMetricsCounts : public EngineTest {};

TEST_P(ServerMetricsCounts, CountWhatHappened) {
    TestStorage storage(GetParam());
    server::ServerSettings settings = storage.settings();
    // One failure is allowed, so the second wrong login below is already stopped by the limit.
    settings.loginFailuresPerAccount = {1, 900};
    ServerHarness server(settings);
    Registered who = server.registerAccount("counted@example.com");  // getCode + register
    server.setGold(who, 5);
    auto client = server.newClient();
    for (int i = 0; i < 3; ++i) ASSERT_EQ(client->Get("/health")->status, 200);
    EXPECT_TRUE(isRefusal(server.login("counted@example.com", "wrong"), "wrong account or password"));
    EXPECT_TRUE(isRefusal(server.login("counted@example.com", "wrong"), "try again"));  // the limit
    // 5 - 2 - 3 leaves 0, so the spend of 1 is refused: two successes and one refusal.
    for (int gold : {2, 3, 1})  // the last finds nothing left
        server.postJson("consumeGold", goldBody(gold, who.userId), ServerHarness::withToken(who.token));
    RawConnection broken(server.port());
    // A Content-Length that is no number is refused while the request is being read, so it counts
    // as an HTTP refusal and not under a route.
    ASSERT_TRUE(broken.send("GET / HTTP/1.1\r\nHost: game\r\nContent-Length: x\r\n\r\n"));
    std::optional<RawReply> refused = broken.readReply(10s);
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->status, 400);

    httplib::Result first = client->Get("/metrics");
    ASSERT_TRUE(first);
    EXPECT_EQ(first->status, 200);
    EXPECT_EQ(first->get_header_value("Content-Type"), "text/plain; version=0.0.4; charset=utf-8");
    std::map<std::string, double> m = readMetrics(first->body);
    // Both wrong logins count as refused, but only the second hit the limit. The entries with 0
    // check that a sample is shown before its event has ever happened.
    std::map<std::string, double> expected = {
        {R"(crateline_requests_total{route="getCode",outcome="success"})", 1},
        {R"(crateline_requests_total{route="register",outcome="success"})", 1},
        {R"(crateline_requests_total{route="health",outcome="success"})", 3},
        {R"(crateline_requests_total{route="login",outcome="refused"})", 2},
        {R"(crateline_requests_total{route="login",outcome="success"})", 0},
        {R"(crateline_requests_total{route="consumeGold",outcome="success"})", 2},
        {R"(crateline_requests_total{route="consumeGold",outcome="refused"})", 1},
        {R"(crateline_requests_total{route="consumeGold",outcome="error"})", 0},
        {R"(crateline_requests_total{route="metrics",outcome="success"})", 0},  // counted once answered
        {R"(crateline_gold_operations_total{operation="consume",outcome="success"})", 2},
        {R"(crateline_gold_operations_total{operation="consume",outcome="refused"})", 1},
        {R"(crateline_gold_operations_total{operation="add",outcome="success"})", 0},
        {R"(crateline_request_duration_seconds_count{route="consumeGold"})", 3},
        {R"(crateline_request_duration_seconds_bucket{route="consumeGold",le="+Inf"})", 3},
        {R"(crateline_limits_hit_total{limit="login-failures-per-account"})", 1},
        {R"(crateline_limits_hit_total{limit="logins-per-address"})", 0},
        {R"(crateline_http_refusals_total{status="400"})", 1},
        {R"(crateline_committed_writes_total)", 2},  // the refused spend committed nothing
        {R"(crateline_commit_waiting)", 0},
        {R"(crateline_database_pool_waits_total)", 0},
    };
    for (const auto& [name, value] : expected) {
        // Looked up with count first, because m[name] would add a missing name with the value 0
        // and so satisfy the entries that expect 0.
        ASSERT_TRUE(m.count(name)) << name << " missing in\n" << first->body;
        EXPECT_EQ(m[name], value) << name;
    }
    // Buckets count up to the total; the sum is the time of those requests.
    double previous = 0;
    for (const char* le : {"0.0005", "0.001", "0.0025", "0.005", "0.01", "0.025", "0.05", "0.1", "0.25", "0.5", "1",
                           "2.5", "5", "10", "+Inf"}) {
        std::string name = std::string(R"(crateline_request_duration_seconds_bucket{route="health",le=")") + le + "\"}";
        ASSERT_TRUE(m.count(name)) << name;
        // Buckets are cumulative: a request that took 0.002 seconds counts in 0.0025 and in every
        // larger one, so the numbers may not fall.
        EXPECT_GE(m[name], previous) << name;
        previous = m[name];
    }
    // The last bucket read was +Inf, which holds all three health requests.
    EXPECT_EQ(previous, 3);
    EXPECT_GT(m[R"(crateline_request_duration_seconds_sum{route="consumeGold"})"], 0);
    EXPECT_GE(m["crateline_open_connections"], 1) << "this request's own";
    EXPECT_GE(m[R"(crateline_database_connections{state="open"})"], 1);
    EXPECT_LE(m[R"(crateline_database_connections{state="idle"})"], m[R"(crateline_database_connections{state="open"})"]);

    std::map<std::string, double> second = readMetrics(client->Get("/metrics")->body);
    // The first read of the page shows up now, while the second is still being answered and is not
    // in its own count.
    EXPECT_EQ(second[R"(crateline_requests_total{route="metrics",outcome="success"})"], 1);
    EXPECT_EQ(second[R"(crateline_requests_total{route="health",outcome="success"})"], 3);
}

INSTANTIATE_TEST_SUITE_P(Engines, ServerMetricsCounts, kBothEngines, engineName);

// The balancer's checks reuse one database check for health_cache; with 0 each one checks.
TEST(ServerHealthCache, ADroppedDatabaseShowsAfterTheCachedCheckOrAtOnceWithoutCache) {
    for (std::int64_t cacheMilliseconds : {60'000, 0}) {
        // Each round drops its database, so the next one needs a new one.
        TestStorage storage(server::DatabaseEngine::Postgres);
        server::ServerSettings settings = storage.settings();
        settings.healthCacheMilliseconds = cacheMilliseconds;
        ServerHarness server(settings);
        auto client = server.newClient();
        // Proves that the database was reachable and, in the first round, fills the cache.
        ASSERT_EQ(client->Get("/health")->status, 200);
        // The database name is what follows the last slash of its URL.
        PostgresCluster::instance().dropDatabase(settings.databaseUrl.substr(settings.databaseUrl.rfind('/') + 1));
        httplib::Result after = client->Get("/health");
        ASSERT_TRUE(after);
        if (cacheMilliseconds > 0) {
            // The second request comes well within the 60,000 milliseconds, so the earlier good
            // result is given although the database is gone.
            EXPECT_EQ(after->status, 200) << "within health_cache the last check holds";
            EXPECT_EQ(after->body, R"({"status":"ok"})");
        } else {
            // With 0 nothing is reused, so this request meets the dropped database itself.
            EXPECT_EQ(after->status, 503);
            EXPECT_EQ(after->body, R"({"status":"database unreachable"})");
        }
    }
}

}  // namespace
}  // namespace server_test
