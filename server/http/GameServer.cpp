#include "server/http/GameServer.h"

#include "server/database/Database.h"
#include "server/database/DatabaseError.h"
#include "server/database/Schema.h"
#include "server/http/Refusal.h"
#include "server/http/Reply.h"
#include "server/http/RequestLog.h"
#include "server/http/StartupError.h"
#include "server/progress/LevelCatalogue.h"

#include "platform/log/DebugLog.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <system_error>

namespace server {
namespace {

constexpr const char* kApiPrefix = "/api/client/v1/user/";
constexpr const char* kJson = "application/json";

// The data folder holds password hashes and the codes of the outbox: owner only, also when
// it existed before with wider permissions.
void prepareDataFolder(const std::filesystem::path& folder) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) throw StartupError("cannot create the data folder " + folder.string() + ": " + error.message());
    if (!std::filesystem::is_directory(folder, error))
        throw StartupError("the data folder " + folder.string() + " is not a folder");
    if (::chmod(folder.c_str(), 0700) != 0)
        throw StartupError("cannot make the data folder " + folder.string() + " private: " + std::strerror(errno));
}

// The database file is created owner-only before SQLite opens it; SQLite gives its -wal and
// -shm files the same permissions. Files left by an earlier start are made owner-only too.
void makeDatabaseFilesPrivate(const std::filesystem::path& file) {
    int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) throw StartupError("cannot use the accounts database " + file.string() + ": " + std::strerror(errno));
    ::close(fd);
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
        std::filesystem::path path = file.string() + suffix;
        if (::chmod(path.c_str(), 0600) != 0 && errno != ENOENT)
            throw StartupError("cannot make " + path.string() + " private: " + std::strerror(errno));
    }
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

// The reply to requests the HTTP layer refuses itself: the game's JSON shape. The game reads
// only replies with status 200, so a body that is too large keeps its message that way.
HttpResponse refusalReply(int status, std::string_view message) {
    HttpResponse response;
    response.status = status == 413 ? 200 : status;
    response.contentType = kJson;
    response.body = Reply::failure(message);
    response.headers.emplace_back("Cache-Control", "no-store");
    return response;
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
    if (target.engine == DatabaseEngine::Sqlite) makeDatabaseFilesPrivate(target.file);
    migrateDatabase(target, clock.now());
    try {
        context_ = std::make_unique<ServerContext>(settings, clock, target);
    } catch (const std::exception& error) {
        throw StartupError(error.what());
    }
    accounts_ = std::make_unique<AccountHandlers>(*context_);
    gold_ = std::make_unique<GoldHandlers>(*context_);
    progress_ = std::make_unique<ProgressHandlers>(*context_, LevelCatalogue::compiled());
    passwords_ = std::make_unique<PasswordHandlers>(*context_);
    if (!settings.webRoot.empty()) {
        std::string error;
        web_ = std::make_unique<WebFiles>(settings.webRoot, error);
        if (!error.empty()) throw StartupError(error);
        platform::DebugLog::info("web game: " + std::to_string(web_->fileCount()) + " files from " +
                                 settings.webRoot.string() + ", " + std::to_string(web_->transferBytes()) +
                                 " bytes compressed");
    }

    if (settings.tlsEnabled()) {
        for (const std::filesystem::path& file : {settings.tlsCertificate, settings.tlsKey}) {
            std::error_code error;
            if (!std::filesystem::is_regular_file(file, error))
                throw StartupError("the TLS file " + file.string() + " does not exist");
        }
    }
    TlsFiles tls{settings.tlsCertificate, settings.tlsKey};
    http_ = std::make_unique<HttpServer>(httpLimits(settings), router_, refusalReply,
                                         settings.tlsEnabled() ? &tls : nullptr);
    addRoutes();
}

HttpLimits GameServer::httpLimits(const ServerSettings& settings) {
    HttpLimits limits;
    limits.request.maxBodyBytes = kMaxBodyBytes;
    limits.requestTimeout = std::chrono::seconds(settings.requestTimeoutSeconds);
    limits.maxConnections = settings.maxConnections;
    limits.maxConnectionsPerAddress = settings.maxConnectionsPerAddress;
    limits.workerThreads = settings.threads;
    return limits;
}

GameServer::~GameServer() = default;

