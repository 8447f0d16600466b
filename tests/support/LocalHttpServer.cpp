#include "tests/support/LocalHttpServer.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>
#include <thread>

namespace test_support {

LocalHttpServer::LocalHttpServer() { server_.set_tcp_nodelay(true); }

LocalHttpServer::~LocalHttpServer() { stop(); }

void LocalHttpServer::start() {
    port_ = server_.bind_to_any_port("127.0.0.1");
    if (port_ <= 0) throw std::runtime_error("the test server found no free port on 127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    // A stop before the loop runs would be missed by the server (and its thread never end):
    // start returns once it listens.
    for (int waited = 0; !server_.is_running(); ++waited) {
        if (waited == 10000) throw std::runtime_error("the test server on 127.0.0.1 did not start listening");
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

void LocalHttpServer::stop() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    released_.notify_all();
    if (!thread_.joinable()) return;
    server_.stop();
    thread_.join();
}

std::string LocalHttpServer::url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

void LocalHttpServer::holdReply(std::chrono::milliseconds limit) {
    std::unique_lock lock(mutex_);
    released_.wait_for(lock, limit, [this] { return stopping_; });
}

int refusedPort() {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    socklen_t length = sizeof address;
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        if (fd >= 0) ::close(fd);
        throw std::runtime_error("no free port");
    }
    ::close(fd);
    return ntohs(address.sin_port);
}

}  // namespace test_support
