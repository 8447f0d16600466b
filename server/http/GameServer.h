#pragma once
// The game server: the eight account and gold requests over HTTP (HTTPS when a certificate
// is set). Every reply has a JSON body and status 200, except for unknown paths and requests
// the HTTP layer refuses before reading them (their status says why).

#include "server/config/ServerSettings.h"
#include "server/handlers/AccountHandlers.h"
#include "server/handlers/GoldHandlers.h"
#include "server/handlers/ProgressHandlers.h"
#include "server/handlers/PasswordHandlers.h"
#include "server/handlers/ServerContext.h"
#include "server/http/HttpServer.h"
#include "server/http/Router.h"
#include "server/util/Clock.h"
#include "server/web/WebFiles.h"

#include "platform/json/Json.h"

#include <atomic>
#include <functional>
#include <memory>
#include <string>

namespace server {

class GameServer {
public:
    static constexpr std::size_t kMaxBodyBytes = 16 * 1024;
    // The load balancer's health check, beside the game's API.
    static constexpr const char* kHealthPath = "/health";
    static constexpr const char* kDatabaseFileName = server::kDatabaseFileName;

    // Prepares the data folder and the accounts database (creating or migrating it).
    // Throws StartupError.
    GameServer(const ServerSettings& settings, const Clock& clock);
    ~GameServer();
    GameServer(const GameServer&) = delete;
    GameServer& operator=(const GameServer&) = delete;

    // Binds the address and port; returns the port (the chosen one for port 0). Throws
    // StartupError.
    int bind();
    // Serves until stop(). Call after bind().
    void run();
    // From any thread, also before run() has begun.
    void stop();
    // From any thread: /health answers 503 "draining" from now on, so that a load balancer
    // sends no more requests; the server goes on serving until stop().
    void startDraining() { draining_ = true; }

    int port() const { return port_; }
    std::string baseUrl() const;
    // The routes beside the game's API; add more before run().
    Router& routes() { return router_; }

    // The bounds of the HTTP layer for these settings.
    static HttpLimits httpLimits(const ServerSettings& settings);

private:
    using Handler = std::function<platform::OrderedJson(const HttpRequest&)>;

    void addRoutes();
    HttpResponse serve(const HttpRequest& request, const Handler& handler);
    HttpResponse health();
    HttpResponse serveWebFile(const HttpRequest& request) const;

    const ServerSettings& settings_;
    std::unique_ptr<ServerContext> context_;
    std::unique_ptr<AccountHandlers> accounts_;
    std::unique_ptr<GoldHandlers> gold_;
    std::unique_ptr<ProgressHandlers> progress_;
    std::unique_ptr<PasswordHandlers> passwords_;
    std::unique_ptr<WebFiles> web_;  // the web game at /, when web_root is set
    Router router_;
    std::unique_ptr<HttpServer> http_;
    int port_ = 0;
    std::atomic<bool> draining_{false};
};

}  // namespace server
