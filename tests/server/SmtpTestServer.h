#pragma once
// A small SMTP server on 127.0.0.1 (any free port) for the mail tests: it takes messages, or
// refuses them with a temporary error while told to, and keeps what arrived. Given a user
// and password it asks for AUTH PLAIN before it takes mail. With a certificate it speaks
// TLS: after STARTTLS (and takes no mail before), or from the start (smtps). Like a strict
// relay it refuses addresses beyond ASCII unless it offers SMTPUTF8 and MAIL FROM asks for it.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace server_test {

class SmtpTestServer {
public:
    enum class Tls { None, StartTls, Implicit };

    struct Options {
        std::string user;
        std::string password;
        Tls tls = Tls::None;
        std::filesystem::path certificate;
        std::filesystem::path key;
        bool smtpUtf8 = false;  // offered in the greeting
    };

    struct Received {
        std::string from;
        std::string mailParameters;  // what follows the address in MAIL FROM
        std::vector<std::string> to;
        std::string data;  // headers and body, dot-unstuffed, with CRLF line ends
        std::string user;  // who logged in, if anyone
        bool overTls = false;
    };

    explicit SmtpTestServer(Options options);
    explicit SmtpTestServer(std::string user = "", std::string password = "")
        : SmtpTestServer(Options{std::move(user), std::move(password)}) {}
    ~SmtpTestServer();
    SmtpTestServer(const SmtpTestServer&) = delete;
    SmtpTestServer& operator=(const SmtpTestServer&) = delete;

    std::string url() const {
        return std::string(options_.tls == Tls::Implicit ? "smtps" : "smtp") + "://127.0.0.1:" + std::to_string(port_);
    }
    // While refusing, MAIL FROM gets "451 try again later".
    void setRefusing(bool refusing) { refusing_ = refusing; }

    std::vector<Received> received();
    int refusals() const { return refusals_; }
    // RCPT commands received, taken or not.
    int recipientCommands() const { return recipientCommands_; }
    // Waits until `messages` messages arrived (or `refusalCount` refusals were given).
    bool waitForMessages(std::size_t messages, std::chrono::seconds limit = std::chrono::seconds(30));
    bool waitForRefusals(int refusalCount, std::chrono::seconds limit = std::chrono::seconds(30));

private:
    void serve();
    void converse(int client);

    Options options_;
    void* tlsContext_ = nullptr;  // SSL_CTX
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> refusing_{false};
    std::atomic<bool> stopping_{false};
    std::atomic<int> refusals_{0};
    std::atomic<int> recipientCommands_{0};
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<Received> received_;
    std::thread thread_;
};

}  // namespace server_test
