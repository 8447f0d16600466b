// What a load balancer and an operator see: the health check beside the game's API, and a
// server error logged as a structured line at any log level.

#include "tests/server/PostgresCluster.h"
#include "tests/server/ServerHarness.h"

#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

namespace server_test {
namespace {

// Looks at the server from outside the game: a plain GET on the health path, first while healthy,
// then while draining, and finally with its database removed. The last test also captures the log
// while requests fail, and checks which of them leave an error line and what that line may
// contain.
class ServerHealth : public EngineTest {};

TEST_P(ServerHealth, AnswersOkOutsideTheApiAndDrainingAfterwards) {
    ServerHarness server(GetParam());
    auto client = server.newClient();
    httplib::Result healthy = client->Get("/health");  // no appId: the balancer is not the game
    ASSERT_TRUE(healthy);
    EXPECT_EQ(healthy->status, 200);
    EXPECT_EQ(healthy->body, R"({"status":"ok"})");
    EXPECT_EQ(healthy->get_header_value("Cache-Control"), "no-store");
    httplib::Result underApi = client->Get("/api/client/v1/user/health", ServerHarness::appIdHeader());
    ASSERT_TRUE(underApi);
    EXPECT_EQ(underApi->status, 404);

    // Draining changes the health answer to 503, so a balancer can move traffic away while
    // requests that still arrive are served.
    server.gameServer().startDraining();
    httplib::Result draining = client->Get("/health");
    ASSERT_TRUE(draining);
    EXPECT_EQ(draining->status, 503);
    EXPECT_EQ(draining->body, R"({"status":"draining"})");
    EXPECT_TRUE(isSuccess(server.get("getCode", "?account=still@example.com"))) << "draining still serves";
}

INSTANTIATE_TEST_SUITE_P(Engines, ServerHealth, kBothEngines, engineName);

TEST(ServerHealthPostgres, ALostDatabaseMakesTheCheckFailAndEachFailedRequestLogsAnErrorLine) {
    TestStorage storage(server::DatabaseEngine::Postgres);
    server::ServerSettings settings = storage.settings();
    ServerHarness server(settings);
    Registered who = server.registerAccount("lost@example.com");
    TempFolder folder;
    // Capture starts after the registration, so that the request made while the database still
    // worked can't add to the counts.
    test_support::LogCapture log(folder.path() / "server.log");
    platform::DebugLog::setLevel(platform::LogLevel::Error);

    // The database name is what follows the last slash of the URL: ".../abc" gives "abc".
    PostgresCluster::instance().dropDatabase(settings.databaseUrl.substr(settings.databaseUrl.rfind('/') + 1));
    auto client = server.newClient();
    httplib::Result unhealthy = client->Get("/health");
    ASSERT_TRUE(unhealthy);
    EXPECT_EQ(unhealthy->status, 503);
    EXPECT_EQ(unhealthy->body, R"({"status":"database unreachable"})");
    // A server error still travels with HTTP status 200, as the harness expects; the failure is in
    // the JSON body and in the logged outcome.
    EXPECT_TRUE(isRefusal(server.postJson("login", loginBody("lost@example.com", who.password)), "server error"));
    // Equal counts of 1 here and below mean that the login left the one request line, at error
    // level, and that the failed health check left none.
    EXPECT_EQ(log.count("request time="), 1) << log.text();
    EXPECT_EQ(log.count("[error] request time="), 1) << log.text();
    EXPECT_EQ(log.count("method=POST path=/api/client/v1/user/login client=127.0.0.1 status=200 outcome=error"), 1)
        << log.text();
    // The request body held the password, and it must not reach the log.
    EXPECT_EQ(log.text().find(who.password), std::string::npos) << log.text();
}

}  // namespace
}  // namespace server_test
