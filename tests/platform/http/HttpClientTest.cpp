// The HTTP client against a real HTTP server on 127.0.0.1, started by each test.

#include "platform/http/HttpClient.h"
#include "platform/json/Json.h"

#include "tests/support/LocalHttpServer.h"
#include "tests/support/WaitUntil.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <mutex>
#include <optional>
#include <thread>

using platform::HttpClient;
using platform::HttpResponse;
using namespace std::chrono_literals;

namespace {

// Exercises the HTTP client end to end: each test that needs a reply starts its own local server,
// sends requests to it and polls the client until the completion has stored the response. The
// server records what arrived on its echo route, so tests can compare method, target, headers and
// body with what was sent. Other routes return chosen statuses, a late reply or an oversized one.
// Since completions run from poll(), a test has to keep polling after it starts a request. The
// failure tests expect status 0 with a reason in the error text, and the last test covers JSON
// reading and writing.
struct ReceivedRequest {
    std::string method;
    std::string target;
    httplib::Headers headers;
    std::string body;
};

// Local server with fixed routes. The handlers run on the server's threads while the test thread
// reads the records, so both sides take the mutex.
class TestServer {
public:
    TestServer() {
        httplib::Server& routes = http_.routes();
        // Shared by the GET and POST echo routes. The request is stored before the reply is set,
        // so once a test has its response the matching record is already there.
        auto record = [this](const httplib::Request& request, httplib::Response& response) {
            {
                std::lock_guard lock(mutex_);
                received_.push_back({request.method, request.target, request.headers, request.body});
            }
            response.set_content("reply to " + request.method, "text/plain");
        };
        routes.Get("/echo", record);
        routes.Post("/echo", record);
        // The number in the path becomes the status, so /status/404 answers 404 with "body of
        // 404".
        routes.Get(R"(/status/(\d+))", [](const httplib::Request& request, httplib::Response& response) {
            response.status = std::stoi(request.matches[1]);
            response.set_content("body of " + std::string(request.matches[1]), "text/plain");
        });
        routes.Post(R"(/status/(\d+))", [](const httplib::Request& request, httplib::Response& response) {
            response.status = std::stoi(request.matches[1]);
            response.set_content("{\"status\":\"success\"}", "application/json");
        });
        routes.Get("/slow", [this](const httplib::Request&, httplib::Response& response) {
            // Held far longer than the 300 ms limit of the time-out test, and longer than the
            // cancel test polls.
            http_.holdReply(5s);
            response.set_content("late", "text/plain");
        });
        routes.Get("/huge", [](const httplib::Request&, httplib::Response& response) {
            // 1000 bytes over the client's limit, so the reply fails on its size alone.
            response.set_content(std::string(HttpClient::kMaxBodyBytes + 1000, 'x'), "text/plain");
        });
        http_.start();
    }
    ~TestServer() { http_.stop(); }
    std::string url(const std::string& path) const { return http_.url(path); }
    // Returns a copy made under the lock, so the caller can look through it while the server goes
    // on recording.
    std::vector<ReceivedRequest> received() {
        std::lock_guard lock(mutex_);
        return received_;
    }

private:
    std::mutex mutex_;
    std::vector<ReceivedRequest> received_;
    // Declared last, so it is destroyed first: the mutex and the records its handlers use are
    // still alive then.
    test_support::LocalHttpServer http_;
};

// Polls like a frame loop until `response` is set; gives up after ten seconds.
void pollUntil(HttpClient& client, const std::optional<HttpResponse>& response) {
    // Polls with a pause of 1 ms between rounds, because a completion is only delivered from
    // poll().
    test_support::stepUntil([&] { return response.has_value(); }, [&] { client.poll(); }, 10s, 1ms);
    ASSERT_TRUE(response.has_value()) << "no completion within ten seconds";
}

// The completion keeps a reference to the slot, so the slot has to live until the completion has
// run or the client is gone. The response itself is copied and stays readable after the callback
// returns.
HttpClient::Completion into(std::optional<HttpResponse>& slot) {
    return [&slot](const HttpResponse& response) { slot = response; };
}

using test_support::refusedPort;

}  // namespace

