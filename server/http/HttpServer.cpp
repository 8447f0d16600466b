#include "server/http/HttpServer.h"

#include "server/http/StartupError.h"
#include "server/limits/AddressGroup.h"

#include "platform/log/DebugLog.h"

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/thread_pool.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/http/error.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/beast/http/span_body.hpp>
#include <boost/beast/http/write.hpp>
#include <boost/beast/ssl/ssl_stream.hpp>

#include <openssl/ssl.h>

#include <array>
#include <sstream>
#include <optional>
#include <unordered_map>
#include <unordered_set>

namespace server {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;
using error_code = boost::system::error_code;

using PlainStream = beast::tcp_stream;
using SecureStream = beast::ssl_stream<beast::tcp_stream>;

constexpr std::chrono::seconds kLingerTime{2};
constexpr std::size_t kLingerBytes = 256 * 1024;
constexpr std::chrono::milliseconds kAcceptRetry{50};

// A client error in the request itself (as opposed to the connection ending).
bool isRequestError(const error_code& error) {
    return error.category() == http::make_error_code(http::error::end_of_stream).category() &&
           error != http::error::end_of_stream && error != http::error::partial_message;
}

// The message refers to the response's body, which must outlive it: a reply is sent from
// the response's own bytes, never from a copy.
using OutgoingMessage = http::response<http::span_body<const char>>;

OutgoingMessage toMessage(const HttpResponse& response, bool keepAlive) {
    OutgoingMessage message{static_cast<http::status>(response.status), 11};
    for (const auto& [name, value] : response.headers) message.insert(name, value);
    if (!response.contentType.empty()) message.set(http::field::content_type, response.contentType);
    std::string_view content = response.content();
    message.body() = {content.data(), content.size()};
    message.keep_alive(keepAlive);
    message.prepare_payload();
    return message;
}

class OpenConnection {
public:
    virtual ~OpenConnection() = default;
    // On the event thread, when the server stops: ends the connection if it waits for a request.
    virtual void stopWaiting() = 0;
};

}  // namespace

struct HttpServer::State {
    State(const HttpLimits& serverLimits, const Router& serverRouter, RefusalReply refusalReply)
        : limits(serverLimits),
          router(serverRouter),
          refusal(std::move(refusalReply)),
          workers(static_cast<std::size_t>(serverLimits.workerThreads)) {}

    void accept();
    void onAccept(const error_code& error, tcp::socket socket);
    void refuseAtAccept(tcp::socket& socket, std::string_view message);
    void stopOnEventThread();
    HttpResponse dispatch(const HttpRequest& request) const;

    const HttpLimits limits;
    const Router& router;
    const RefusalReply refusal;
    // Touched only on the event thread. Declared before the event loop, whose pending
    // handlers may hold connections, so that they outlive it.
    std::unordered_set<OpenConnection*> open;
    std::unordered_map<std::string, int> openPerGroup;
    bool stopping = false;
    std::optional<asio::ssl::context> tls;
    asio::io_context events{1};
    tcp::acceptor acceptor{events};
    asio::steady_timer acceptRetry{events};
    asio::thread_pool workers;
};

namespace {

template <class Stream>
class Connection final : public OpenConnection, public std::enable_shared_from_this<Connection<Stream>> {
public:
    Connection(HttpServer::State& state, Stream stream, std::string address)
        : state_(state),
          stream_(std::move(stream)),
          buffer_(state.limits.request.maxHeaderBytes + state.limits.request.maxBodyBytes + 4096),
          address_(std::move(address)),
          group_(addressGroup(address_)) {
        state_.open.insert(this);
        ++state_.openPerGroup[group_];
    }

    // Runs on the event thread: the last reference is always dropped there (workers hand
    // theirs back with the reply).
    ~Connection() override {
        state_.open.erase(this);
        if (--state_.openPerGroup[group_] <= 0) state_.openPerGroup.erase(group_);
    }

    void start() {
        if constexpr (std::is_same_v<Stream, SecureStream>) {
            lowest().expires_after(state_.limits.requestTimeout);
            stream_.async_handshake(asio::ssl::stream_base::server, [self = this->shared_from_this()](error_code error) {
                if (error) return self->lowest().close();
                self->readRequest();
            });
        } else {
            readRequest();
        }
    }

    void stopWaiting() override {
        if (waiting_) lowest().cancel();
    }

private:
    beast::tcp_stream& lowest() { return beast::get_lowest_layer(stream_); }

