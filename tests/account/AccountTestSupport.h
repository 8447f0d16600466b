#pragma once
// Test fixtures for the account and player code: a temporary folder, a capture of the debug
// log, a game server on 127.0.0.1 that records what it receives and answers as told, and a
// headless game scene holding the account data, the server client and the message line on
// the real save store.

#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "account/DataLogin.h"
#include "account/EventManage.h"
#include "account/NetClient.h"
#include "platform/engine/ui/Label.h"
#include "platform/headless/HeadlessDriver.h"
#include "platform/log/DebugLog.h"
#include "platform/store/CredentialStore.h"
#include "platform/store/KeyValueStore.h"
#include "player/LocalData.h"
#include "player/SaveStore.h"
#include "screens/ViewSystemTips.h"

namespace account_test {

class TempFolder {
public:
    TempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "crateline-data-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
    }
    ~TempFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

// Sends the debug log, at every level, to a file while alive.
class LogCapture {
public:
    explicit LogCapture(std::filesystem::path file) : file_(std::move(file)) {
        platform::DebugLog::setLevel(platform::LogLevel::Debug);
        platform::DebugLog::setDestination(file_.string());
    }
    ~LogCapture() { platform::DebugLog::setDestination("stderr"); }

    std::vector<std::string> lines() const {
        std::ifstream in(file_);
        std::vector<std::string> result;
        for (std::string line; std::getline(in, line);) result.push_back(line);
        return result;
    }
    std::string text() const {
        std::string all;
        for (const std::string& line : lines()) all += line + "\n";
        return all;
    }
    // The lines written through Utils::Log, without the level mark and the prefix.
    std::vector<std::string> debugLines() const {
        const std::string prefix = "[debug] -------DEBUG---------:";
        std::vector<std::string> result;
        for (const std::string& line : lines())
            if (line.rfind(prefix, 0) == 0) result.push_back(line.substr(prefix.size()));
        return result;
    }
    bool contains(const std::string& fragment) const { return text().find(fragment) != std::string::npos; }

private:
    std::filesystem::path file_;
};

struct ReceivedRequest {
    std::string method;
    std::string path;
    std::string target;  // path and query as sent
    httplib::Headers headers;
    std::string body;

    std::string header(const std::string& name) const {
        auto found = headers.find(name);
        return found == headers.end() ? std::string("<none>") : found->second;
    }
    bool hasHeader(const std::string& name) const { return headers.count(name) > 0; }
};

// The eight request paths on one server; each answers with the reply set for its path
// (status 200 and {"status":"success","result":"ok"} unless told otherwise).
class GameServer {
public:
    struct Reply {
        int status = 200;
        std::string body = R"({"status":"success","result":"ok"})";
        std::chrono::milliseconds delay{0};
    };

    GameServer() {
        server_.set_tcp_nodelay(true);
        auto handle = [this](const httplib::Request& request, httplib::Response& response) {
            Reply reply;
            {
                std::unique_lock lock(mutex_);
                received_.push_back({request.method, request.path, request.target, request.headers, request.body});
                auto found = replies_.find(request.path);
                if (found != replies_.end()) reply = found->second;
                if (reply.delay.count() > 0) released_.wait_for(lock, reply.delay, [this] { return stopping_; });
            }
            response.status = reply.status;
            response.set_content(reply.body, "application/json");
        };
        for (const char* name : {"register", "login", "getCode", "account", "consumeGold", "resetPassword",
                                 "retrievePassword", "addGold"}) {
            const std::string path = std::string("/api/client/v1/user/") + name;
            server_.Get(path, handle);
            server_.Post(path, handle);
        }
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
    }
    ~GameServer() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        released_.notify_all();
        server_.stop();
        thread_.join();
    }

    std::string baseUrl() const { return "http://127.0.0.1:" + std::to_string(port_); }
    void reply(const std::string& name, Reply reply) {
        std::lock_guard lock(mutex_);
        replies_["/api/client/v1/user/" + name] = std::move(reply);
    }
    void reply(const std::string& name, int status, std::string body) { this->reply(name, Reply{status, std::move(body)}); }
    std::vector<ReceivedRequest> received() {
        std::lock_guard lock(mutex_);
        return received_;
    }

private:
    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
    std::mutex mutex_;
    std::condition_variable released_;
    bool stopping_ = false;
    std::map<std::string, Reply> replies_;
    std::vector<ReceivedRequest> received_;
};

