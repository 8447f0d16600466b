// The crateline-server program itself: start-up messages, HTTPS, clean stops on SIGTERM and
// SIGINT, exit codes, and what its log never shows.

#include "tests/server/ServerHarness.h"
#include "tests/server/TestCertificate.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <regex>
#include <thread>

namespace server_test {
namespace {

// The server program in a child process; its stdout and stderr are read through a pipe.
class ChildServer {
public:
    // Forks and starts the server binary with the given arguments, keeping the read end of one
    // pipe that carries both of its output streams. The constructor returns without waiting for
    // start-up, so a test calls waitFor or exitCode before it looks at output().
    ChildServer(const std::filesystem::path& home, std::vector<std::string> arguments) {
        int fds[2];
        if (pipe(fds) != 0) throw std::runtime_error("pipe failed");
        pid_ = fork();
        if (pid_ == 0) {
            // Both streams go to the same pipe, so output() holds normal messages and errors in
            // the order they were written.
            dup2(fds[1], 1);
            dup2(fds[1], 2);
            close(fds[0]);
            close(fds[1]);
            std::vector<std::string> texts = {CRATELINE_SERVER_BINARY};
            texts.insert(texts.end(), arguments.begin(), arguments.end());
            std::vector<char*> argv;
            // The pointers refer into `texts`, which must not change or go away before execve. The
            // argument list must end with a null pointer.
            for (std::string& text : texts) argv.push_back(text.data());
            argv.push_back(nullptr);
            std::string homeVariable = "HOME=" + home.string();
            // HOME is the only variable passed on, so nothing set in the developer's shell can
            // change how the server behaves, and its home is the folder the test chose.
            char* environment[] = {homeVariable.data(), nullptr};
            execve(CRATELINE_SERVER_BINARY, argv.data(), environment);
            // Reached only when execve fails. _exit skips the exit handlers and buffered output
            // copied from the test program, and 127 shows up in exitCode() as a value no test
            // expects.
            _exit(127);
        }
        // The parent must give up its copy of the write end. While it stayed open, read would
        // never report end of file after the child had gone, and waitFor would run to its time
        // limit.
        close(fds[1]);
        output_ = fds[0];
        fcntl(output_, F_SETFL, O_NONBLOCK);
    }

    // Kills and reaps a server that is still running, for example when an ASSERT left the test
    // early. After exitCode or a true exitsWithin the process is already reaped and its number may
    // belong to another process, so no signal is sent.
    ~ChildServer() {
        if (pid_ > 0 && !exited_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        close(output_);
    }

    // Reads output until `pattern` appears or the process ends; the port of a "listening
    // on" line is remembered.
    bool waitFor(const std::string& pattern, std::chrono::seconds limit = std::chrono::seconds(20)) {
        // The limit is a fixed point in time on the steady clock, so output that trickles in does
        // not extend it and a change of the system time does not matter.
        auto deadline = std::chrono::steady_clock::now() + limit;
        // The search covers everything read so far, so a pattern that arrived during an earlier
        // call is found at once without reading.
        while (text_.find(pattern) == std::string::npos) {
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) return false;
            pollfd fd{output_, POLLIN, 0};
            // Zero means the time ran out and a negative value can mean an interrupted call. Both
            // go round again, where the deadline check decides.
            if (poll(&fd, 1, static_cast<int>(left.count())) <= 0) continue;
            char buffer[4096];
            ssize_t n = read(output_, buffer, sizeof buffer);
            // Zero is end of file: no process holds the write end any longer, so no more text can
            // come.
            if (n <= 0) return text_.find(pattern) != std::string::npos;
            text_.append(buffer, static_cast<std::size_t>(n));
        }
        return true;
    }

    // Takes the port from the first "listening on" line in the text read so far, with http or
    // https, and gives 0 if there is none. Call waitFor("listening on") first, as this method
    // reads nothing from the pipe itself.
    int port() const {
        std::smatch match;
        if (!std::regex_search(text_, match, std::regex(R"(listening on https?://127\.0\.0\.1:([0-9]+))"))) return 0;
        return std::stoi(match[1]);
    }

