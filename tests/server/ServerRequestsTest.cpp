// What every request shares: the application id, malformed and oversized bodies, unknown
// paths, the reply's form.

#include "tests/server/ServerHarness.h"

#include <gtest/gtest.h>

namespace server_test {
namespace {

// Each test starts its own ServerHarness for the engine given as parameter, sends requests through
// it and judges the JSON reply with isRefusal or isSuccess. A refused request must also leave no
// trace, so most tests give an account a known amount of gold first and read the balance again at
// the end. Where a request should fail for one reason, the rest of it is kept valid, such as a
// real token, so that no other check can produce the refusal. Known endpoints report errors with
// HTTP status 200 and a message in the body, while unknown paths give 404.
class ServerRequests : public EngineTest {};

struct Endpoint {
    const char* name;
    const char* method;
    std::string body;  // for GET: the query
};

TEST_P(ServerRequests, EveryRequestNeedsTheApplicationId) {
    ServerHarness server(GetParam());
    Registered who = server.registerAccount("app@example.com");
    server.setGold(who, 100);
    // Counted after the account is registered, so that anything registration itself put in the
    // outbox does not count against the requests below.
    std::size_t outboxBefore = server.outboxCount();
    const Endpoint endpoints[] = {
        {"getCode", "GET", "?account=new@example.com"},
        {"register", "POST", registerBody("new@example.com", "123456", "secret")},
        {"login", "POST", loginBody("app@example.com", "secret")},
        {"account", "GET", "?userId=" + who.userId},
        {"consumeGold", "POST", goldBody(50, who.userId)},
        {"addGold", "POST", goldBody(50, who.userId)},
        {"retrievePassword", "POST", "email=app@example.com&userId=" + who.userId},
        {"resetPassword", "POST", "{\"code\":\"123456\",\"pwd\":\"newpass\",\"account\":\"app@example.com\"}"},
    };
    struct HeaderCase {
        const char* what;
        std::optional<std::string> appId;
        const char* message;
    };
    // The last two wrong ids are near misses of the default 100001: one has a digit added and the
    // other has its last digit cut off. A comparison of prefixes only would let one of them
    // through.
    const HeaderCase headerCases[] = {
        {"missing", std::nullopt, "no application id"},
        {"wrong", "100002", "wrong application id"},
        {"empty, which HTTP does not tell from missing", "", "no application id"},
        {"too long", "1000010", "wrong application id"},
        {"too short", "10000", "wrong application id"},
    };
    for (const Endpoint& endpoint : endpoints) {
        for (const HeaderCase& c : headerCases) {
            // The token is valid, so a refusal cannot come from a missing login.
            httplib::Headers headers = {{"Authorization", "Bearer " + who.token}};
            // With nullopt no header is sent at all, while the empty text is sent as a header
            // without a value. Both must give the same message.
            if (c.appId) headers.emplace("appId", *c.appId);
            bool form = std::string(endpoint.name) == "retrievePassword";
            // A GET carries its data in the query, so the text is joined to the path and the body
            // stays empty. A POST sends it as the body, with the form type for retrievePassword
            // alone.
            httplib::Result result =
                std::string(endpoint.method) == "GET"
                    ? server.raw("GET", std::string(endpoint.name) + endpoint.body, "", headers)
                    : server.raw("POST", endpoint.name, endpoint.body, headers,
                                 form ? "application/x-www-form-urlencoded" : "application/json");
            // Must stop the test here, because the result is dereferenced next and is empty when
            // the connection itself failed.
            ASSERT_TRUE(result) << endpoint.name;
            EXPECT_EQ(result->status, 200);
            std::optional<Json> reply = platform::parseJson(result->body);
            ASSERT_TRUE(reply) << result->body;
            EXPECT_TRUE(isRefusal(*reply, c.message)) << endpoint.name << " " << c.what;
        }
    }
    // None of the 40 requests, 8 endpoints with 5 headers each, may have put a message in the
    // outbox.
    EXPECT_EQ(server.outboxCount(), outboxBefore);
    EXPECT_EQ(server.balance(who), 100);
    // The header name is not case-sensitive in HTTP.
    EXPECT_TRUE(isSuccess(server.login("app@example.com", "secret")));
    EXPECT_TRUE(isSuccess(server.postJson("login", loginBody("app@example.com", "secret"), {{"APPID", kAppId}})));
}

TEST_P(ServerRequests, MalformedBodiesAreRefusedAndChangeNothing) {
    ServerHarness server(GetParam());
    Registered who = server.registerAccount("shape@example.com");
    server.setGold(who, 100);
    // Balanced brackets are correct JSON, yet the expected message is "not valid JSON": 300 levels
    // are deeper than the parser accepts.
    std::string deep = std::string(300, '[') + std::string(300, ']');
    struct Case {
        const char* name;
        std::string body;
        const char* message;
    };
    // The cases go from unreadable text to a wrong top-level type, then missing fields, wrong
    // field types and bad values. The bytes ff fe are not UTF-8, so the whole body is invalid
    // JSON. A gold of 50.0 is refused although its value is whole, because the number must be
    // written as an integer. 18446744073709551615 is an integer, the largest of 64 bits without
    // sign, and so gets the range message instead.
    const Case cases[] = {
        {"login", "", "not valid JSON"},
        {"login", "account=shape@example.com&pwd=secret", "not valid JSON"},
        {"login", "{\"account\":\"shape@example.com\",\"pwd\":\"secret\"", "not valid JSON"},
        {"login", "[\"shape@example.com\",\"secret\"]", "must be a JSON object"},
        {"login", "\"text\"", "must be a JSON object"},
        {"login", deep, "not valid JSON"},
        {"login", "{\"account\":\"shape@example.com\"}", "missing \"pwd\""},
        {"login", "{\"pwd\":\"secret\"}", "missing \"account\""},
        {"login", "{\"account\":7,\"pwd\":\"secret\"}", "\"account\" must be a text"},
        {"login", "{\"account\":\"shape@example.com\",\"pwd\":null}", "\"pwd\" must be a text"},
        {"login", "{\"account\":\"shape@example.com\",\"pwd\":\"\xff\xfe\"}", "not valid JSON"},
        {"register", "{\"account\":\"a@example.com\",\"code\":123456,\"pwd\":\"secret\"}", "\"code\" must be a text"},
        {"consumeGold", "{\"gold\":\"50\",\"userId\":\"" + who.userId + "\"}", "\"gold\" must be a whole number"},
        {"consumeGold", "{\"gold\":12.5,\"userId\":\"" + who.userId + "\"}", "\"gold\" must be a whole number"},
        {"consumeGold", "{\"gold\":50.0,\"userId\":\"" + who.userId + "\"}", "\"gold\" must be a whole number"},
        {"consumeGold", "{\"gold\":true,\"userId\":\"" + who.userId + "\"}", "\"gold\" must be a whole number"},
        {"consumeGold", "{\"gold\":18446744073709551615,\"userId\":\"" + who.userId + "\"}", "\"gold\" is too large"},
        {"consumeGold", "{\"gold\":50,\"userId\":" + who.userId + "}", "\"userId\" must be a text"},
        {"consumeGold", "{\"gold\":50,\"userId\":\"-1\"}", "not a user id"},
        {"consumeGold", "{\"gold\":50,\"userId\":\"\"}", "not a user id"},
        {"consumeGold", "{\"gold\":50}", "missing \"userId\""},
        {"addGold", "{\"userId\":\"" + who.userId + "\"}", "missing \"gold\""},
        {"addGold", "{\"gold\":50,\"userId\":\"1e3\"}", "not a user id"},
        {"resetPassword", "{\"code\":\"123456\",\"pwd\":\"newpass\"}", "missing \"account\""},
    };
    for (const Case& c : cases) {
        // The body is cut to 80 characters in a failure report, since the nested case alone is 600
        // long.
        EXPECT_TRUE(isRefusal(server.postJson(c.name, c.body, ServerHarness::withToken(who.token)), c.message))
            << c.name << " " << c.body.substr(0, 80);
    }
    EXPECT_TRUE(isRefusal(server.get("account", "", ServerHarness::withToken(who.token)), "missing \"userId\""));
    EXPECT_TRUE(isRefusal(server.get("account", "?userId=abc", ServerHarness::withToken(who.token)), "not a user id"));
    // A single consumeGold of 50 that got through would leave 50 here.
    EXPECT_EQ(server.balance(who), 100);
    // The old password still works, so the resetPassword case without an account changed nothing.
    EXPECT_TRUE(isSuccess(server.login("shape@example.com", "secret")));
}

TEST_P(ServerRequests, OversizedBodiesGetAMessageAndTheServerGoesOn) {
    ServerHarness server(GetParam());
    Registered who = server.registerAccount("big@example.com");
    // The padding puts this body just above 20000 bytes, while the one below, just above 16000, is
    // accepted. The limit lies between the two, and an extra field such as "pad" is no reason to
    // refuse.
    std::string huge = "{\"gold\":50,\"userId\":\"" + who.userId + "\",\"pad\":\"" + std::string(20000, 'x') + "\"}";
    // Login and register would also lack fields here, and retrievePassword gets JSON where it
    // normally takes a form. All must still answer "too large", so the size has to be checked
    // before the content.
    for (const char* name : {"login", "addGold", "register", "retrievePassword"}) {
        EXPECT_TRUE(isRefusal(server.postJson(name, huge, ServerHarness::withToken(who.token)), "too large")) << name;
    }
    // A new account has no gold, so an addGold that was carried out would show as 50.
    EXPECT_EQ(server.balance(who), 0);
    std::string justFits = "{\"gold\":50,\"userId\":\"" + who.userId + "\",\"pad\":\"" + std::string(16000, 'x') + "\"}";
    EXPECT_TRUE(isSuccess(server.postJson("addGold", justFits, ServerHarness::withToken(who.token))));
}

TEST_P(ServerRequests, UnknownPathsAndMethodsAre404WithAMessage) {
    ServerHarness server(GetParam());
    // Login is known for POST only and getCode for GET only. The wrong method is answered like a
    // path that does not exist.
    for (const auto& [method, path] : std::vector<std::pair<std::string, std::string>>{
             {"GET", "/api/client/v1/user/nothing"},
             {"GET", "/api/client/v1/user/login"},
             {"POST", "/api/client/v1/user/getCode"},
             {"GET", "/"}}) {
        httplib::Result result = server.raw(method, path, "{}", ServerHarness::appIdHeader());
        ASSERT_TRUE(result);
        EXPECT_EQ(result->status, 404) << method << " " << path;
        std::optional<Json> reply = platform::parseJson(result->body);
        ASSERT_TRUE(reply) << result->body;
        EXPECT_TRUE(isRefusal(*reply, "unknown request"));
    }
}

TEST_P(ServerRequests, RepliesAreUncachedJsonWithStatusResultAndMessage) {
    ServerHarness server(GetParam());
    httplib::Result ok = server.raw("GET", "getCode?account=form@example.com", "", ServerHarness::appIdHeader());
    // An empty object is valid JSON, so the refusal is about the first missing field, the account.
    httplib::Result refused = server.raw("POST", "login", "{}", ServerHarness::appIdHeader());
    // Pointers are used because an httplib::Result can be moved but not copied into the list.
    for (const httplib::Result* result : {&ok, &refused}) {
        ASSERT_TRUE(*result);
        EXPECT_EQ((*result)->get_header_value("Content-Type"), "application/json");
        EXPECT_EQ((*result)->get_header_value("Cache-Control"), "no-store");
    }
    // Comparing the whole text fixes the order of the keys too, and shows that all three are
    // present in both outcomes: the message is empty on success and the result is null on error.
    EXPECT_EQ(ok->body, "{\"status\":\"success\",\"result\":\"code sent\",\"message\":\"\"}");
    EXPECT_EQ(refused->body, "{\"status\":\"error\",\"result\":null,\"message\":\"the request is missing \\\"account\\\"\"}");
}

// The TEST_P bodies run only through this instantiation, once for each engine in the list.
INSTANTIATE_TEST_SUITE_P(Engines, ServerRequests, kBothEngines, engineName);

}  // namespace
}  // namespace server_test
