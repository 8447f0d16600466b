#pragma once
// Which handler answers a request: exact method and path first, then the longest matching
// path prefix. Routes are added before the server runs and only read while it does.

#include "server/http/HttpMessage.h"

#include <string>
#include <string_view>
#include <vector>

namespace server {

class Router {
public:
    void add(std::string method, std::string path, HttpHandler handler);
    // Every path that starts with `prefix` and has no exact route (e.g. "/" for static files).
    void addPrefix(std::string method, std::string prefix, HttpHandler handler);

    // Null when no route takes the request. HEAD finds the GET routes.
    const HttpHandler* find(std::string_view method, std::string_view path) const;

private:
    struct Route {
        std::string method;
        std::string path;
        bool prefix;
        HttpHandler handler;
    };
    std::vector<Route> routes_;
};

}  // namespace server
