#include "server/mail/MailRelay.h"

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

bool MailRelay::send(const MailMessage& message, std::string& error) const {
    std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
    if (!curl) {
        error = "libcurl could not start";
        return false;
    }
    Upload upload{wireText(message, settings_.from)};
    std::unique_ptr<curl_slist, ListDeleter> recipients(curl_slist_append(nullptr, message.to.c_str()));
    std::string from = "<" + settings_.from + ">";
    char curlError[CURL_ERROR_SIZE] = "";

    CURL* c = curl.get();
    curl_easy_setopt(c, CURLOPT_URL, settings_.url.c_str());
    curl_easy_setopt(c, CURLOPT_MAIL_FROM, from.c_str());
    curl_easy_setopt(c, CURLOPT_MAIL_RCPT, recipients.get());
    curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(c, CURLOPT_READFUNCTION, readUpload);
    curl_easy_setopt(c, CURLOPT_READDATA, &upload);
    curl_easy_setopt(c, CURLOPT_INFILESIZE, static_cast<long>(upload.text.size()));
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, kConnectTimeoutSeconds);
    curl_easy_setopt(c, CURLOPT_TIMEOUT, kTimeoutSeconds);
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, curlError);
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
    bool plainAllowed = settings_.url.rfind("smtp://", 0) == 0 && onThisMachine(settings_.url);
    curl_easy_setopt(c, CURLOPT_USE_SSL, plainAllowed ? CURLUSESSL_TRY : CURLUSESSL_ALL);
    if (!settings_.caFile.empty()) curl_easy_setopt(c, CURLOPT_CAINFO, settings_.caFile.c_str());
    if (!settings_.user.empty()) {
        curl_easy_setopt(c, CURLOPT_USERNAME, settings_.user.c_str());
        curl_easy_setopt(c, CURLOPT_PASSWORD, settings_.password.c_str());
    }

    CURLcode code = curl_easy_perform(c);
    if (code == CURLE_OK) return true;
    error = "mail relay " + settings_.url + ": " + (curlError[0] ? std::string(curlError) : curl_easy_strerror(code));
    return false;
}

}  // namespace server