    void readRequest() {
        if (state_.stopping) return lowest().close();
        parser_.emplace(state_.limits.request);
        waiting_ = true;
        // One deadline for the whole request, however slowly its bytes arrive.
        lowest().expires_after(state_.limits.requestTimeout);
        http::async_read(stream_, buffer_, *parser_, [self = this->shared_from_this()](error_code error, std::size_t) {
            self->onRead(error);
        });
    }

    void onRead(const error_code& error) {
        waiting_ = false;
        if (error) {
            if (!isRequestError(error)) return lowest().close();
            ParseRefusal refusal = parser_->refusalFor(error);
            platform::DebugLog::debug("refused a request from " + address_ + ": " + refusal.message + " (" +
                                      error.message() + ")");
            refused_ = true;
            return write(state_.refusal(refusal.status, refusal.message), false);
        }
        lowest().expires_never();
        bool keepAlive = parser_->keep_alive();
        bool headOnly = parser_->request().method == "HEAD";
        HttpRequest request = std::move(parser_->request());
        parser_.reset();
        request.remoteAddress = address_;
        auto work = asio::make_work_guard(state_.events);
        asio::post(state_.workers, [self = this->shared_from_this(), request = std::move(request), keepAlive,
                                    headOnly, work = std::move(work)]() mutable {
            HttpResponse response = self->state_.dispatch(request);
            asio::io_context& events = self->state_.events;
            asio::post(events, [self = std::move(self), response = std::move(response), keepAlive, headOnly,
                                work = std::move(work)]() mutable {
                self->write(std::move(response), keepAlive, headOnly);
            });
        });
    }

    // `headOnly`: the reply to a HEAD request, whose Content-Length tells the size of a body
    // that is not sent.
    void write(HttpResponse&& response, bool keepAlive, bool headOnly = false) {
        keepAlive = keepAlive && !state_.stopping;
        struct Outgoing {
            HttpResponse response;
            OutgoingMessage message;
        };
        auto out = std::make_shared<Outgoing>();
        out->response = std::move(response);
        out->message = toMessage(out->response, keepAlive);
        if (headOnly) out->message.body() = {};
        lowest().expires_after(state_.limits.writeTimeout);
        http::async_write(stream_, out->message,
                          [self = this->shared_from_this(), out, keepAlive](error_code error, std::size_t) {
                              if (error) return self->lowest().close();
                              if (!keepAlive) return self->close();
                              self->readRequest();
                          });
    }

    // Ends the connection after the last reply. After a refusal it first reads (and drops)
    // what the client still sends for a short while, so that the refusal is not lost to a
    // reset when unread request bytes remain.
    void close() {
        if (!refused_) {
            if constexpr (std::is_same_v<Stream, SecureStream>) {
                lowest().expires_after(kLingerTime);
                stream_.async_shutdown([self = this->shared_from_this()](error_code) { self->lowest().close(); });
            } else {
                lowest().close();
            }
            return;
        }
        if constexpr (std::is_same_v<Stream, SecureStream>) {
            lowest().expires_after(kLingerTime);
            stream_.async_shutdown([self = this->shared_from_this()](error_code) { self->lowest().close(); });
        } else {
            error_code ignored;
            lowest().socket().shutdown(tcp::socket::shutdown_send, ignored);
            lowest().expires_after(kLingerTime);
            drain();
        }
    }

    void drain() {
        lowest().async_read_some(asio::buffer(drainBuffer_), [self = this->shared_from_this()](error_code error,
                                                                                               std::size_t bytes) {
            self->drained_ += bytes;
            if (error || self->drained_ > kLingerBytes) return self->lowest().close();
            self->drain();
        });
    }

    HttpServer::State& state_;
    Stream stream_;
    beast::flat_buffer buffer_;
    std::optional<RequestParser> parser_;
    std::string address_;
    std::string group_;
    bool waiting_ = false;
    bool refused_ = false;
    std::array<char, 4096> drainBuffer_{};
    std::size_t drained_ = 0;
};

}  // namespace

void HttpServer::State::accept() {
    acceptor.async_accept(events, [this](error_code error, tcp::socket socket) { onAccept(error, std::move(socket)); });
}