// A port on 127.0.0.1 that refuses connections: bound once, then closed again.
inline int refusedPort() {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    socklen_t length = sizeof address;
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        throw std::runtime_error("no free port");
    ::close(fd);
    return ntohs(address.sin_port);
}

// The stores in a temporary folder, handed to the game as its save store.
class Stores {
public:
    explicit Stores(const std::filesystem::path& folder)
        : folder_(folder),
          values_(std::make_unique<platform::KeyValueStore>(folder / "save.db")),
          credentials_(std::make_unique<platform::CredentialStore>(folder / "credentials",
                                                                   platform::CredentialStore::Backend::FileOnly)) {
        SaveStore::Use(values_.get(), credentials_.get());
    }
    ~Stores() { SaveStore::Use(nullptr, nullptr); }

    platform::KeyValueStore& values() { return *values_; }
    platform::CredentialStore& credentials() { return *credentials_; }
    // Closes and opens both again, as a restart of the game does; unflushed changes are gone.
    void reopen() {
        SaveStore::Use(nullptr, nullptr);
        values_.reset();
        values_ = std::make_unique<platform::KeyValueStore>(folder_ / "save.db");
        credentials_ = std::make_unique<platform::CredentialStore>(folder_ / "credentials",
                                                                   platform::CredentialStore::Backend::FileOnly);
        SaveStore::Use(values_.get(), credentials_.get());
    }

private:
    std::filesystem::path folder_;
    std::unique_ptr<platform::KeyValueStore> values_;
    std::unique_ptr<platform::CredentialStore> credentials_;
};

// Singletons of the data classes start over for every fixture.
inline void resetSingletons() {
    LocalData::ResetInstance();
    EventManage::ResetInstance();
}

// The account objects of the game scene on a headless engine, the stores in a temporary
// folder. Build order as in the game: message line, account data, server client.
class AccountScene {
public:
    explicit AccountScene(const std::string& serverUrl, std::chrono::milliseconds timeout = std::chrono::seconds(10))
        : log_(folder_ / "debug.log"), stores_(folder_.path()) {
        resetSingletons();
        platform::GameObject* tips = driver_.scene().CreateObject("ViewSystemTips");
        tipsLabel_ = tips->AddComponent<platform::Label>();
        auto* line = tips->AddComponent<ViewSystemTips>();
        line->textTips = tipsLabel_;
        dataLogin_ = driver_.scene().CreateObject("DataLogin")->AddComponent<DataLogin>();
        netClient_ = driver_.scene().CreateObject("NetClient")->AddComponent<NetClient>();
        netClient_->webURL = serverUrl;
        netClient_->appId = "123456";
        netClient_->httpTimeout = timeout;
    }

    platform::HeadlessDriver& driver() { return driver_; }
    DataLogin& data() { return *dataLogin_; }
    NetClient& client() { return *netClient_; }
    LocalData& local() { return LocalData::GetInstance(); }
    Stores& stores() { return stores_; }
    LogCapture& log() { return log_; }
    TempFolder& folder() { return folder_; }
    ViewSystemTips& tips() { return *ViewSystemTips::instance; }
    bool tipShown() const { return ViewSystemTips::instance && ViewSystemTips::instance->gameObject().activeSelf(); }
    std::string tipText() const { return tipsLabel_->text; }

    // Steps frames until the client is idle again (or ten seconds of real time have passed);
    // returns the number of frames it took.
    int stepUntilIdle() {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        int frames = 0;
        while (netClient_->IsBusy && std::chrono::steady_clock::now() < deadline) {
            driver_.step();
            ++frames;
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        return frames;
    }

private:
    TempFolder folder_;
    LogCapture log_;
    Stores stores_;
    platform::HeadlessDriver driver_;
    platform::Label* tipsLabel_ = nullptr;
    DataLogin* dataLogin_ = nullptr;
    NetClient* netClient_ = nullptr;
};

}  // namespace account_test
