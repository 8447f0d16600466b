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
#include "server/http/ServerMetrics.h"
#include "server/util/AddressRanges.h"
#include "server/util/Clock.h"
#include "server/web/WebFiles.h"

#include "platform/json/Json.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace server {

class GameServer {
public:
    static constexpr std::size_t kMaxBodyBytes = 16 * 1024;
    // The load balancer's health check, beside the game's API.
    static constexpr const char* kHealthPath = "/health";
    // Prometheus's scrape, answered to the addresses of metrics_allow.
    static constexpr const char* kMetricsPath = "/metrics";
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
    void addMetrics();
    HttpResponse serve(const HttpRequest& request, const Handler& handler, ServerMetrics::Route& metrics);
    // /health from the last database check while it is fresh; nothing when it is not.
    std::optional<HttpResponse> cachedHealth();
    // /health after a database check (one at a time; those waiting meanwhile take its result).
    HttpResponse checkedHealth();
    HttpResponse healthReply(const std::string& status) const;
    HttpResponse metricsReply(const HttpRequest& request);
    // Logs the request and counts it for /metrics.
    void record(const HttpRequest& request, const HttpResponse& response, ServerMetrics::Route& metrics,
                ServerMetrics::Outcome outcome, std::string_view outcomeText, std::string_view detail,
                std::chrono::steady_clock::time_point started);
    HttpResponse serveWebFile(const HttpRequest& request) const;

    const ServerSettings& settings_;
    ServerMetrics metrics_;
    AddressRanges metricsAllowed_;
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
    // The last database check of /health: its time (steady clock, ms) and its result.
    std::mutex healthCheck_;
    std::atomic<std::int64_t> healthCheckedAt_{0};
    std::atomic<bool> healthChecked_{false};
    std::atomic<bool> databaseReachable_{false};
};

}  // namespace server
