// The HTTP layer against strangers: requests it cannot read, header floods, slow and idle
// connections, many connections from one address, and bursts of connections.

#include "tests/server/RawConnection.h"
#include "tests/server/ServerHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <thread>
#include <vector>

namespace server_test {
namespace {

using namespace std::chrono_literals;
using SteadyClock = std::chrono::steady_clock;

const std::string kAccountTarget = std::string(kApi) + "account?userId=1";

::testing::AssertionResult isJsonRefusal(const std::optional<RawReply>& reply, int status,
                                         const std::string& messagePart) {
    if (!reply) return ::testing::AssertionFailure() << "no reply";
    if (reply->status != status)
        return ::testing::AssertionFailure() << "status " << reply->status << ", expected " << status << ": "
                                             << reply->body.substr(0, 200);
    std::optional<Json> json = platform::parseJson(reply->body);
    if (!json) return ::testing::AssertionFailure() << "not JSON: " << reply->body.substr(0, 200);
    return isRefusal(*json, messagePart);
}

std::string headerLines(int count, std::size_t valueBytes) {
    std::string lines;
    for (int i = 0; i < count; ++i) lines += "X-Line-" + std::to_string(i) + ": " + std::string(valueBytes, 'v') + "\r\n";
    return lines;
}

TEST(ServerConnections, RequestsTheServerCannotReadGetTheJsonErrorShape) {
    ServerHarness server;
    struct Case {
        const char* what;
        std::string bytes;
        int status;
        const char* message;
    };
    const std::string api(kApi);
    const Case cases[] = {
        {"a URL over 8 KB", rawGet(api + "account?userId=" + std::string(9000, '1')), 414, "address is too long"},
        {"a URL beyond the whole header's bound", rawGet(api + "account?userId=" + std::string(40000, '1')), 414,
         "address is too long"},
        {"too many header lines",
         "GET " + kAccountTarget + " HTTP/1.1\r\nHost: a\r\n" + headerLines(150, 1) + "\r\n", 431,
         "too many header lines"},
        {"header lines too large together",
         "GET " + kAccountTarget + " HTTP/1.1\r\nHost: a\r\n" + headerLines(6, 4000) + "\r\n", 431,
         "headers are too large"},
        {"a compressed body",
         "POST " + api + "login HTTP/1.1\r\nHost: a\r\nappId: 100001\r\nContent-Type: application/json\r\n"
                         "Content-Encoding: gzip\r\nContent-Length: 4\r\n\r\nabcd",
         415, "Content-Encoding is not supported"},
        {"a broken request line", "HELLO\r\n\r\n", 400, "could not be read"},
        {"a broken length",
         "POST " + api + "login HTTP/1.1\r\nHost: a\r\nContent-Length: many\r\n\r\n", 400, "could not be read"},
        {"a broken chunk",
         "POST " + api + "login HTTP/1.1\r\nHost: a\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n", 400,
         "could not be read"},
    };
    for (const Case& c : cases) {
        RawConnection connection(server.port());
        ASSERT_TRUE(connection.connected());
        connection.send(c.bytes);
        EXPECT_TRUE(isJsonRefusal(connection.readReply(10s), c.status, c.message)) << c.what;
        EXPECT_TRUE(connection.closedByServer(10s)) << c.what;
    }
    // A body over the bound keeps the status the game reads.
    RawConnection large(server.port());
    large.send("POST " + api + "login HTTP/1.1\r\nHost: a\r\nContent-Length: 100000\r\n\r\n");
    EXPECT_TRUE(isJsonRefusal(large.readReply(10s), 200, "too large"));
    // The server goes on answering.
    RawConnection after(server.port());
    after.send(rawGet(kAccountTarget));
    EXPECT_TRUE(isJsonRefusal(after.readReply(10s), 200, "please log in first"));
}

TEST(ServerConnections, AHeadRequestGetsTheHeadAloneAndTheConnectionGoesOn) {
    ServerHarness server;
    RawConnection connection(server.port());
    connection.send("HEAD " + kAccountTarget + " HTTP/1.1\r\nHost: a\r\nappId: 100001\r\n\r\n" + rawGet(kAccountTarget));
    std::optional<RawReply> head = connection.readReply(10s, true);
    ASSERT_TRUE(head);
    EXPECT_EQ(head->status, 200) << "the status of the GET reply";
    EXPECT_GT(head->contentLength, 0u) << "the size of the body a GET would get";
    EXPECT_TRUE(isJsonRefusal(connection.readReply(10s), 200, "please log in first"))
        << "a body after the head would be read as the next reply";
}

TEST(ServerConnections, AHeaderFloodIsCutOffEarly) {
    ServerHarness server;
    RawConnection flood(server.port());
    ASSERT_TRUE(flood.connected());
    flood.send("GET " + kAccountTarget + " HTTP/1.1\r\nHost: a\r\n");
    // 32 MB of short header lines, as long as the server takes them. The socket buffers on
    // both sides take a few MB whatever the server does.
    std::string chunk;
    while (chunk.size() < 64 * 1024) chunk += "a: b\r\n";
    std::size_t sent = 0;
    while (sent < 32 * 1024 * 1024 && flood.send(chunk, 5s)) sent += chunk.size();
    EXPECT_LT(sent, 16u * 1024 * 1024) << "the server kept reading header lines";
    EXPECT_TRUE(flood.closedByServer(10s));
    RawConnection after(server.port());
    after.send(rawGet(kAccountTarget));
    EXPECT_TRUE(isJsonRefusal(after.readReply(10s), 200, "please log in first"));
}

TEST(ServerConnections, IdleAndTricklingConnectionsAreClosedAtTheRequestDeadline) {
    TempFolder folder;
    server::ServerSettings settings = ServerHarness::testSettings(folder.path() / "data");
    settings.requestTimeoutSeconds = 2;
    ServerHarness server(settings);
    RawConnection idle(server.port());
    RawConnection trickle(server.port());
    RawConnection answered(server.port());
    ASSERT_TRUE(idle.connected() && trickle.connected() && answered.connected());
    trickle.send("GET " + kAccountTarget + " HTTP/1.1\r\n");
    answered.send(rawGet(kAccountTarget));
    EXPECT_TRUE(isJsonRefusal(answered.readReply(10s), 200, "please log in first"));
    // One header line every 200 ms: each read is quick, the whole request never ends.
    SteadyClock::time_point start = SteadyClock::now();
    bool trickleClosed = false;
    while (!trickleClosed && SteadyClock::now() - start < 15s) {
        trickle.send("X-Slow: 1\r\n");
        trickleClosed = trickle.closedByServer(200ms);
    }
    EXPECT_TRUE(trickleClosed) << "a trickling request outlived its deadline";
    EXPECT_TRUE(idle.closedByServer(10s)) << "an idle connection outlived the deadline";
    // A connection kept alive after a reply is idle again and closed the same way.
    EXPECT_TRUE(answered.closedByServer(10s));
}

TEST(ServerConnections, AThousandSlowConnectionsLeaveOthersAnswered) {
    constexpr int kSlow = 1000;
    constexpr int kAddresses = 40;  // 25 connections from each of 127.0.0.10 .. 127.0.0.49
    if (raiseOpenFileLimit(2 * kSlow + 200) < 2 * kSlow + 200)
        GTEST_SKIP() << "the open-file limit is too low for " << kSlow << " connections";
    TempFolder folder;
    server::ServerSettings settings = ServerHarness::testSettings(folder.path() / "data");
    settings.requestTimeoutSeconds = 4;
    ServerHarness server(settings);
    std::vector<RawConnection> slow;
    slow.reserve(kSlow);
    for (int i = 0; i < kSlow; ++i) {
        slow.emplace_back(server.port(), "127.0.0." + std::to_string(10 + i % kAddresses));
        ASSERT_TRUE(slow.back().connected()) << i;
        slow.back().send("GET " + kAccountTarget + " HTTP/1.1\r\n");
    }
    std::atomic<bool> probing{true};
    std::thread trickler([&] {
        while (probing) {
            for (RawConnection& connection : slow) connection.send("X-Slow: 1\r\n", 0ms);
            std::this_thread::sleep_for(300ms);
        }
    });
    std::vector<double> latencies;
    int answered = 0;
    for (int i = 0; i < 50; ++i) {
        SteadyClock::time_point start = SteadyClock::now();
        auto client = server.newClient();
        client->set_read_timeout(5s);
        auto result = client->Get(("/api/client/v1/user/account?userId=1"), ServerHarness::appIdHeader());
        latencies.push_back(std::chrono::duration<double, std::milli>(SteadyClock::now() - start).count());
        if (result && result->status == 200) ++answered;
    }
    std::sort(latencies.begin(), latencies.end());
    std::printf("probe latency under %d slow connections: median %.1f ms, max %.1f ms\n", kSlow,
                latencies[latencies.size() / 2], latencies.back());
    EXPECT_EQ(answered, 50);
    // Then the deadline closes every slow connection.
    int closed = 0;
    for (RawConnection& connection : slow) closed += connection.closedByServer(15s) ? 1 : 0;
    probing = false;
    trickler.join();
    EXPECT_EQ(closed, kSlow);
}

TEST(ServerConnections, ConnectionsPerAddressAreCapped) {
    TempFolder folder;
    server::ServerSettings settings = ServerHarness::testSettings(folder.path() / "data");
    settings.maxConnectionsPerAddress = 8;
    ServerHarness server(settings);
    std::vector<RawConnection> held;
    for (int i = 0; i < 8; ++i) {
        held.emplace_back(server.port(), "127.0.0.5");
        held.back().send(rawGet(kAccountTarget));
        // Answered, so the server has counted it, and kept open.
        ASSERT_TRUE(isJsonRefusal(held.back().readReply(10s), 200, "please log in first")) << i;
    }
    RawConnection oneTooMany(server.port(), "127.0.0.5");
    EXPECT_TRUE(isJsonRefusal(oneTooMany.readReply(10s), 503, "too many connections from your address"));
    RawConnection otherAddress(server.port(), "127.0.0.6");
    otherAddress.send(rawGet(kAccountTarget));
    EXPECT_TRUE(isJsonRefusal(otherAddress.readReply(10s), 200, "please log in first"));
    // A closed connection gives its place back.
    held.pop_back();
    bool servedAgain = false;
    for (int attempt = 0; attempt < 50 && !servedAgain; ++attempt) {
        RawConnection again(server.port(), "127.0.0.5");
        again.send(rawGet(kAccountTarget));
        std::optional<RawReply> reply = again.readReply(10s);
        servedAgain = reply && reply->status == 200;
        if (!servedAgain) std::this_thread::sleep_for(100ms);
    }
    EXPECT_TRUE(servedAgain);
}

TEST(ServerConnections, ABurstOfAThousandConnectionsIsQueuedUntilAccepted) {
    constexpr int kBurst = 1000;
    if (raiseOpenFileLimit(2 * kBurst + 200) < 2 * kBurst + 200)
        GTEST_SKIP() << "the open-file limit is too low for " << kBurst << " connections";
    if (FILE* file = std::fopen("/proc/sys/net/core/somaxconn", "r")) {
        int somaxconn = 0;
        bool read = std::fscanf(file, "%d", &somaxconn) == 1;
        std::fclose(file);
        if (read && somaxconn < kBurst) GTEST_SKIP() << "net.core.somaxconn is " << somaxconn;
    }
    TempFolder folder;
    server::ServerSettings settings = ServerHarness::testSettings(folder.path() / "data");
    settings.maxConnectionsPerAddress = kBurst;
    server::ManualClock clock(kStartTime);
    server::GameServer server(settings, clock);
    int port = server.bind();
    // Nothing is accepted yet: every connection of the burst must wait in the listen queue.
    std::vector<RawConnection> burst;
    burst.reserve(kBurst);
    for (int i = 0; i < kBurst; ++i) burst.emplace_back(port, "127.0.0.1", false);
    int established = 0;
    SteadyClock::time_point start = SteadyClock::now();
    while (SteadyClock::now() - start < 5s) {
        established = static_cast<int>(
            std::count_if(burst.begin(), burst.end(), [](RawConnection& c) { return c.finishedConnecting(); }));
        if (established == kBurst) break;
        std::this_thread::sleep_for(50ms);
    }
    EXPECT_EQ(established, kBurst) << "connections that did not fit in the listen queue";
    std::thread serving([&] { server.run(); });
    int answered = 0;
    for (RawConnection& connection : burst) {
        if (!connection.finishedConnecting()) continue;
        connection.send(rawGet(kAccountTarget));
    }
    for (RawConnection& connection : burst) answered += isJsonRefusal(connection.readReply(30s), 200, "log in") ? 1 : 0;
    EXPECT_EQ(answered, kBurst);
    server.stop();
    serving.join();
}

}  // namespace
}  // namespace server_test
