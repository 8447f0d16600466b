#pragma once
// An in-process game server on 127.0.0.1 (any free port) with its data folder in a fresh
// temporary folder, a hand-moved clock and the minimum password cost, plus an HTTP client
// that speaks to it the way the game does.

#include "server/codes/CodeStore.h"
#include "server/config/ServerSettings.h"
#include "server/database/Database.h"
#include "server/http/GameServer.h"
#include "server/util/Clock.h"

#include "platform/json/Json.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <httplib.h>

#include <filesystem>
#include <functional>
#include <ostream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace server {

// Test names show the engine by name.
inline void PrintTo(DatabaseEngine engine, std::ostream* out) {
    *out << (engine == DatabaseEngine::Sqlite ? "SQLite" : "PostgreSQL");
}

}  // namespace server

namespace server_test {

using Json = platform::OrderedJson;

inline constexpr std::int64_t kStartTime = 1'700'000'000;
inline constexpr const char* kAppId = "100001";
inline constexpr const char* kApi = "/api/client/v1/user/";

// A fresh folder under the system's temporary folder, removed at the end.
class TempFolder : public test_support::TempDir {
public:
    TempFolder() : TempDir("crateline-server-test") {}
};

std::string engineName(const ::testing::TestParamInfo<server::DatabaseEngine>& info);
inline const auto kBothEngines = ::testing::Values(server::DatabaseEngine::Sqlite, server::DatabaseEngine::Postgres);

// Tests of the requests run once on each database engine.
class EngineTest : public ::testing::TestWithParam<server::DatabaseEngine> {};

// Where a test server keeps its data: a fresh temporary folder and, on PostgreSQL, a fresh
// database in the test cluster; both are removed at the end.
class TestStorage {
public:
    explicit TestStorage(server::DatabaseEngine engine = server::DatabaseEngine::Sqlite);
    ~TestStorage();
    TestStorage(const TestStorage&) = delete;
    TestStorage& operator=(const TestStorage&) = delete;

    // Test settings (see ServerHarness::testSettings) on this storage.
    server::ServerSettings settings() const;
    const std::filesystem::path& folder() const { return folder_.path(); }

private:
    TempFolder folder_;
    std::string postgresDatabase_;
};

struct Registered {
    std::string account;
    std::string password;
    std::string token;
    std::string userId;
};

class ServerHarness {
public:
    // Test settings: port 0, data folder in `folder`, minimum password cost.
    static server::ServerSettings testSettings(const std::filesystem::path& dataDir);

    explicit ServerHarness(server::ServerSettings settings);
    // On fresh storage of the engine.
    explicit ServerHarness(server::DatabaseEngine engine = server::DatabaseEngine::Sqlite);
    ~ServerHarness();

    void start();
    void stop();

    server::ManualClock& clock() { return clock_; }
    server::GameServer& gameServer() { return *server_; }
    const std::filesystem::path& dataDir() const { return settings_.dataDir; }
    int port() const { return port_; }
    std::unique_ptr<httplib::Client> newClient() const;

    // Requests as the game sends them; each expects status 200 and returns the JSON reply.
    Json get(const std::string& name, const std::string& query, const httplib::Headers& headers = appIdHeader());
    Json postJson(const std::string& name, const std::string& body, const httplib::Headers& headers = appIdHeader());
    Json postForm(const std::string& name, const std::string& body, const httplib::Headers& headers = appIdHeader());
    httplib::Result raw(const std::string& method, const std::string& name, const std::string& body,
                        const httplib::Headers& headers, const std::string& contentType = "application/json");

    static httplib::Headers appIdHeader() { return {{"appId", kAppId}}; }
    static httplib::Headers withToken(const std::string& token) {
        return {{"appId", kAppId}, {"Authorization", "Bearer " + token}};
    }

    // Sends requests 0 .. count-1 with `send` from `clients` connections at once; gives the
    // reply bodies in the order of the requests ("no reply: ..." where none came).
    std::vector<std::string> inParallel(int count, int clients,
                                        const std::function<httplib::Result(httplib::Client&, int)>& send) const;

    std::string latestCode(const std::string& account, server::CodePurpose purpose) const;
    std::size_t outboxCount() const;
    // getCode, then register with the code from the outbox.
    Registered registerAccount(const std::string& account, const std::string& password = "secret");
    Json login(const std::string& account, const std::string& password);
    std::int64_t balance(const Registered& who);
    // Sets a balance directly in the database.
    void setGold(const Registered& who, std::int64_t gold);
    server::Database openDatabase() const;

private:
    Json parse(const httplib::Result& result);

    std::unique_ptr<TestStorage> ownStorage_;
    server::ServerSettings settings_;
    server::ManualClock clock_{kStartTime};
    std::unique_ptr<server::GameServer> server_;
    std::thread thread_;
    int port_ = 0;
    std::unique_ptr<httplib::Client> client_;
};

// An Argon2id hash of `password` at the lowest cost, as a test writes it into a database.
std::string minimumCostHash(const std::string& password);
// "?account=ADDRESS" with the address %XX-encoded.
std::string accountQuery(const std::string& account);

std::string jsonText(const std::string& key, const std::string& value);
std::string loginBody(const std::string& account, const std::string& password);
std::string registerBody(const std::string& account, const std::string& code, const std::string& password);
std::string goldBody(long long gold, const std::string& userId);
// With an operation id.
std::string goldBody(long long gold, const std::string& userId, const std::string& operationId);

// A refund of the spend `refundOf`.
std::string refundBody(const std::string& userId, const std::string& operationId, const std::string& refundOf);
// A device's progress for syncProgress: bests of the first levels (the others 0), the skins
// owned as a JSON list, the one worn.
std::string syncBody(const Registered& who, int unlocked, const std::vector<int>& bests, const std::string& skins,
                     int skin);

// Checks on replies, with the reply text in the failure message.
::testing::AssertionResult isSuccess(const Json& reply);
::testing::AssertionResult isRefusal(const Json& reply, const std::string& messagePart);

}  // namespace server_test
