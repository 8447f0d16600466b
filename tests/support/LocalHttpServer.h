#pragma once
// A cpp-httplib server on 127.0.0.1, on a free port, answering on its own thread. The test
// adds its routes through routes() and then calls start(); stop() (or the destructor) first
// lets go of handlers that hold their reply back, then ends the server and joins its thread.

#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace test_support {

class LocalHttpServer {
public:
    LocalHttpServer();
    ~LocalHttpServer();
    LocalHttpServer(const LocalHttpServer&) = delete;
    LocalHttpServer& operator=(const LocalHttpServer&) = delete;

    httplib::Server& routes() { return server_; }
    void start();
    void stop();

    int port() const { return port_; }
    // "http://127.0.0.1:PORT" followed by `path`.
    std::string url(const std::string& path = "") const;

    // For a handler that answers late: waits for `limit`, or less if the server stops first.
    void holdReply(std::chrono::milliseconds limit);

private:
    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
    std::mutex mutex_;
    std::condition_variable released_;
    bool stopping_ = false;
};

// A port on 127.0.0.1 that refuses connections: bound once, then closed again.
int refusedPort();

}  // namespace test_support