TEST(HttpRequests, GetSendsItsHeadersAndNoBody) {
    TestServer server;
    HttpClient client;
    std::optional<HttpResponse> response;
    client.get(server.url("/echo?userId=17&account=玩家@例子.cn"), {{"appId", "100001"}}, into(response));
    pollUntil(client, response);

    EXPECT_EQ(response->status, 200);
    EXPECT_EQ(response->body, "reply to GET");
    EXPECT_EQ(response->error, "");
    auto received = server.received();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].method, "GET");
    EXPECT_EQ(received[0].target, "/echo?userId=17&account=玩家@例子.cn") << "the query goes out unchanged";
    EXPECT_EQ(received[0].headers.count("appId"), 1u);
    EXPECT_EQ(received[0].headers.find("appId")->second, "100001");
    // The client must not add a content type of its own to a request without a body.
    EXPECT_EQ(received[0].headers.count("Content-Type"), 0u);
    EXPECT_EQ(received[0].body, "");
}

TEST(HttpRequests, PostSendsRawBodyBytesAndExactlyItsHeaders) {
    TestServer server;
    HttpClient client;
    const std::string form = "email=玩家@例子.cn&userId=17";
    // The explicit length of 12 is needed because the literal starts with a zero byte, where a
    // plain conversion would stop. It counts three raw bytes, seven of JSON text and the line end;
    // with the padding the body is 5012 bytes.
    const std::string binary = std::string("\0\x01\xFF{\"a\":1}\r\n", 12) + std::string(5000, 'z');
    const std::vector<std::tuple<std::string, platform::HttpHeaders, std::string>> cases = {
        {"form", {{"Content-Type", "application/x-www-form-urlencoded"}, {"appId", "123456"}}, form},
        {"binary", {{"Content-Type", "application/octet-stream"}, {"appId", "123456"}}, binary},
        {"empty", {{"Content-Type", "application/json"}, {"appId", "123456"}}, ""},
        {"no content type", {{"appId", "123456"}}, "plain"},
    };
    for (const auto& [name, headers, body] : cases) {
        SCOPED_TRACE(name);
        std::optional<HttpResponse> response;
        client.post(server.url("/echo"), headers, body, into(response));
        pollUntil(client, response);
        EXPECT_EQ(response->status, 200);
        EXPECT_EQ(response->body, "reply to POST");
        // The last record belongs to this case, since each request is finished before the next one
        // starts.
        ReceivedRequest request = server.received().back();
        EXPECT_EQ(request.method, "POST");
        // Compared as a bool so that a failure prints only the size and not thousands of raw
        // bytes.
        EXPECT_TRUE(request.body == body) << "body of " << request.body.size() << " bytes differs";
        // An HTTP library may add "Expect: 100-continue" to larger bodies by itself; the padded
        // case would show that.
        EXPECT_EQ(request.headers.count("Expect"), 0u);
        EXPECT_EQ(request.headers.find("appId")->second, "123456");
        auto contentType = request.headers.find("Content-Type");
        // Two headers mean that the first is the content type, which must arrive as given. The
        // case with one header checks that no default such as a form type is filled in.
        if (headers.size() == 2) {
            ASSERT_NE(contentType, request.headers.end());
            EXPECT_EQ(contentType->second, headers[0].second);
        } else {
            EXPECT_EQ(contentType, request.headers.end());
        }
    }
}

TEST(HttpRequests, OrderedJsonBodyArrivesCompactAndInOrder) {
    TestServer server;
    HttpClient client;
    platform::OrderedJson body;
    body["gold"] = 50;
    body["userId"] = "17";
    // Inserted as code, pwd, account, which is not alphabetical, so a JSON type that sorts its
    // keys would fail here. The first body happens to be in sorted order and would not show it.
    platform::OrderedJson reset;
    reset["code"] = "4321";
    reset["pwd"] = "密码 \"quoted\"";
    reset["account"] = "a@b.cn";
    for (const auto& [json, text] : std::vector<std::pair<platform::OrderedJson, std::string>>{
             {body, R"({"gold":50,"userId":"17"})"},
             {reset, R"({"code":"4321","pwd":"密码 \"quoted\"","account":"a@b.cn"})"}}) {
        std::optional<HttpResponse> response;
        client.post(server.url("/echo"), {{"Content-Type", "application/json"}}, platform::toCompactText(json),
                    into(response));
        pollUntil(client, response);
        EXPECT_EQ(server.received().back().body, text);
    }
}

