// Where a request ends must be beyond doubt: a body that a proxy in front reads as part of
// the request must never run here as a request of its own. The real server on 127.0.0.1 gets
// each framing a proxy might read differently, with a second request hidden in the body.

#include "tests/server/RawConnection.h"
#include "tests/server/ServerHarness.h"

#include <gtest/gtest.h>

namespace server_test {
namespace {

using namespace std::chrono_literals;

const std::string kLogin = std::string(kApi) + "login";
const std::string kHidden = rawGet(std::string(kApi) + "account?userId=1");

std::string chunked(const std::string& data) {
    char size[32];
    std::snprintf(size, sizeof size, "%zx", data.size());
    return std::string(size) + "\r\n" + data + "\r\n0\r\n\r\n";
}

// A login whose head is `head` (the lines after the request line) and whose body is `body`.
std::string loginWith(const std::string& head, const std::string& body, const char* version = "HTTP/1.1") {
    return "POST " + kLogin + " " + version + "\r\n" + head + "appId: " + kAppId +
           "\r\nContent-Type: application/json\r\n\r\n" + body;
}

::testing::AssertionResult refusedWith(const std::optional<RawReply>& reply, int status, const std::string& part) {
    if (!reply) return ::testing::AssertionFailure() << "no reply";
    if (reply->status != status)
        return ::testing::AssertionFailure() << "status " << reply->status << ", expected " << status << ": "
                                             << reply->body;
    std::optional<Json> json = platform::parseJson(reply->body);
    if (!json) return ::testing::AssertionFailure() << "not JSON: " << reply->body;
    return isRefusal(*json, part);
}

TEST(ServerFraming, AnUnclearLengthIsRefusedAndNothingHiddenInTheBodyRuns) {
    ServerHarness server;
    const std::string host = "Host: 127.0.0.1\r\n";
    struct Case {
        const char* what;
        std::string bytes;
        int status;
        const char* message;
    };
    const Case cases[] = {
        {"chunked, then identity", loginWith(host + "Transfer-Encoding: chunked, identity\r\n", kHidden), 400,
         "its length is not given"},
        {"a coding that only looks like chunked", loginWith(host + "Transfer-Encoding: xchunked\r\n", kHidden), 400,
         "its length is not given"},
        {"gzip alone", loginWith(host + "Transfer-Encoding: gzip\r\n", kHidden), 400, "its length is not given"},
        {"identity alone", loginWith(host + "Transfer-Encoding: identity\r\n", kHidden), 400, "its length is not given"},
        {"an empty coding list", loginWith(host + "Transfer-Encoding: ,\r\n", kHidden), 400, "its length is not given"},
        {"chunked twice in one line", loginWith(host + "Transfer-Encoding: chunked, chunked\r\n", kHidden), 400,
         "its length is not given"},
        {"chunked, then identity on a second line",
         loginWith(host + "Transfer-Encoding: chunked\r\nTransfer-Encoding: identity\r\n", kHidden), 400,
         "its length is not given"},
        {"a coding under chunked the server cannot read",
         loginWith(host + "Transfer-Encoding: gzip, chunked\r\n", chunked(kHidden)), 501,
         "Transfer-Encoding \"gzip\" is not supported"},
        {"a coding and a length", loginWith(host + "Transfer-Encoding: gzip\r\nContent-Length: 0\r\n", kHidden), 400,
         "its length is not given"},
        {"a length and chunked",
         loginWith(host + "Content-Length: 0\r\nTransfer-Encoding: chunked\r\n", chunked(kHidden)), 400,
         "its length is not given"},
        {"two lengths that differ",
         loginWith(host + "Content-Length: 0\r\nContent-Length: " + std::to_string(kHidden.size()) + "\r\n", kHidden),
         400, "its length is not given"},
        {"chunked in HTTP/1.0", loginWith(host + "Transfer-Encoding: chunked\r\n", chunked(kHidden), "HTTP/1.0"), 400,
         "its length is not given"},
        {"a folded header line", loginWith(host + "X-Note: a\r\n b\r\n", kHidden), 400, "must not be folded"},
        {"a folded line under an empty one", loginWith(host + "X-Note:\r\n\tb\r\n", kHidden), 400,
         "must not be folded"},
        {"HTTP/1.1 without Host", loginWith("", kHidden), 400, "no Host header"},
        {"two Host lines", loginWith(host + host, kHidden), 400, "more than one Host header"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RawConnection connection(server.port());
        ASSERT_TRUE(connection.connected());
        connection.send(c.bytes);
        EXPECT_TRUE(refusedWith(connection.readReply(10s), c.status, c.message));
        // The hidden request would answer "please log in first" here.
        std::optional<RawReply> hidden = connection.readReply(1s);
        EXPECT_FALSE(hidden) << "a second reply: " << hidden->body;
        EXPECT_TRUE(connection.closedByServer(10s));
    }
}

TEST(ServerFraming, ClearFramingsStillWork) {
    ServerHarness server;
    const std::string body = loginBody("nobody@example.com", "secret");
    struct Case {
        const char* what;
        std::string bytes;
    };
    const Case cases[] = {
        {"a length", loginWith("Host: a\r\nContent-Length: " + std::to_string(body.size()) + "\r\n", body)},
        {"the same length twice",
         loginWith("Host: a\r\nContent-Length: " + std::to_string(body.size()) + ", " + std::to_string(body.size()) +
                       "\r\n",
                   body)},
        {"chunked in any case", loginWith("Host: a\r\nTransfer-Encoding: Chunked\r\n", chunked(body))},
        {"HTTP/1.0 without Host",
         loginWith("Content-Length: " + std::to_string(body.size()) + "\r\n", body, "HTTP/1.0")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RawConnection connection(server.port());
        connection.send(c.bytes);
        EXPECT_TRUE(refusedWith(connection.readReply(10s), 200, "wrong account or password"));
    }
}

TEST(ServerFraming, AHeadRequestGetsTheHeadOfTheGetReply) {
    ServerHarness server;
    for (const std::string& target : {std::string(kApi) + "account?userId=1", std::string("/health")}) {
        SCOPED_TRACE(target);
        RawConnection connection(server.port());
        connection.send("GET " + target + " HTTP/1.1\r\nHost: a\r\nappId: 100001\r\n\r\n");
        std::optional<RawReply> get = connection.readReply(10s);
        ASSERT_TRUE(get);
        connection.send("HEAD " + target + " HTTP/1.1\r\nHost: a\r\nappId: 100001\r\n\r\n" + rawGet(target));
        std::optional<RawReply> head = connection.readReply(10s, true);
        ASSERT_TRUE(head);
        EXPECT_EQ(head->status, get->status);
        EXPECT_EQ(head->contentLength, get->body.size());
        // Had the head carried a body, it would be read here as the next reply.
        std::optional<RawReply> next = connection.readReply(10s);
        ASSERT_TRUE(next);
        EXPECT_EQ(next->body, get->body);
    }
}

TEST(ServerFraming, AJsonBodyThatNamesAMemberTwiceIsRefused) {
    ServerHarness server;
    Registered owner = server.registerAccount("owner@example.com", "right-password");
    struct Case {
        const char* what;
        std::string body;
    };
    const Case cases[] = {
        {"the account twice",
         R"({"account":"nobody@example.com","account":"owner@example.com","pwd":"right-password"})"},
        {"the password twice, once escaped",
         R"({"account":"owner@example.com","pwd":"wrong","p\u0077d":"right-password"})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(isRefusal(server.postJson("login", c.body), "names a member more than once"));
    }
    // The same name in two different objects is no repetition.
    EXPECT_TRUE(isSuccess(server.postJson(
        "login", R"({"account":"owner@example.com","pwd":"right-password","a":{"n":1},"b":{"n":2}})")));
}

}  // namespace
}  // namespace server_test