void GameServer::addRoutes() {
    auto add = [this](const char* method, const char* name, Handler handler) {
        router_.add(method, std::string(kApiPrefix) + name,
                    [this, handler = std::move(handler)](const HttpRequest& request) { return serve(request, handler); });
    };
    add("POST", "register", [this](const HttpRequest& q) { return accounts_->registerAccount(q); });
    add("POST", "login", [this](const HttpRequest& q) { return accounts_->login(q); });
    add("GET", "getCode", [this](const HttpRequest& q) { return accounts_->getCode(q); });
    add("GET", "account", [this](const HttpRequest& q) { return gold_->balance(q); });
    add("POST", "consumeGold", [this](const HttpRequest& q) { return gold_->consumeGold(q); });
    add("POST", "addGold", [this](const HttpRequest& q) { return gold_->addGold(q); });
    add("GET", "progress", [this](const HttpRequest& q) { return progress_->progress(q); });
    add("POST", "syncProgress", [this](const HttpRequest& q) { return progress_->syncProgress(q); });
    add("POST", "reportWin", [this](const HttpRequest& q) { return progress_->reportWin(q); });
    add("POST", "reportSkip", [this](const HttpRequest& q) { return progress_->reportSkip(q); });
    add("GET", "records", [this](const HttpRequest& q) { return progress_->records(q); });
    add("POST", "retrievePassword", [this](const HttpRequest& q) { return passwords_->retrievePassword(q); });
    add("POST", "resetPassword", [this](const HttpRequest& q) { return passwords_->resetPassword(q); });
    router_.add("GET", kHealthPath, [this](const HttpRequest& request) {
        auto started = std::chrono::steady_clock::now();
        HttpResponse response = health();
        std::chrono::duration<double, std::milli> elapsed = std::chrono::steady_clock::now() - started;
        logRequest({request.method, request.path, request.remoteAddress, response.status,
                    response.status == 200 ? "success" : "unhealthy", {}, elapsed.count()});
        return response;
    });
    if (web_) router_.addPrefix("GET", "/", [this](const HttpRequest& q) { return serveWebFile(q); });
}

// Every path beside the API's own: a file of the web game, or 404 in the game's JSON shape.
HttpResponse GameServer::serveWebFile(const HttpRequest& request) const {
    std::optional<WebReply> reply;
    if (request.path.rfind("/api/", 0) != 0)
        reply = web_->serve(request.path, request.header("Accept-Encoding"), request.header("If-None-Match"));
    if (!reply) return refusalReply(404, "unknown request");
    HttpResponse response;
    response.status = reply->status;
    response.contentType = std::move(reply->contentType);
    response.sharedBody = std::move(reply->body);
    response.headers = std::move(reply->headers);
    return response;
}

HttpResponse GameServer::serve(const HttpRequest& request, const Handler& handler) {
    auto started = std::chrono::steady_clock::now();
    HttpResponse response;
    std::string outcome;
    std::string detail;
    try {
        std::string appId = request.header("appId");
        if (appId.empty()) throw Refusal("the request has no application id");
        if (appId != settings_.appId) throw Refusal("wrong application id");
        response.body = Reply::success(handler(request));
        outcome = "success";
    } catch (const Refusal& refusal) {
        response.body = Reply::failure(refusal.what());
        outcome = "refused";
        detail = refusal.what();
    } catch (const std::exception& error) {
        response.body = Reply::failure("server error, please try again later");
        outcome = "error";
        detail = error.what();
    }
    response.contentType = kJson;
    response.headers.emplace_back("Cache-Control", "no-store");
    std::chrono::duration<double, std::milli> elapsed = std::chrono::steady_clock::now() - started;
    logRequest({request.method, request.path, request.remoteAddress, response.status, outcome, detail, elapsed.count()});
    return response;
}

// For the load balancer: 200 while this server takes requests and reaches its database, 503
// while it drains or when the database does not answer.
HttpResponse GameServer::health() {
    std::string status = "ok";
    if (draining_) {
        status = "draining";
    } else {
        try {
            auto database = context_->database.acquire();
            database->prepare("SELECT 1").run();
        } catch (const std::exception& error) {
            status = "database unreachable";
            platform::DebugLog::error(std::string("health: the database does not answer: ") + error.what());
        }
    }
    HttpResponse response;
    response.status = status == "ok" ? 200 : 503;
    response.contentType = kJson;
    response.headers.emplace_back("Cache-Control", "no-store");
    platform::OrderedJson body;
    body["status"] = status;
    response.body = body.dump();
    return response;
}

int GameServer::bind() {
    port_ = http_->bind(settings_.address, settings_.port);
    return port_;
}

void GameServer::run() { http_->run(); }

void GameServer::stop() { http_->stop(); }

std::string GameServer::baseUrl() const {
    std::string host = settings_.address.find(':') != std::string::npos ? "[" + settings_.address + "]" : settings_.address;
    return std::string(settings_.tlsEnabled() ? "https://" : "http://") + host + ":" + std::to_string(port_);
}

}  // namespace server
