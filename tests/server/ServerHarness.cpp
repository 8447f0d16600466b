#include <gtest/gtest.h>

#include "tests/server/ServerHarness.h"

#include "tests/server/PostgresCluster.h"

#include "server/database/AccountStore.h"
#include "server/util/TextChecks.h"

#include <sodium.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <system_error>

namespace server_test {

server::ServerSettings ServerHarness::testSettings(const std::filesystem::path& dataDir) {
    server::ServerSettings settings;
    settings.port = 0;
    settings.dataDir = dataDir;
    settings.passwordCost = server::PasswordCost::Minimum;
    settings.threads = 16;
    // Every test client connects from 127.0.0.1; the cap itself is tested apart.
    settings.maxConnectionsPerAddress = 1000;
    // The requests' tests credit with addGold, as older games do; the game's own tests switch
    // it off again (a new server's default).
    settings.allowAddGold = true;
    return settings;
}

std::string engineName(const ::testing::TestParamInfo<server::DatabaseEngine>& info) {
    return info.param == server::DatabaseEngine::Sqlite ? "SQLite" : "PostgreSQL";
}

TestStorage::TestStorage(server::DatabaseEngine engine) {
    if (engine == server::DatabaseEngine::Postgres) postgresDatabase_ = PostgresCluster::instance().createDatabase();
}

TestStorage::~TestStorage() {
    if (postgresDatabase_.empty()) return;
    try {
        PostgresCluster::instance().dropDatabase(postgresDatabase_);
    } catch (const std::exception& error) {
        ADD_FAILURE() << error.what();
    }
}

server::ServerSettings TestStorage::settings() const {
    server::ServerSettings settings = ServerHarness::testSettings(folder_.path() / "data");
    if (!postgresDatabase_.empty()) {
        settings.databaseUrl = PostgresCluster::instance().url(postgresDatabase_);
        settings.databasePasswordFile = PostgresCluster::instance().passwordFile();
    }
    return settings;
}

ServerHarness::ServerHarness(server::DatabaseEngine engine) : ownStorage_(std::make_unique<TestStorage>(engine)) {
    settings_ = ownStorage_->settings();
    platform::DebugLog::setLevel(platform::LogLevel::Warning);
    start();
}

ServerHarness::ServerHarness(server::ServerSettings settings) : settings_(std::move(settings)) {
    platform::DebugLog::setLevel(platform::LogLevel::Warning);
    start();
}

ServerHarness::~ServerHarness() { stop(); }

void ServerHarness::start() {
    server_ = std::make_unique<server::GameServer>(settings_, clock_);
    port_ = server_->bind();
    thread_ = std::thread([this] { server_->run(); });
    client_ = newClient();
}

void ServerHarness::stop() {
    if (!server_) return;
    client_.reset();
    server_->stop();
    thread_.join();
    server_.reset();
}

std::unique_ptr<httplib::Client> ServerHarness::newClient() const {
    auto client = std::make_unique<httplib::Client>("127.0.0.1", port_);
    client->set_tcp_nodelay(true);
    client->set_connection_timeout(std::chrono::seconds(5));
    client->set_read_timeout(std::chrono::seconds(30));
    return client;
}

Json ServerHarness::parse(const httplib::Result& result) {
    if (!result) {
        ADD_FAILURE() << "no reply: " << httplib::to_string(result.error());
        return Json();
    }
    EXPECT_EQ(result->status, 200) << result->body;
    std::optional<Json> reply = platform::parseJson(result->body);
    if (!reply) {
        ADD_FAILURE() << "reply is not JSON: " << result->body;
        return Json();
    }
    return *reply;
}

Json ServerHarness::get(const std::string& name, const std::string& query, const httplib::Headers& headers) {
    return parse(client_->Get((std::string(kApi) + name + query).c_str(), headers));
}

Json ServerHarness::postJson(const std::string& name, const std::string& body, const httplib::Headers& headers) {
    return parse(client_->Post((std::string(kApi) + name).c_str(), headers, body, "application/json"));
}

Json ServerHarness::postForm(const std::string& name, const std::string& body, const httplib::Headers& headers) {
    return parse(client_->Post((std::string(kApi) + name).c_str(), headers, body, "application/x-www-form-urlencoded"));
}

httplib::Result ServerHarness::raw(const std::string& method, const std::string& name, const std::string& body,
                                   const httplib::Headers& headers, const std::string& contentType) {
    std::string path = name.rfind('/', 0) == 0 ? name : std::string(kApi) + name;
    if (method == "GET") return client_->Get(path.c_str(), headers);
    return client_->Post(path.c_str(), headers, body, contentType.c_str());
}

std::vector<std::string> ServerHarness::inParallel(
    int count, int clients, const std::function<httplib::Result(httplib::Client&, int)>& send) const {
    std::vector<std::string> replies(static_cast<std::size_t>(count));
    std::atomic<int> next{0};
    std::vector<std::thread> threads;
    for (int c = 0; c < clients; ++c)
        threads.emplace_back([&] {
            auto client = newClient();
            for (int i = next++; i < count; i = next++) {
                httplib::Result result = send(*client, i);
                replies[static_cast<std::size_t>(i)] =
                    result ? result->body : "no reply: " + httplib::to_string(result.error());
            }
        });
    for (std::thread& thread : threads) thread.join();
    return replies;
}

std::string ServerHarness::latestCode(const std::string& account, server::CodePurpose purpose) const {
    return server::Outbox::latestCode(settings_.dataDir / "outbox", account, purpose).value_or("");
}

std::size_t ServerHarness::outboxCount() const {
    std::error_code error;
    std::size_t count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(settings_.dataDir / "outbox", error))
        if (entry.path().extension() == ".txt") ++count;
    return count;
}

