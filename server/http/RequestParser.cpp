#include "server/http/RequestParser.h"

#include "server/http/UrlDecode.h"

#include <boost/beast/http/error.hpp>

#include <strings.h>

namespace server {

namespace http = boost::beast::http;

RequestParser::RequestParser(const RequestBounds& bounds) : bounds_(bounds) {
    header_limit(static_cast<std::uint32_t>(bounds.maxHeaderBytes));
    body_limit(bounds.maxBodyBytes);
}

ParseRefusal RequestParser::refusalFor(const error_code& error) const {
    if (refusal_) return *refusal_;
    if (error == http::error::header_limit) {
        if (!requestLineRead_) return {414, "the request address is too long"};
        return {431, "the request headers are too large"};
    }
    if (error == http::error::body_limit) return {413, "the request is too large"};
    return {400, "the request could not be read"};
}

void RequestParser::refuse(int status, std::string message, error_code& ec) {
    refusal_ = ParseRefusal{status, std::move(message)};
    ec = http::error::bad_value;
}

void RequestParser::on_request_impl(http::verb, string_view methodText, string_view target, int,
                                    error_code& ec) {
    requestLineRead_ = true;
    if (target.size() > bounds_.maxTargetBytes) return refuse(414, "the request address is too long", ec);
    request_.method = std::string(methodText);
    std::string_view text(target.data(), target.size());
    std::size_t question = text.find('?');
    request_.path = urlDecode(text.substr(0, question), false);
    if (question != std::string_view::npos) request_.query = std::string(text.substr(question + 1));
}

void RequestParser::on_response_impl(int, string_view, int, error_code& ec) { ec = http::error::bad_version; }

void RequestParser::on_field_impl(http::field, string_view nameText, string_view value, error_code& ec) {
    if (request_.headers.size() >= bounds_.maxHeaderLines)
        return refuse(431, "the request has too many header lines", ec);
    request_.headers.emplace_back(std::string(nameText), std::string(value));
}

void RequestParser::on_header_impl(error_code& ec) {
    std::string encoding = request_.header("Content-Encoding");
    if (!encoding.empty() && ::strcasecmp(encoding.c_str(), "identity") != 0)
        refuse(415, "the request's Content-Encoding is not supported (send it uncompressed)", ec);
}

void RequestParser::on_body_init_impl(const boost::optional<std::uint64_t>& contentLength, error_code&) {
    if (contentLength) request_.body.reserve(static_cast<std::size_t>(*contentLength));
}

std::size_t RequestParser::on_body_impl(string_view body, error_code&) {
    request_.body.append(body.data(), body.size());
    return body.size();
}

void RequestParser::on_chunk_header_impl(std::uint64_t, string_view, error_code&) {}

std::size_t RequestParser::on_chunk_body_impl(std::uint64_t, string_view body, error_code&) {
    request_.body.append(body.data(), body.size());
    return body.size();
}

void RequestParser::on_finish_impl(error_code&) {}

}  // namespace server