void HttpServer::State::onAccept(const error_code& error, tcp::socket socket) {
    if (stopping || !acceptor.is_open()) return;
    if (error) {
        // Out of file descriptors, mostly: wait a little instead of spinning.
        platform::DebugLog::warning("accepting a connection failed: " + error.message());
        acceptRetry.expires_after(kAcceptRetry);
        acceptRetry.async_wait([this](error_code waitError) {
            if (!waitError) accept();
        });
        return;
    }
    error_code peerError;
    tcp::endpoint peer = socket.remote_endpoint(peerError);
    if (!peerError) {
        std::string address = peer.address().to_string();
        auto group = openPerGroup.find(addressGroup(address));
        if (static_cast<int>(open.size()) >= limits.maxConnections) {
            refuseAtAccept(socket, "the server is busy, please try again in a moment");
        } else if (group != openPerGroup.end() && group->second >= limits.maxConnectionsPerAddress) {
            platform::DebugLog::debug("refused a connection from " + address + ": too many connections");
            refuseAtAccept(socket, "too many connections from your address");
        } else {
            socket.set_option(tcp::no_delay(true), peerError);
            if (tls) std::make_shared<Connection<SecureStream>>(*this, SecureStream(std::move(socket), *tls), address)->start();
            else std::make_shared<Connection<PlainStream>>(*this, PlainStream(std::move(socket)), address)->start();
        }
    }
    accept();
}

void HttpServer::State::refuseAtAccept(tcp::socket& socket, std::string_view message) {
    error_code ignored;
    if (!tls) {
        HttpResponse response = refusal(503, message);
        OutgoingMessage reply = toMessage(response, false);
        std::ostringstream text;
        text << reply;
        socket.non_blocking(true, ignored);
        socket.write_some(asio::buffer(text.str()), ignored);
    }
    socket.shutdown(tcp::socket::shutdown_both, ignored);
    socket.close(ignored);
}

void HttpServer::State::stopOnEventThread() {
    stopping = true;
    error_code ignored;
    acceptor.close(ignored);
    acceptRetry.cancel();
    for (OpenConnection* connection : open) connection->stopWaiting();
}

HttpResponse HttpServer::State::dispatch(const HttpRequest& request) const {
    const HttpHandler* handler = router.find(request.method, request.path);
    if (!handler) return refusal(404, "unknown request");
    try {
        return (*handler)(request);
    } catch (const std::exception& error) {
        platform::DebugLog::error(request.method + " " + request.path + " failed: " + error.what());
        return refusal(500, "server error, please try again later");
    }
}

HttpServer::HttpServer(const HttpLimits& limits, const Router& router, RefusalReply refusal, const TlsFiles* tls)
    : state_(std::make_unique<State>(limits, router, std::move(refusal))) {
    if (!tls) return;
    std::string cannotLoad = "cannot load the TLS certificate " + tls->certificate.string() + " with the key " +
                             tls->key.string() + " (PEM files that belong together are needed)";
    asio::ssl::context context(asio::ssl::context::tls_server);
    context.set_options(asio::ssl::context::default_workarounds | asio::ssl::context::no_sslv2 |
                        asio::ssl::context::no_sslv3 | asio::ssl::context::no_tlsv1 | asio::ssl::context::no_tlsv1_1);
    error_code error;
    context.use_certificate_chain_file(tls->certificate.string(), error);
    if (!error) context.use_private_key_file(tls->key.string(), asio::ssl::context::pem, error);
    if (error || SSL_CTX_check_private_key(context.native_handle()) != 1) throw StartupError(cannotLoad);
    state_->tls.emplace(std::move(context));
}

HttpServer::~HttpServer() = default;

int HttpServer::bind(const std::string& address, int port) {
    std::string where = port == 0 ? "cannot listen on " + address + " (is the address on this machine?)"
                                  : "cannot listen on " + address + " port " + std::to_string(port) +
                                        " (is another server running there, or the address not on this machine?)";
    error_code error;
    tcp::resolver resolver(state_->events);
    auto endpoints = resolver.resolve(address, std::to_string(port),
                                      tcp::resolver::passive | tcp::resolver::numeric_service, error);
    if (error || endpoints.empty()) throw StartupError(where);
    tcp::endpoint endpoint = endpoints.begin()->endpoint();
    tcp::acceptor& acceptor = state_->acceptor;
    acceptor.open(endpoint.protocol(), error);
    if (!error) acceptor.set_option(tcp::acceptor::reuse_address(true), error);
    if (!error) acceptor.bind(endpoint, error);
    if (!error) acceptor.listen(state_->limits.listenBacklog, error);
    if (error) {
        acceptor.close(error);
        throw StartupError(where);
    }
    return acceptor.local_endpoint().port();
}

void HttpServer::run() {
    state_->accept();
    state_->events.run();
    state_->workers.join();
}

void HttpServer::stop() {
    asio::post(state_->events, [state = state_.get()] { state->stopOnEventThread(); });
}

}  // namespace server
