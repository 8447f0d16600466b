#pragma once
// Reads one HTTP/1.x request into an HttpRequest within fixed bounds: the request target,
// the number and total size of header lines, and the body. What breaks a bound, or what the
// server cannot read (an unknown Content-Encoding), ends the parse with a refusal: the
// status and message to answer with.
//
// The body's length must be beyond doubt, so that no proxy in front can read a request's end
// elsewhere than this server does (a body taken for the next request): Transfer-Encoding
// must end in one chunked and stand without Content-Length, lengths must agree, header
// lines must not be folded, and an HTTP/1.1 request must name one Host.

#include "server/http/HttpMessage.h"

#include <boost/beast/http/basic_parser.hpp>

#include <cstddef>
#include <optional>
#include <string>

namespace server {

struct RequestBounds {
    std::size_t maxTargetBytes = 8 * 1024;
    std::size_t maxHeaderBytes = 16 * 1024;  // request line and header lines together
    std::size_t maxHeaderLines = 100;
    std::size_t maxBodyBytes = 16 * 1024;
};

struct ParseRefusal {
    int status;
    std::string message;
};

class RequestParser : public boost::beast::http::basic_parser<true> {
public:
    explicit RequestParser(const RequestBounds& bounds);

    HttpRequest& request() { return request_; }
    // Why the parse was ended with `error`; anything else the client sent that is not
    // HTTP is a 400.
    ParseRefusal refusalFor(const boost::beast::error_code& error) const;

private:
    using error_code = boost::beast::error_code;
    using string_view = boost::beast::string_view;

    void on_request_impl(boost::beast::http::verb method, string_view methodText, string_view target, int version,
                         error_code& ec) override;
    void on_response_impl(int, string_view, int, error_code& ec) override;
    void on_field_impl(boost::beast::http::field name, string_view nameText, string_view value,
                       error_code& ec) override;
    void on_header_impl(error_code& ec) override;
    void on_body_init_impl(const boost::optional<std::uint64_t>& contentLength, error_code& ec) override;
    std::size_t on_body_impl(string_view body, error_code& ec) override;
    void on_chunk_header_impl(std::uint64_t size, string_view extensions, error_code& ec) override;
    std::size_t on_chunk_body_impl(std::uint64_t remain, string_view body, error_code& ec) override;
    void on_finish_impl(error_code& ec) override;

    void refuse(int status, std::string message, error_code& ec);

    RequestBounds bounds_;
    HttpRequest request_;
    bool requestLineRead_ = false;
    int version_ = 11;
    int hostLines_ = 0;
    bool hasContentLength_ = false;
    std::optional<std::string> transferEncoding_;  // all its lines, joined with ','
    std::optional<ParseRefusal> refusal_;
};

}  // namespace server
