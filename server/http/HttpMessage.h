#pragma once
// A request as the HTTP layer hands it to a route, and the reply the route gives back.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace server {

using HttpHeaders = std::vector<std::pair<std::string, std::string>>;

struct HttpRequest {
    std::string method;         // "GET", "POST", ... as sent
    std::string path;           // the target before '?', %XX decoded
    std::string query;          // the target after '?', as sent
    HttpHeaders headers;        // in the order received
    std::string body;
    std::string remoteAddress;  // the TCP peer: "203.0.113.7" or "2001:db8::1"

    // Header names are matched without regard to case; an absent header reads as "".
    bool hasHeader(std::string_view name) const;
    std::string header(std::string_view name) const;
};

struct HttpResponse {
    int status = 200;
    std::string contentType;
    std::string body;
    // A body that many replies share (a web file): sent in place of `body`, from this one
    // copy, however many clients read it at once.
    std::shared_ptr<const std::string> sharedBody;
    HttpHeaders headers;  // beyond Content-Type, Content-Length and Connection

    std::string_view content() const { return sharedBody ? std::string_view(*sharedBody) : std::string_view(body); }
};

using HttpHandler = std::function<HttpResponse(const HttpRequest&)>;

}  // namespace server
