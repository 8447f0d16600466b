#pragma once
// Asynchronous HTTP client on libcurl's multi interface, driven by poll() once per frame on
// the main loop; no threads of our own.
//
// get() and post() only queue a transfer. poll() moves every transfer forward without
// blocking and runs the completions of finished ones. A completion never runs in the frame
// that started its request: at the earliest in the second poll() after get() or post().
// Every request has a time-out. Destroying the client cancels all transfers; their
// completions are not called.

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

using HttpHeaders = std::vector<std::pair<std::string, std::string>>;

struct HttpResponse {
    // The HTTP status of a complete reply, or 0 when no complete reply arrived (refused
    // connection, time-out, bad URL, reply cut short); then `error` says why.
    std::int64_t status = 0;
    std::string body;
    std::string error;
};

class HttpClient {
public:
    using Completion = std::function<void(const HttpResponse&)>;
    using RequestId = std::uint64_t;

    static constexpr std::chrono::milliseconds kDefaultTimeout{15000};
    // Reply bodies beyond this size end the transfer as a failure.
    static constexpr std::size_t kMaxBodyBytes = 8u << 20;

    explicit HttpClient(std::chrono::milliseconds timeout = kDefaultTimeout);
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // Time-out for the whole of each request started from now on (connect, send, reply).
    void setTimeout(std::chrono::milliseconds timeout);
    std::chrono::milliseconds timeout() const { return timeout_; }

    // Headers are sent exactly as given; a POST without "Content-Type" sends none.
    RequestId get(std::string url, const HttpHeaders& headers, Completion completion);
    RequestId post(std::string url, const HttpHeaders& headers, std::string body, Completion completion);
    // Drops a request; its completion is not called. Unknown ids are ignored.
    void cancel(RequestId id);

    // Called once per frame. Completions may start or cancel requests, but must not destroy
    // the client.
    void poll();
    // Requests started and not yet completed or cancelled.
    std::size_t pending() const { return transfers_.size(); }

private:
    struct Transfer;

    RequestId start(std::string method, std::string url, const HttpHeaders& headers, std::string body,
                    Completion completion);
    static std::size_t receive(char* data, std::size_t size, std::size_t count, void* transfer);

    [[maybe_unused]] void* multi_ = nullptr;  // libcurl's multi handle; the web build has none
    std::chrono::milliseconds timeout_;
    std::uint64_t frame_ = 0;
    RequestId nextId_ = 1;
    std::map<RequestId, std::unique_ptr<Transfer>> transfers_;
};

}  // namespace platform
