#include "tests/server/SmtpTestServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <cctype>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <sodium.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace server_test {
namespace {

// One client connection, plain or (after startTls) through TLS.
class Channel {
public:
    explicit Channel(int fd) : fd_(fd) {}
    ~Channel() {
        if (!ssl_) return;
        SSL_shutdown(ssl_);
        SSL_free(ssl_);
    }
    Channel(const Channel&) = delete;
    Channel& operator=(const Channel&) = delete;

    bool startTls(void* context) {
        ssl_ = SSL_new(static_cast<SSL_CTX*>(context));
        SSL_set_fd(ssl_, fd_);
        return SSL_accept(ssl_) == 1;
    }
    bool overTls() const { return ssl_ != nullptr; }

    ssize_t read(char* buffer, std::size_t size) {
        if (!ssl_ || SSL_pending(ssl_) == 0) {
            pollfd ready{fd_, POLLIN, 0};
            if (poll(&ready, 1, 30000) <= 0) return -1;
        }
        if (ssl_) return SSL_read(ssl_, buffer, static_cast<int>(size));
        return ::read(fd_, buffer, size);
    }
    void write(const std::string& text) {
        std::size_t sent = 0;
        while (sent < text.size()) {
            ssize_t n = ssl_ ? SSL_write(ssl_, text.data() + sent, static_cast<int>(text.size() - sent))
                             : ::write(fd_, text.data() + sent, text.size() - sent);
            if (n <= 0) return;
            sent += static_cast<std::size_t>(n);
        }
    }

private:
    int fd_;
    SSL* ssl_ = nullptr;
};

// Reads CRLF-ended lines from a channel.
class LineReader {
public:
    explicit LineReader(Channel& channel) : channel_(channel) {}

    bool next(std::string& line) {
        for (;;) {
            std::size_t end = buffer_.find("\r\n");
            if (end != std::string::npos) {
                line = buffer_.substr(0, end);
                buffer_.erase(0, end + 2);
                return true;
            }
            char chunk[4096];
            ssize_t n = channel_.read(chunk, sizeof chunk);
            if (n <= 0) return false;
            buffer_.append(chunk, static_cast<std::size_t>(n));
        }
    }

    void discardBuffered() { buffer_.clear(); }

private:
    Channel& channel_;
    std::string buffer_;
};

void reply(Channel& channel, const std::string& text) { channel.write(text + "\r\n"); }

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

bool isAsciiText(const std::string& text) {
    for (char c : text)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

std::string between(const std::string& line, char open, char close) {
    std::size_t begin = line.find(open);
    std::size_t end = line.rfind(close);
    return begin == std::string::npos || end == std::string::npos || end <= begin ? std::string()
                                                                                    : line.substr(begin + 1, end - begin - 1);
}

}  // namespace

SmtpTestServer::SmtpTestServer(Options options) : options_(std::move(options)) {
    if (options_.tls != Tls::None) {
        SSL_CTX* context = SSL_CTX_new(TLS_server_method());
        if (!context || SSL_CTX_use_certificate_file(context, options_.certificate.c_str(), SSL_FILETYPE_PEM) != 1 ||
            SSL_CTX_use_PrivateKey_file(context, options_.key.c_str(), SSL_FILETYPE_PEM) != 1)
            throw std::runtime_error("the test SMTP server cannot load its certificate");
        tlsContext_ = context;
    }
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
    SSL_CTX_free(static_cast<SSL_CTX*>(tlsContext_));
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

void SmtpTestServer::converse(int fd) {
    Channel client(fd);
    if (options_.tls == Tls::Implicit && !client.startTls(tlsContext_)) return;
    LineReader lines(client);
    Received message;
    std::string authenticated;
    reply(client, "220 crateline-test ESMTP");
    std::string line;
    while (lines.next(line)) {
        std::string verb = upper(line.substr(0, line.find(' ')));
        if (verb == "EHLO") {
            reply(client, "250-crateline-test");
            if (options_.tls == Tls::StartTls && !client.overTls()) reply(client, "250-STARTTLS");
            if (!options_.user.empty()) reply(client, "250-AUTH PLAIN");
            if (options_.smtpUtf8) reply(client, "250-SMTPUTF8");
            reply(client, "250 8BITMIME");
        } else if (verb == "STARTTLS" && options_.tls == Tls::StartTls && !client.overTls()) {
            reply(client, "220 go ahead");
            if (!client.startTls(tlsContext_)) return;
            lines.discardBuffered();  // nothing sent in plain text counts after STARTTLS
            authenticated.clear();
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
            if (second != std::string::npos && plain.substr(first + 1, second - first - 1) == options_.user &&
                plain.substr(second + 1) == options_.password) {
                authenticated = options_.user;
                reply(client, "235 authenticated");
            } else {
                reply(client, "535 authentication failed");
            }
        } else if (verb == "MAIL") {
            if (options_.tls == Tls::StartTls && !client.overTls()) {
                reply(client, "530 must issue STARTTLS first");
            } else if (!options_.user.empty() && authenticated.empty()) {
                reply(client, "530 authentication required");
            } else if (refusing_) {
                {
                    std::lock_guard lock(mutex_);
                    ++refusals_;
                }
                changed_.notify_all();
                reply(client, "451 try again later");
            } else {
                std::string from = between(line, '<', '>');
                std::string parameters = line.substr(line.find('>') == std::string::npos ? line.size() : line.find('>') + 1);
                bool utf8 = options_.smtpUtf8 && upper(parameters).find("SMTPUTF8") != std::string::npos;
                if (!isAsciiText(from) && !utf8) {
                    reply(client, "553 5.6.7 the address needs SMTPUTF8");
                    continue;
                }
                message = Received{from, parameters, {}, {}, authenticated, client.overTls()};
                reply(client, "250 ok");
            }
        } else if (verb == "RCPT") {
            ++recipientCommands_;
            std::string to = between(line, '<', '>');
            if (!isAsciiText(to) && upper(message.mailParameters).find("SMTPUTF8") == std::string::npos) {
                reply(client, "553 5.6.7 the address needs SMTPUTF8");
                continue;
            }
            message.to.push_back(to);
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