TEST(HttpRequests, StatusesAndBodiesArePassedThrough) {
    TestServer server;
    HttpClient client;
    // An error status is still a delivered response: 404 and 500 keep their body and leave the
    // error text empty, unlike a failed transfer with status 0.
    for (int status : {200, 201, 404, 500}) {
        SCOPED_TRACE(status);
        std::optional<HttpResponse> got;
        client.get(server.url("/status/" + std::to_string(status)), {}, into(got));
        pollUntil(client, got);
        EXPECT_EQ(got->status, status);
        EXPECT_EQ(got->body, "body of " + std::to_string(status));
        EXPECT_EQ(got->error, "");

        std::optional<HttpResponse> posted;
        client.post(server.url("/status/" + std::to_string(status)), {{"Content-Type", "application/json"}}, "{}",
                    into(posted));
        pollUntil(client, posted);
        EXPECT_EQ(posted->status, status);
        EXPECT_EQ(posted->body, "{\"status\":\"success\"}");
    }
}

TEST(HttpCompletion, NeverRunsInTheFrameThatStartedTheRequest) {
    HttpClient client;
    // A request refused at once is finished before the first poll: it must still wait for
    // the next frame.
    std::optional<HttpResponse> refused;
    // The line break in the header value gets the request refused without a connection, which
    // makes it the earliest possible failure.
    client.get("http://127.0.0.1:1/x", {{"appId", "1\nInjected: yes"}}, into(refused));
    EXPECT_FALSE(refused.has_value()) << "ran inside get()";
    client.poll();  // the end of the frame that started it
    EXPECT_FALSE(refused.has_value()) << "delivered in the frame that started the request";
    client.poll();
    ASSERT_TRUE(refused.has_value());
    EXPECT_EQ(refused->status, 0);
}

TEST(HttpCompletion, CompletionMayStartTheNextRequest) {
    TestServer server;
    HttpClient client;
    std::vector<std::int64_t> statuses;
    client.get(server.url("/echo"), {}, [&](const HttpResponse& response) {
        statuses.push_back(response.status);
        // Starts a request from inside poll(), while the client is delivering the first one. The
        // new request must be queued for a later poll and not run its completion here.
        client.get(server.url("/status/404"), {}, [&](const HttpResponse& next) { statuses.push_back(next.status); });
        EXPECT_EQ(statuses.size(), 1u) << "the next request completed inside the completion";
    });
    EXPECT_TRUE(statuses.empty()) << "ran inside get()";
    // At least 1 ms per round gives the two requests about ten seconds in all before the test
    // fails.
    for (int i = 0; i < 10000 && statuses.size() < 2; ++i) {
        client.poll();
        std::this_thread::sleep_for(1ms);
    }
    EXPECT_EQ(statuses, (std::vector<std::int64_t>{200, 404}));
    EXPECT_EQ(client.pending(), 0u);
}

TEST(HttpFailures, RefusedConnectionIsStatusZeroWithAReason) {
    HttpClient client;
    std::optional<HttpResponse> response;
    client.post("http://127.0.0.1:" + std::to_string(refusedPort()) + "/api/client/v1/user/login",
                {{"Content-Type", "application/json"}}, "{}", into(response));
    pollUntil(client, response);
    EXPECT_EQ(response->status, 0);
    EXPECT_EQ(response->body, "");
    EXPECT_NE(response->error.find("Couldn't connect"), std::string::npos) << response->error;
}

TEST(HttpFailures, TimeOutIsStatusZeroWithAReason) {
    TestServer server;
    // The limit is set for the whole client; the route holds its reply for 5 s, so the time-out
    // comes first.
    HttpClient client(300ms);
    EXPECT_EQ(client.timeout(), 300ms);
    std::optional<HttpResponse> response;
    client.get(server.url("/slow"), {}, into(response));
    pollUntil(client, response);
    EXPECT_EQ(response->status, 0);
    EXPECT_EQ(response->body, "");
    EXPECT_NE(response->error.find("Timeout"), std::string::npos) << response->error;
}

