#pragma once
// The game server: the eight account and gold requests over HTTP (HTTPS when a certificate
// is set). Every reply has status 200 with a JSON body, except for unknown paths.

#include "server/config/ServerSettings.h"
#include "server/handlers/AccountHandlers.h"
#include "server/handlers/GoldHandlers.h"
#include "server/handlers/PasswordHandlers.h"
#include "server/handlers/ServerContext.h"
#include "server/util/Clock.h"

#include "platform/json/Json.h"

#include <httplib.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>

namespace server {

class GameServer {
public:
    static constexpr std::size_t kMaxBodyBytes = 16 * 1024;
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

    int port() const { return port_; }
    std::string baseUrl() const;

private:
    using Handler = std::function<platform::OrderedJson(const httplib::Request&)>;

    void addRoutes();
    void serve(const httplib::Request& request, httplib::Response& response, const Handler& handler);

    const ServerSettings& settings_;
    std::unique_ptr<ServerContext> context_;
    std::unique_ptr<AccountHandlers> accounts_;
    std::unique_ptr<GoldHandlers> gold_;
    std::unique_ptr<PasswordHandlers> passwords_;
    std::unique_ptr<httplib::Server> http_;
    int port_ = 0;
    std::atomic<bool> stopRequested_{false};
    std::atomic<bool> running_{false};
};

}  // namespace server
