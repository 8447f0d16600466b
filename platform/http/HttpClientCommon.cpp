// The part of HttpClient that is the same on both back ends: the request calls that lead to
// the back end's start(), and the check of a request's lines.

#include "platform/http/HttpClient.h"
#include "platform/http/HttpTransfer.h"

namespace platform {
namespace {

bool hasLineBreak(const std::string& text) {
    return text.find_first_of("\r\n") != std::string::npos;
}

}  // namespace

std::string requestFault(const std::string& url, const HttpHeaders& headers) {
    bool malformed = hasLineBreak(url);
    for (const auto& [name, value] : headers)
        if (name.empty() || hasLineBreak(name) || hasLineBreak(value) || name.find(':') != std::string::npos)
            malformed = true;
    if (!malformed) return {};
    return "request refused: a header name or value or the URL holds a line break or is malformed";
}

void HttpClient::setTimeout(std::chrono::milliseconds timeout) {
    timeout_ = timeout;
}

HttpClient::RequestId HttpClient::get(std::string url, const HttpHeaders& headers, Completion completion) {
    return start("GET", std::move(url), headers, {}, std::move(completion));
}

HttpClient::RequestId HttpClient::post(std::string url, const HttpHeaders& headers, std::string body,
                                       Completion completion) {
    return start("POST", std::move(url), headers, std::move(body), std::move(completion));
}

}  // namespace platform
