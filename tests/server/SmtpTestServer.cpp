#include "tests/server/SmtpTestServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <cctype>
#include <sodium.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace server_test {
namespace {

// Reads CRLF-ended lines from a socket.
class LineReader {
public:
    explicit LineReader(int fd) : fd_(fd) {}

    bool next(std::string& line) {
        for (;;) {
            std::size_t end = buffer_.find("\r\n");
            if (end != std::string::npos) {
                line = buffer_.substr(0, end);
                buffer_.erase(0, end + 2);
                return true;
            }
            pollfd ready{fd_, POLLIN, 0};
            if (poll(&ready, 1, 30000) <= 0) return false;
            char chunk[4096];
            ssize_t n = read(fd_, chunk, sizeof chunk);
            if (n <= 0) return false;
            buffer_.append(chunk, static_cast<std::size_t>(n));
        }
    }

private:
    int fd_;
    std::string buffer_;
};

void reply(int fd, const std::string& text) {
    std::string line = text + "\r\n";
    std::size_t sent = 0;
    while (sent < line.size()) {
        ssize_t n = write(fd, line.data() + sent, line.size() - sent);
        if (n <= 0) return;
        sent += static_cast<std::size_t>(n);
    }
}

std::string upper(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

std::string decodeBase64(const std::string& text) {
    std::string bytes(text.size(), '\0');
    std::size_t length = 0;
    if (sodium_base642bin(reinterpret_cast<unsigned char*>(bytes.data()), bytes.size(), text.c_str(), text.size(),
                          nullptr, &length, nullptr, sodium_base64_VARIANT_ORIGINAL) != 0)
        return {};
    bytes.resize(length);
    return bytes;
}

std::string between(const std::string& line, char open, char close) {
    std::size_t begin = line.find(open);
    std::size_t end = line.rfind(close);
    return begin == std::string::npos || end == std::string::npos || end <= begin ? std::string()
                                                                                    : line.substr(begin + 1, end - begin - 1);
}

}  // namespace

SmtpTestServer::SmtpTestServer(std::string user, std::string password)
    : user_(std::move(user)), password_(std::move(password)) {
    listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (listener_ < 0 || bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(listener_, 16) != 0 || getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        throw std::runtime_error("the test SMTP server cannot listen");
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { serve(); });
}

SmtpTestServer::~SmtpTestServer() {
    stopping_ = true;
    thread_.join();
    close(listener_);
}

std::vector<SmtpTestServer::Received> SmtpTestServer::received() {
    std::lock_guard lock(mutex_);
    return received_;
}

bool SmtpTestServer::waitForMessages(std::size_t messages, std::chrono::seconds limit) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, limit, [&] { return received_.size() >= messages; });
}

bool SmtpTestServer::waitForRefusals(int refusalCount, std::chrono::seconds limit) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, limit, [&] { return refusals_ >= refusalCount; });
}

void SmtpTestServer::serve() {
    while (!stopping_) {
        pollfd ready{listener_, POLLIN, 0};
        if (poll(&ready, 1, 50) <= 0) continue;
        int client = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) continue;
        converse(client);
        close(client);
    }
}

void SmtpTestServer::converse(int client) {
    LineReader lines(client);
    Received message;
    std::string authenticated;
    reply(client, "220 crateline-test ESMTP");
    std::string line;
    while (lines.next(line)) {
        std::string verb = upper(line.substr(0, line.find(' ')));
        if (verb == "EHLO") {
            reply(client, "250-crateline-test");
            if (!user_.empty()) reply(client, "250-AUTH PLAIN");
            reply(client, "250 8BITMIME");
        } else if (verb == "HELO" || verb == "NOOP") {
            reply(client, "250 ok");
        } else if (verb == "AUTH") {
            std::string rest = line.size() > 11 ? line.substr(11) : "";  // after "AUTH PLAIN "
            if (upper(line.substr(0, 10)) != "AUTH PLAIN") {
                reply(client, "504 only PLAIN");
                continue;
            }
            if (rest.empty()) {
                reply(client, "334 ");
                if (!lines.next(rest)) return;
            }
            std::string plain = decodeBase64(rest);  // authzid \0 user \0 password
            std::size_t first = plain.find('\0');
            std::size_t second = first == std::string::npos ? first : plain.find('\0', first + 1);
            if (second != std::string::npos && plain.substr(first + 1, second - first - 1) == user_ &&
                plain.substr(second + 1) == password_) {
                authenticated = user_;
                reply(client, "235 authenticated");
            } else {
                reply(client, "535 authentication failed");
            }
        } else if (verb == "MAIL") {
            if (!user_.empty() && authenticated.empty()) {
                reply(client, "530 authentication required");
            } else if (refusing_) {
                {
                    std::lock_guard lock(mutex_);
                    ++refusals_;
                }
                changed_.notify_all();
                reply(client, "451 try again later");
            } else {
                message = Received{between(line, '<', '>'), {}, {}, authenticated};
                reply(client, "250 ok");
            }
        } else if (verb == "RCPT") {
            message.to.push_back(between(line, '<', '>'));
            reply(client, "250 ok");
        } else if (verb == "DATA") {
            reply(client, "354 end with a dot");
            std::string data;
            while (lines.next(line) && line != ".") data += (line.rfind("..", 0) == 0 ? line.substr(1) : line) + "\r\n";
            message.data = data;
            {
                std::lock_guard lock(mutex_);
                received_.push_back(message);
            }
            changed_.notify_all();
            reply(client, "250 queued");
        } else if (verb == "RSET") {
            message = Received{};
            reply(client, "250 ok");
        } else if (verb == "QUIT") {
            reply(client, "221 bye");
            return;
        } else {
            reply(client, "502 unknown command");
        }
    }
}

}  // namespace server_test
