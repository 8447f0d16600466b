#include "server/http/GameServer.h"

#include "server/database/Database.h"
#include "server/database/DatabaseError.h"
#include "server/database/Schema.h"
#include "server/http/Refusal.h"
#include "server/http/Reply.h"
#include "server/http/StartupError.h"

#include "platform/log/DebugLog.h"

#include <sys/stat.h>

#include <chrono>
#include <system_error>
#include <thread>

namespace server {
namespace {

constexpr const char* kApiPrefix = "/api/client/v1/user/";
constexpr const char* kJson = "application/json";

void prepareDataFolder(const std::filesystem::path& folder) {
    std::error_code error;
    bool created = std::filesystem::create_directories(folder, error);
    if (error) throw StartupError("cannot create the data folder " + folder.string() + ": " + error.message());
    if (!std::filesystem::is_directory(folder, error))
        throw StartupError("the data folder " + folder.string() + " is not a folder");
    // It holds password hashes and the codes of the outbox: owner only.
    if (created) ::chmod(folder.c_str(), 0700);
}

void migrateDatabase(const DatabaseTarget& target, std::int64_t now) {
    std::string where = target.shown();
    try {
        Database database(target);
        int found = Schema::migrate(database, now);
        if (found == 0)
            platform::DebugLog::info("accounts database " + where + " created (schema version " +
                                     std::to_string(Schema::kVersion) + ")");
        else if (found < Schema::kVersion)
            platform::DebugLog::info("accounts database " + where + " migrated from schema version " +
                                     std::to_string(found) + " to " + std::to_string(Schema::kVersion));
        else
            platform::DebugLog::info("accounts database " + where + " (schema version " +
                                     std::to_string(found) + ")");
    } catch (const SchemaError& error) {
        throw StartupError("cannot use the accounts database " + where + ": " + error.what());
    } catch (const DatabaseError& error) {
        throw StartupError("cannot use the accounts database " + where + ": " + error.what());
    }
}

}  // namespace

GameServer::GameServer(const ServerSettings& settings, const Clock& clock) : settings_(settings) {
    prepareDataFolder(settings.dataDir);
    DatabaseTarget target;
    try {
        target = databaseTarget(settings);
    } catch (const std::runtime_error& error) {
        throw StartupError(error.what());
    }
    migrateDatabase(target, clock.now());
    try {
        context_ = std::make_unique<ServerContext>(settings, clock, target);
    } catch (const std::exception& error) {
        throw StartupError(error.what());
    }
    accounts_ = std::make_unique<AccountHandlers>(*context_);
    gold_ = std::make_unique<GoldHandlers>(*context_);
    passwords_ = std::make_unique<PasswordHandlers>(*context_);

    if (settings.tlsEnabled()) {
        for (const std::filesystem::path& file : {settings.tlsCertificate, settings.tlsKey}) {
            std::error_code error;
            if (!std::filesystem::is_regular_file(file, error))
                throw StartupError("the TLS file " + file.string() + " does not exist");
        }
        auto secure = std::make_unique<httplib::SSLServer>(settings.tlsCertificate.c_str(), settings.tlsKey.c_str());
        if (!secure->is_valid())
            throw StartupError("cannot load the TLS certificate " + settings.tlsCertificate.string() + " with the key " +
                               settings.tlsKey.string() + " (PEM files that belong together are needed)");
        http_ = std::move(secure);
    } else {
        http_ = std::make_unique<httplib::Server>();
    }

    int threads = settings.threads;
    http_->new_task_queue = [threads] { return new httplib::ThreadPool(static_cast<std::size_t>(threads)); };
    http_->set_tcp_nodelay(true);
    http_->set_payload_max_length(kMaxBodyBytes);
    http_->set_keep_alive_max_count(1000);
    http_->set_read_timeout(std::chrono::seconds(10));
    http_->set_write_timeout(std::chrono::seconds(10));
    http_->set_error_handler([](const httplib::Request&, httplib::Response& response) {
        if (response.status == 413) {
            // The game reads only replies with status 200.
            response.status = 200;
            response.set_content(Reply::failure("the request is too large"), kJson);
        } else if (response.status == 404) {
            response.set_content(Reply::failure("unknown request"), kJson);
        } else {
            response.set_content(Reply::failure("the request could not be read"), kJson);
        }
    });
    addRoutes();
}

GameServer::~GameServer() = default;

void GameServer::addRoutes() {
    auto get = [this](const char* name, Handler handler) {
        http_->Get(std::string(kApiPrefix) + name, [this, handler](const httplib::Request& q, httplib::Response& r) {
            serve(q, r, handler);
        });
    };
    auto post = [this](const char* name, Handler handler) {
        http_->Post(std::string(kApiPrefix) + name, [this, handler](const httplib::Request& q, httplib::Response& r) {
            serve(q, r, handler);
        });
    };
    post("register", [this](const httplib::Request& q) { return accounts_->registerAccount(q); });
    post("login", [this](const httplib::Request& q) { return accounts_->login(q); });
    get("getCode", [this](const httplib::Request& q) { return accounts_->getCode(q); });
    get("account", [this](const httplib::Request& q) { return gold_->balance(q); });
    post("consumeGold", [this](const httplib::Request& q) { return gold_->consumeGold(q); });
    post("addGold", [this](const httplib::Request& q) { return gold_->addGold(q); });
    post("retrievePassword", [this](const httplib::Request& q) { return passwords_->retrievePassword(q); });
    post("resetPassword", [this](const httplib::Request& q) { return passwords_->resetPassword(q); });
}

void GameServer::serve(const httplib::Request& request, httplib::Response& response, const Handler& handler) {
    std::string body;
    std::string outcome;
    try {
        if (!request.has_header("appId")) throw Refusal("the request has no application id");
        if (request.get_header_value("appId") != settings_.appId) throw Refusal("wrong application id");
        body = Reply::success(handler(request));
        outcome = "success";
    } catch (const Refusal& refusal) {
        body = Reply::failure(refusal.what());
        outcome = std::string("refused: ") + refusal.what();
    } catch (const std::exception& error) {
        platform::DebugLog::error(request.method + " " + request.path + " failed: " + error.what());
        body = Reply::failure("server error, please try again later");
        outcome = "server error";
    }
    response.status = 200;
    response.set_header("Cache-Control", "no-store");
    response.set_content(body, kJson);
    platform::DebugLog::debug(request.method + " " + request.path + " from " + request.remote_addr + ": " + outcome);
}

int GameServer::bind() {
    if (settings_.port == 0) {
        port_ = http_->bind_to_any_port(settings_.address);
        if (port_ <= 0) throw StartupError("cannot listen on " + settings_.address + " (is the address on this machine?)");
    } else {
        if (!http_->bind_to_port(settings_.address, settings_.port))
            throw StartupError("cannot listen on " + settings_.address + " port " + std::to_string(settings_.port) +
                               " (is another server running there, or the address not on this machine?)");
        port_ = settings_.port;
    }
    return port_;
}

void GameServer::run() {
    running_ = true;
    if (!stopRequested_) http_->listen_after_bind();
    running_ = false;
}

void GameServer::stop() {
    stopRequested_ = true;
    // httplib ignores stop() until its accept loop runs; wait for that if run() has begun.
    while (running_ && !http_->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    http_->stop();
}

std::string GameServer::baseUrl() const {
    std::string host = settings_.address.find(':') != std::string::npos ? "[" + settings_.address + "]" : settings_.address;
    return std::string(settings_.tlsEnabled() ? "https://" : "http://") + host + ":" + std::to_string(port_);
}

}  // namespace server