Registered ServerHarness::registerAccount(const std::string& account, const std::string& password) {
    Registered who{account, password, {}, {}};
    Json code = get("getCode", "?account=" + account);
    EXPECT_TRUE(isSuccess(code));
    Json reply = postJson("register", registerBody(account, latestCode(account, server::CodePurpose::Register), password));
    EXPECT_TRUE(isSuccess(reply));
    if (reply.contains("result") && reply["result"].is_object()) {
        who.token = reply["result"].value("token", "");
        who.userId = reply["result"].value("userId", "");
    }
    return who;
}

Json ServerHarness::login(const std::string& account, const std::string& password) {
    return postJson("login", loginBody(account, password));
}

std::int64_t ServerHarness::balance(const Registered& who) {
    Json reply = get("account", "?userId=" + who.userId, withToken(who.token));
    EXPECT_TRUE(isSuccess(reply));
    return reply.contains("result") && reply["result"].is_object() ? reply["result"].value("gold", -1) : -1;
}

void ServerHarness::setGold(const Registered& who, std::int64_t gold) {
    server::Database database = openDatabase();
    database.prepare("UPDATE users SET gold = ?1 WHERE id = ?2").bind(1, gold).bind(2, *server::parseUserId(who.userId)).run();
}

server::Database ServerHarness::openDatabase() const {
    return server::Database(server::databaseTarget(settings_));
}

std::string minimumCostHash(const std::string& password) {
    char text[crypto_pwhash_STRBYTES];
    EXPECT_EQ(crypto_pwhash_str(text, password.data(), password.size(), crypto_pwhash_OPSLIMIT_MIN,
                                crypto_pwhash_MEMLIMIT_MIN),
              0);
    return text;
}

std::string accountQuery(const std::string& account) {
    std::string query = "?account=";
    for (unsigned char c : account) {
        if (std::isalnum(c) || c == '.' || c == '-' || c == '_') {
            query += static_cast<char>(c);
        } else {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", c);
            query += escaped;
        }
    }
    return query;
}

std::string jsonText(const std::string& key, const std::string& value) {
    return "\"" + key + "\":" + Json(value).dump();
}

std::string loginBody(const std::string& account, const std::string& password) {
    return "{" + jsonText("account", account) + "," + jsonText("pwd", password) + "}";
}

std::string registerBody(const std::string& account, const std::string& code, const std::string& password) {
    return "{" + jsonText("account", account) + "," + jsonText("code", code) + "," + jsonText("pwd", password) + "}";
}

std::string goldBody(long long gold, const std::string& userId) {
    return "{\"gold\":" + std::to_string(gold) + "," + jsonText("userId", userId) + "}";
}

std::string goldBody(long long gold, const std::string& userId, const std::string& operationId) {
    return "{\"gold\":" + std::to_string(gold) + "," + jsonText("userId", userId) + "," +
           jsonText("operationId", operationId) + "}";
}

std::string refundBody(const std::string& userId, const std::string& operationId, const std::string& refundOf) {
    return "{" + jsonText("userId", userId) + "," + jsonText("operationId", operationId) + "," +
           jsonText("refundOf", refundOf) + "}";
}

std::string syncBody(const Registered& who, int unlocked, const std::vector<int>& bests, const std::string& skins,
                     int skin) {
    Json body;
    body["userId"] = who.userId;
    body["levelCurMax"] = unlocked;
    std::vector<int> all(100, 0);
    std::copy(bests.begin(), bests.end(), all.begin());
    body["levelStep"] = all;
    body["skins"] = Json::parse(skins);
    body["skin"] = skin;
    return body.dump();
}

::testing::AssertionResult isSuccess(const Json& reply) {
    if (reply.is_object() && reply.value("status", "") == "success") return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "expected success, got " << reply.dump();
}

::testing::AssertionResult isRefusal(const Json& reply, const std::string& messagePart) {
    if (!reply.is_object() || reply.value("status", "") == "success" || !reply.contains("message") ||
        !reply["message"].is_string())
        return ::testing::AssertionFailure() << "expected a refusal, got " << reply.dump();
    std::string message = reply["message"].get<std::string>();
    if (message.find(messagePart) == std::string::npos)
        return ::testing::AssertionFailure() << "expected a message with \"" << messagePart << "\", got " << reply.dump();
    return ::testing::AssertionSuccess();
}

}  // namespace server_test