TEST(HttpFailures, BadRequestsFailInALaterPoll) {
    HttpClient client;
    // No scheme, a scheme that is not HTTP, and line breaks in a header and in the URL, which
    // would otherwise split the request into extra header lines.
    const std::vector<std::pair<std::string, platform::HttpHeaders>> cases = {
        {"not a url at all", {}},
        {"ftp://127.0.0.1/file", {}},
        {"http://127.0.0.1:1/x", {{"appId", "1\r\nInjected: yes"}}},
        {"http://127.0.0.1:1/x\r\nInjected: yes", {}},
    };
    for (const auto& [url, headers] : cases) {
        SCOPED_TRACE(url);
        std::optional<HttpResponse> response;
        client.get(url, headers, into(response));
        // Even a mistake that can be seen at once is not reported inside get(), so callers need to
        // handle only one way of failing.
        EXPECT_FALSE(response.has_value());
        pollUntil(client, response);
        EXPECT_EQ(response->status, 0);
        EXPECT_FALSE(response->error.empty());
    }
}

TEST(HttpFailures, OversizedReplyIsAFailure) {
    TestServer server;
    HttpClient client;
    std::optional<HttpResponse> response;
    client.get(server.url("/huge"), {}, into(response));
    pollUntil(client, response);
    // The server did answer, but an oversized reply counts as a failed transfer: no status and no
    // partial body reach the caller.
    EXPECT_EQ(response->status, 0);
    EXPECT_EQ(response->body, "");
    EXPECT_NE(response->error.find("larger than"), std::string::npos) << response->error;
}

TEST(HttpCompletion, CancelAndDestructionRunNoCompletion) {
    TestServer server;
    int completions = 0;
    {
        HttpClient client;
        HttpClient::RequestId cancelled = client.get(server.url("/echo"), {}, [&](const HttpResponse&) { ++completions; });
        // Still unanswered when the client is destroyed at the end of the block, which is the
        // second way a completion has to be dropped.
        client.get(server.url("/slow"), {}, [&](const HttpResponse&) { ++completions; });
        client.cancel(cancelled);
        // An id that belongs to no request is ignored and leaves the other request pending.
        client.cancel(9999);
        EXPECT_EQ(client.pending(), 1u);
        // About 100 ms of polling gives the cancelled request's reply time to arrive, so a
        // completion that was wrongly kept would show up.
        for (int i = 0; i < 50; ++i) {
            client.poll();
            std::this_thread::sleep_for(2ms);
        }
    }  // destroyed with the slow request in flight
    EXPECT_EQ(completions, 0);
}

TEST(HttpJson, ParsingNeverThrows) {
    EXPECT_TRUE(platform::parseJson(R"({"status":"success","result":{"gold":350}})").has_value());
    auto ordered = platform::parseJson(R"({"z":1,"a":2})");
    ASSERT_TRUE(ordered.has_value());
    EXPECT_EQ(ordered->begin().key(), "z") << "member order is kept";
    // Empty text, an unfinished object, a missing value, invalid UTF-8, very deep nesting and text
    // after the value. Each must come back as no value, without an exception or a stack overflow.
    for (const std::string& bad : {std::string(""), std::string("{"), std::string("{\"a\":}"),
                                   std::string("\"\xFF\xFE\""), std::string(100000, '['),
                                   std::string("{\"a\":1} trailing")}) {
        EXPECT_FALSE(platform::parseJson(bad).has_value()) << bad.substr(0, 20);
    }
    platform::OrderedJson withBadText;
    withBadText["name"] = std::string("bad \xFF byte");
    // The byte that is not valid UTF-8 is written as U+FFFD, the bytes EF BF BD, so one bad name
    // does not stop the whole text from being written.
    EXPECT_EQ(platform::toCompactText(withBadText), "{\"name\":\"bad \xEF\xBF\xBD byte\"}");
}
