#include "server/mail/MailRelay.h"

#include "server/util/EmailKey.h"
#include "server/util/TextChecks.h"

#include <curl/curl.h>
#include <sodium.h>

#include <chrono>
#include <cstring>
#include <ctime>
#include <fstream>
#include <memory>
#include <stdexcept>

namespace server {
namespace {

struct Upload {
    std::string text;
    std::size_t sent = 0;
};

std::size_t readUpload(char* buffer, std::size_t size, std::size_t count, void* user) {
    auto* upload = static_cast<Upload*>(user);
    std::size_t n = std::min(size * count, upload->text.size() - upload->sent);
    std::memcpy(buffer, upload->text.data() + upload->sent, n);
    upload->sent += n;
    return n;
}

bool onThisMachine(const std::string& url) {
    std::string host = url.substr(url.find("://") + 3);
    for (const char* local : {"127.", "localhost", "[::1]"})
        if (host.rfind(local, 0) == 0) return true;
    return false;
}

std::string dateHeader() {
    std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[64];
    std::strftime(text, sizeof text, "%a, %d %b %Y %H:%M:%S +0000", &utc);
    return text;
}

std::string messageId(const std::string& from) {
    unsigned char random[12];
    randombytes_buf(random, sizeof random);
    char hex[sizeof random * 2 + 1];
    sodium_bin2hex(hex, sizeof hex, random, sizeof random);
    return "<" + std::string(hex) + from.substr(from.find('@')) + ">";
}

// The message as the relay receives it: headers, a blank line, the body, with CRLF line ends.
std::string wireText(const MailMessage& message, const std::string& from) {
    std::string text = "From: " + from + "\r\nTo: " + message.to + "\r\nSubject: " + message.subject +
                       "\r\nDate: " + dateHeader() + "\r\nMessage-ID: " + messageId(from) +
                       "\r\nMIME-Version: 1.0\r\nContent-Type: text/plain; charset=utf-8\r\n"
                       "Content-Transfer-Encoding: 8bit\r\n\r\n";
    for (char c : message.body) {
        if (c == '\n') text += "\r\n";
        else text += c;
    }
    return text;
}

std::size_t discardReply(char*, std::size_t size, std::size_t count, void*) { return size * count; }

// Collects what the relay answers (its greeting's lines among them).
int collectReplies(CURL*, curl_infotype type, char* data, std::size_t size, void* user) {
    if (type == CURLINFO_HEADER_IN) static_cast<std::string*>(user)->append(data, size);
    return 0;
}

struct CurlDeleter {
    void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
};
struct ListDeleter {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

}  // namespace

MailRelay::MailRelay(MailSettings settings) : settings_(std::move(settings)) { curl_global_init(CURL_GLOBAL_DEFAULT); }

void MailRelay::readCredentials(const std::filesystem::path& file, MailSettings& settings) {
    std::ifstream in(file);
    if (!in || !std::getline(in, settings.user) || !std::getline(in, settings.password) || settings.user.empty())
        throw std::runtime_error("cannot read the mail user and password from " + file.string() +
                                 " (user on the first line, password on the second)");
    for (std::string* line : {&settings.user, &settings.password})
        if (!line->empty() && line->back() == '\r') line->pop_back();
}

void MailRelay::configure(void* handle, char* errorBuffer) const {
    CURL* c = static_cast<CURL*>(handle);
    curl_easy_setopt(c, CURLOPT_URL, settings_.url.c_str());
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, kConnectTimeoutSeconds);
    curl_easy_setopt(c, CURLOPT_TIMEOUT, kTimeoutSeconds);
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
    bool plainAllowed = settings_.url.rfind("smtp://", 0) == 0 && onThisMachine(settings_.url);
    curl_easy_setopt(c, CURLOPT_USE_SSL, plainAllowed ? CURLUSESSL_TRY : CURLUSESSL_ALL);
    if (!settings_.caFile.empty()) curl_easy_setopt(c, CURLOPT_CAINFO, settings_.caFile.c_str());
    if (!settings_.user.empty()) {
        curl_easy_setopt(c, CURLOPT_USERNAME, settings_.user.c_str());
        curl_easy_setopt(c, CURLOPT_PASSWORD, settings_.password.c_str());
    }
}

std::string MailRelay::envelopeAddress(const std::string& address) {
    std::size_t at = address.rfind('@');
    if (at == std::string::npos || isAscii(address.substr(at + 1))) return address;
    std::optional<std::string> domain = asciiDomainOf(address.substr(at + 1));
    return domain ? address.substr(0, at + 1) + *domain : address;
}

std::optional<bool> MailRelay::offersSmtpUtf8(std::string& error) const {
    std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
    if (!curl) {
        error = "libcurl could not start";
        return std::nullopt;
    }
    char curlError[CURL_ERROR_SIZE] = "";
    std::string replies;
    CURL* c = curl.get();
    configure(c, curlError);
    // A session of its own that sends no mail: the greeting, a NOOP, QUIT.
    curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, "NOOP");
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, discardReply);
    curl_easy_setopt(c, CURLOPT_VERBOSE, 1L);
    curl_easy_setopt(c, CURLOPT_DEBUGFUNCTION, collectReplies);
    curl_easy_setopt(c, CURLOPT_DEBUGDATA, &replies);
    CURLcode code = curl_easy_perform(c);
    if (code != CURLE_OK) {
        error = curlError[0] ? std::string(curlError) : curl_easy_strerror(code);
        return std::nullopt;
    }
    for (char& ch : replies)
        if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
    return replies.find("250-SMTPUTF8") != std::string::npos || replies.find("250 SMTPUTF8") != std::string::npos;
}

std::string MailRelay::refusalFor(const std::string& address) const {
    std::string problem = mailAddressProblem(address);
    if (!problem.empty()) return problem;
    if (isAscii(envelopeAddress(address))) return {};
    std::string error;
    std::optional<bool> offered = offersSmtpUtf8(error);
    if (!offered) return "the mail server cannot be reached to check this address, please try again later";
    if (!*offered)
        return "codes cannot be sent to addresses with letters beyond A to Z before the @ from this server, "
               "please use another e-mail address";
    return {};
}

bool MailRelay::send(const MailMessage& message, std::string& error) const {
    std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
    if (!curl) {
        error = "libcurl could not start";
        return false;
    }
    MailMessage envelope = message;
    envelope.to = envelopeAddress(message.to);
    Upload upload{wireText(envelope, settings_.from)};
    std::unique_ptr<curl_slist, ListDeleter> recipients(curl_slist_append(nullptr, envelope.to.c_str()));
    std::string from = "<" + settings_.from + ">";
    char curlError[CURL_ERROR_SIZE] = "";

    CURL* c = curl.get();
    configure(c, curlError);
    curl_easy_setopt(c, CURLOPT_MAIL_FROM, from.c_str());
    curl_easy_setopt(c, CURLOPT_MAIL_RCPT, recipients.get());
    curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(c, CURLOPT_READFUNCTION, readUpload);
    curl_easy_setopt(c, CURLOPT_READDATA, &upload);
    curl_easy_setopt(c, CURLOPT_INFILESIZE, static_cast<long>(upload.text.size()));

    CURLcode code = curl_easy_perform(c);
    if (code == CURLE_OK) return true;
    error = "mail relay " + settings_.url + ": " + (curlError[0] ? std::string(curlError) : curl_easy_strerror(code));
    return false;
}

}  // namespace server