    // Only sends the signal. The effect comes later, so a test follows it with waitFor, exitCode
    // or exitsWithin.
    void signal(int number) { kill(pid_, number); }

    // Waits for the exit and reads what is left; the exit code, or -1 for a signal.
    int exitCode() {
        int status = 0;
        waitpid(pid_, &status, 0);
        // Tells the destructor that the process is reaped and must not be signalled again.
        exited_ = true;
        // The pattern is one the server is not expected to print, so this call reads on to end of
        // file and collects the last messages. The two seconds bound the wait should another
        // process still hold the pipe open.
        waitFor("\x01 never printed", std::chrono::seconds(2));
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    const std::string& output() const { return text_; }

    // Whether the process ended within `limit`.
    bool exitsWithin(std::chrono::seconds limit) {
        auto deadline = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < deadline) {
            int status = 0;
            // WNOHANG makes waitpid return 0 while the child runs, so the loop looks every 20 ms.
            // A match reaps the child and drops its status, so exitCode() cannot give the real
            // code after a true result.
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                exited_ = true;
                waitFor("\x01 never printed", std::chrono::seconds(2));
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }

private:
    pid_t pid_ = -1;
    int output_ = -1;
    bool exited_ = false;
    std::string text_;
};

// Port 0 lets the system pick a free port, so tests running side by side do not collide. The
// chosen one is read back from the log through port().
std::vector<std::string> testArguments(const std::filesystem::path& data) {
    return {"--port", "0", "--data-dir", data.string(), "--password-cost", "minimum"};
}

httplib::Headers appId() { return {{"appId", kAppId}}; }

// Reads the newest registration code straight from the outbox folder on disk, since the server
// runs in another process. It gives an empty string if there is none, which callers catch by
// checking the length.
std::string codeOf(const std::filesystem::path& data, const std::string& account) {
    return server::Outbox::latestCode(data / "outbox", account, server::CodePurpose::Register).value_or("");
}

TEST(ServerProcess, ServesAndStopsCleanlyOnSigtermAndSigint) {
    // Each signal gets a fresh folder and a fresh server, so the second pass does not depend on
    // what the first one left.
    for (int stopSignal : {SIGTERM, SIGINT}) {
        TempFolder folder;
        ChildServer child(folder.path(), testArguments(folder.path() / "data"));
        ASSERT_TRUE(child.waitFor("listening on")) << child.output();
        httplib::Client client("127.0.0.1", child.port());
        auto reply = client.Get("/api/client/v1/user/getCode?account=proc@example.com", appId());
        ASSERT_TRUE(reply);
        EXPECT_NE(reply->body.find("code sent"), std::string::npos);

        child.signal(stopSignal);
        EXPECT_EQ(child.exitCode(), 0) << child.output();
        EXPECT_NE(child.output().find("stopped"), std::string::npos) << child.output();
        // With the process gone nothing listens on the port, so the client gets no reply at all,
        // which converts to false.
        EXPECT_FALSE(client.Get("/api/client/v1/user/getCode?account=proc@example.com", appId()));
    }
}

TEST(ServerProcess, SigtermDrainsWhileRequestsAreStillServedAndASecondSignalStopsAtOnce) {
    TempFolder folder;
    std::vector<std::string> arguments = testArguments(folder.path() / "data");
    // Ten minutes is far longer than the test waits, so an exit within the 30 seconds below cannot
    // come from the drain running out.
    arguments.insert(arguments.end(), {"--drain-seconds", "600"});
    ChildServer child(folder.path(), arguments);
    ASSERT_TRUE(child.waitFor("listening on")) << child.output();
    httplib::Client client("127.0.0.1", child.port());
    auto healthy = client.Get("/health");
    ASSERT_TRUE(healthy);
    EXPECT_EQ(healthy->status, 200);
    EXPECT_EQ(healthy->body, R"({"status":"ok"})");

    child.signal(SIGTERM);
    // Signals are handled at some later moment. Waiting for the log line makes sure the health
    // check below asks a server that has already switched over.
    ASSERT_TRUE(child.waitFor("draining")) << child.output();
    auto draining = client.Get("/health");
    ASSERT_TRUE(draining);
    EXPECT_EQ(draining->status, 503);
    EXPECT_EQ(draining->body, R"({"status":"draining"})");
    auto served = client.Get("/api/client/v1/user/getCode?account=drain@example.com", appId());
    ASSERT_TRUE(served) << "requests are still served while draining";
    EXPECT_NE(served->body.find("code sent"), std::string::npos) << served->body;

    child.signal(SIGINT);
    // A bounded wait is used here because exitCode() would block for the whole drain if the second
    // signal had no effect.
    ASSERT_TRUE(child.exitsWithin(std::chrono::seconds(30))) << "the second signal ends the drain";
    EXPECT_NE(child.output().find("stopped"), std::string::npos) << child.output();
}

TEST(ServerProcess, TheLogShowsCodesOnlyInTheOutboxLineAndNeverPasswordsOrTokens) {
    TempFolder folder;
    std::filesystem::path data = folder.path() / "data";
    std::vector<std::string> arguments = testArguments(data);
    // Debug level writes the most about requests, so it is the level at which a secret would be
    // likeliest to slip into the log.
    arguments.insert(arguments.end(), {"--log-level", "debug"});
    ChildServer child(folder.path(), arguments);
    ASSERT_TRUE(child.waitFor("listening on")) << child.output();
    httplib::Client client("127.0.0.1", child.port());
    ASSERT_TRUE(client.Get("/api/client/v1/user/getCode?account=quiet@example.com", appId()));
    std::string code = codeOf(data, "quiet@example.com");
    // Also guards the searches below: an empty code would be found at position 0 of any log.
    ASSERT_EQ(code.size(), 6u);
    std::string password = "correct horse battery";
    auto registered = client.Post("/api/client/v1/user/register", appId(),
                                  registerBody("quiet@example.com", code, password), "application/json");
    ASSERT_TRUE(registered);
    auto login = client.Post("/api/client/v1/user/login", appId(), loginBody("quiet@example.com", password),
                             "application/json");
    ASSERT_TRUE(login);
    std::optional<Json> loginReply = platform::parseJson(login->body);
    ASSERT_TRUE(loginReply && isSuccess(*loginReply));
    std::string token = (*loginReply)["result"]["token"].get<std::string>();
    std::string registerToken = (*platform::parseJson(registered->body))["result"]["token"].get<std::string>();
    // The wrong password contains the right one, so the single search for `password` below covers
    // both the accepted and the refused login.
    client.Post("/api/client/v1/user/login", appId(), loginBody("quiet@example.com", "wrong " + password),
                "application/json");
    client.Post("/api/client/v1/user/consumeGold", {{"appId", kAppId}, {"Authorization", "Bearer " + token}},
                goldBody(5, "1"), "application/json");

    child.signal(SIGTERM);
    // Must come before the checks, because exitCode() also reads the log lines still waiting in
    // the pipe.
    EXPECT_EQ(child.exitCode(), 0);
    const std::string& log = child.output();
    // One structured line per request at debug level, the path without its query.
    std::regex requestLine(R"(\[debug\] request time=\S+Z method=(GET|POST) path=/api/client/v1/user/\w+ client=127\.0\.0\.1 status=200 outcome=(success|refused) ms=[0-9.]+( message="[^"]*")?\n)");
    // The five are getCode, register, the good login, the bad login and consumeGold. A refusal
    // also has status 200, and only its outcome field tells it from a success.
    EXPECT_EQ(std::distance(std::sregex_iterator(log.begin(), log.end(), requestLine), std::sregex_iterator()), 5) << log;
    EXPECT_NE(log.find("method=POST path=/api/client/v1/user/login client=127.0.0.1 status=200 outcome=success"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("outcome=refused ms="), std::string::npos) << log;
    EXPECT_NE(log.find("message=\"wrong account or password\""), std::string::npos) << log;
    EXPECT_EQ(log.find("path=/api/client/v1/user/getCode?"), std::string::npos) << log;
    EXPECT_EQ(log.find(password), std::string::npos) << log;
    EXPECT_EQ(log.find(token), std::string::npos) << log;
    EXPECT_EQ(log.find(registerToken), std::string::npos) << log;
    std::size_t first = log.find(code);
    ASSERT_NE(first, std::string::npos) << "the outbox line tells a local player the code";
    std::string outboxLine = "outbox: registration code " + code + " for quiet@example.com";
    // Proves that the first place the code appears is inside the outbox line. The code starts 26
    // characters into that line, so if it is first seen at 126, the line must start at 100.
    EXPECT_EQ(log.find(outboxLine), first - (outboxLine.find(code))) << log;
    // Searching from one past the first hit shows that the code appears nowhere else in the log.
    EXPECT_EQ(log.find(code, first + 1), std::string::npos) << log;
}

TEST(ServerProcess, ItsFilesAndFoldersAreOwnerOnlyWhateverExistedBefore) {
    TempFolder folder;
    std::filesystem::path data = folder.path() / "data";
    std::filesystem::path log = folder.path() / "server.log";
    // What an earlier server or a careless operator left: open folders and an open log file.
    std::filesystem::create_directories(data / "outbox");
    ::chmod(data.c_str(), 0755);
    ::chmod((data / "outbox").c_str(), 0755);
    { std::FILE* old = std::fopen(log.c_str(), "w"); std::fclose(old); }
    ::chmod(log.c_str(), 0644);
    std::vector<std::string> arguments = testArguments(data);
    arguments.insert(arguments.end(), {"--log-destination", log.string()});
    ChildServer child(folder.path(), arguments);
    // The port is in the log file now, not on the console.
    std::smatch match;
    std::string logText;
    // Looks for up to 200 rounds of 50 ms, about ten seconds. The search runs before each reload
    // and a hit ends the loop, which matters because `match` points into `logText` and would
    // dangle if the text were replaced.
    for (int i = 0; i < 200 && !std::regex_search(logText, match, std::regex(R"(listening on http://127\.0\.0\.1:([0-9]+))"));
         ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        std::ifstream in(log);
        logText.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    ASSERT_FALSE(match.empty()) << logText;
    httplib::Client client("127.0.0.1", std::stoi(match[1]));
    // This request makes the server write a message, so the loop over the outbox below has a file
    // to look at.
    auto reply = client.Get("/api/client/v1/user/getCode?account=private@example.com", appId());
    ASSERT_TRUE(reply);
    ASSERT_NE(reply->body.find("code sent"), std::string::npos) << reply->body;
    // Gives only the permission bits, or -1 if the path cannot be read, so a file that was never
    // created fails the comparison too.
    auto mode = [](const std::filesystem::path& path) {
        struct stat info {};
        return ::stat(path.c_str(), &info) == 0 ? static_cast<int>(info.st_mode & 0777) : -1;
    };
    const std::string db = server::GameServer::kDatabaseFileName;
    // SQLite keeps the -wal and -shm files beside an open database and normally removes them on a
    // clean close, so the modes are checked while the server still runs.
    const std::pair<std::filesystem::path, int> expected[] = {
        {data, 0700}, {data / "outbox", 0700}, {data / db, 0600}, {data / (db + "-wal"), 0600},
        {data / (db + "-shm"), 0600}, {log, 0600},
    };
    for (const auto& [path, wanted] : expected) EXPECT_EQ(mode(path), wanted) << std::oct << path << " " << mode(path);
    for (const auto& entry : std::filesystem::directory_iterator(data / "outbox"))
        EXPECT_EQ(mode(entry.path()), 0600) << entry.path();
    child.signal(SIGTERM);
    EXPECT_EQ(child.exitCode(), 0);
}

TEST(ServerProcess, BadSettingsAndBusyPortsEndWithOneMessage) {
    TempFolder folder;
    {
        ChildServer child(folder.path(), {"--port", "eighty", "--data-dir", (folder.path() / "d").string()});
        // Bad settings end with 2, while a valid setup that cannot start, such as a busy port or a
        // bad key, ends with 1.
        EXPECT_EQ(child.exitCode(), 2);
        // The whole output is compared, so a second line or a log message before this one would
        // fail the test.
        EXPECT_EQ(child.output(),
                  "crateline-server: --port: port \"eighty\" is not valid (expected a port number 1-65535, or 0 for "
                  "any free port)\n");
    }
    {
        // The test takes a port itself to make it busy. The address has port 0, so bind picks a
        // free one and getsockname tells which.
        int listener = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        ASSERT_EQ(listen(listener, 1), 0);
        socklen_t length = sizeof address;
        getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
        std::string port = std::to_string(ntohs(address.sin_port));
        ChildServer child(folder.path(), {"--port", port, "--data-dir", (folder.path() / "d").string(),
                                          "--password-cost", "minimum"});
        EXPECT_EQ(child.exitCode(), 1);
        EXPECT_NE(child.output().find("crateline-server: cannot listen on 127.0.0.1 port " + port), std::string::npos)
            << child.output();
        // Closed only after the child has ended, so the port stays taken for the child's whole
        // start-up.
        close(listener);
    }
    {
        ChildServer child(folder.path(), {"--help"});
        EXPECT_EQ(child.exitCode(), 0);
        EXPECT_NE(child.output().find("Usage: crateline-server"), std::string::npos);
    }
}

TEST(ServerProcess, ServesHttpsWithACertificate) {
    TempFolder folder;
    std::filesystem::path certificate = folder.path() / "cert.pem", key = folder.path() / "key.pem";
    writeCertificate(certificate, key);
    std::vector<std::string> arguments = testArguments(folder.path() / "data");
    arguments.insert(arguments.end(), {"--tls-cert", certificate.string(), "--tls-key", key.string()});
    ChildServer child(folder.path(), arguments);
    ASSERT_TRUE(child.waitFor("listening on")) << child.output();
    EXPECT_NE(child.output().find("listening on https://127.0.0.1:"), std::string::npos) << child.output();

    httplib::SSLClient secure("127.0.0.1", child.port());
    // The generated certificate serves as the client's only trusted root, so verification can stay
    // on without touching the system's certificates.
    secure.set_ca_cert_path(certificate.c_str());
    secure.enable_server_certificate_verification(true);
    auto reply = secure.Get("/api/client/v1/user/getCode?account=tls@example.com", appId());
    ASSERT_TRUE(reply) << httplib::to_string(reply.error());
    EXPECT_NE(reply->body.find("code sent"), std::string::npos);

    httplib::Client plain("127.0.0.1", child.port());
    // A TLS server may leave plain HTTP bytes unanswered, so the short timeout keeps the test from
    // hanging. No reply and any status other than 200 both count as refused.
    plain.set_read_timeout(std::chrono::seconds(2));
    auto refused = plain.Get("/api/client/v1/user/getCode?account=tls@example.com", appId());
    EXPECT_TRUE(!refused || refused->status != 200);
    child.signal(SIGTERM);
    EXPECT_EQ(child.exitCode(), 0);
}

TEST(ServerProcess, AMismatchedKeyIsRefusedAtStart) {
    TempFolder folder;
    std::filesystem::path certificate = folder.path() / "cert.pem", key = folder.path() / "key.pem";
    std::filesystem::path otherCertificate = folder.path() / "other.pem", otherKey = folder.path() / "other-key.pem";
    writeCertificate(certificate, key);
    writeCertificate(otherCertificate, otherKey);
    std::vector<std::string> arguments = testArguments(folder.path() / "data");
    // Both files are well formed and each fits its own partner. Only the combination is wrong, so
    // the refusal must come from comparing the key with the certificate.
    arguments.insert(arguments.end(), {"--tls-cert", certificate.string(), "--tls-key", otherKey.string()});
    ChildServer child(folder.path(), arguments);
    EXPECT_EQ(child.exitCode(), 1);
    EXPECT_NE(child.output().find("cannot load the TLS certificate"), std::string::npos) << child.output();
}

}  // namespace
}  // namespace server_test
