#include "server/http/RequestParser.h"

#include "server/http/UrlDecode.h"

#include <boost/beast/http/error.hpp>

#include <strings.h>

#include <string_view>
#include <vector>

namespace server {

namespace http = boost::beast::http;

namespace {

constexpr const char* kUnclearLength = "the request could not be read: its length is not given once and clearly";

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

// The codings of a Transfer-Encoding list, lowered, parameters dropped; empty elements skipped.
std::vector<std::string> codingsOf(std::string_view list) {
    std::vector<std::string> codings;
    while (!list.empty()) {
        std::size_t comma = list.find(',');
        std::string_view element = list.substr(0, comma);
        list = comma == std::string_view::npos ? std::string_view() : list.substr(comma + 1);
        element = trimmed(element.substr(0, element.find(';')));
        if (element.empty()) continue;
        std::string coding(element);
        for (char& c : coding)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        codings.push_back(std::move(coding));
    }
    return codings;
}

}  // namespace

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
    if (error == http::error::bad_content_length || error == http::error::bad_transfer_encoding)
        return {400, kUnclearLength};
    return {400, "the request could not be read"};
}

void RequestParser::refuse(int status, std::string message, error_code& ec) {
    refusal_ = ParseRefusal{status, std::move(message)};
    ec = http::error::bad_value;
}

void RequestParser::on_request_impl(http::verb, string_view methodText, string_view target, int version,
                                    error_code& ec) {
    requestLineRead_ = true;
    version_ = version;
    if (target.size() > bounds_.maxTargetBytes) return refuse(414, "the request address is too long", ec);
    request_.method = std::string(methodText);
    std::string_view text(target.data(), target.size());
    std::size_t question = text.find('?');
    request_.path = urlDecode(text.substr(0, question), false);
    if (question != std::string_view::npos) request_.query = std::string(text.substr(question + 1));
}

void RequestParser::on_response_impl(int, string_view, int, error_code& ec) { ec = http::error::bad_version; }

void RequestParser::on_field_impl(http::field name, string_view nameText, string_view value, error_code& ec) {
    if (request_.headers.size() >= bounds_.maxHeaderLines)
        return refuse(431, "the request has too many header lines", ec);
    // The name points into the bytes received, which hold this whole line and the byte after
    // its end (the parser looked at it for a folded continuation). A value spread over lines
    // reaches here already joined, so the line's first end tells.
    const char* end = nameText.data() + nameText.size();
    while (*end != '\r') ++end;
    if (end[2] == ' ' || end[2] == '\t') return refuse(400, "the request's header lines must not be folded", ec);
    if (name == http::field::host) ++hostLines_;
    if (name == http::field::content_length) hasContentLength_ = true;
    if (name == http::field::transfer_encoding) {
        if (transferEncoding_) *transferEncoding_ += ',';
        transferEncoding_ = transferEncoding_.value_or("") + std::string(value);
    }
    request_.headers.emplace_back(std::string(nameText), std::string(value));
}

void RequestParser::on_header_impl(error_code& ec) {
    if (version_ >= 11 && hostLines_ != 1)
        return refuse(400, hostLines_ == 0 ? "the request has no Host header" : "the request has more than one Host header",
                      ec);
    if (transferEncoding_) {
        std::vector<std::string> codings = codingsOf(*transferEncoding_);
        if (hasContentLength_ || version_ < 11 || codings.empty() || codings.back() != "chunked")
            return refuse(400, kUnclearLength, ec);
        for (std::size_t i = 0; i + 1 < codings.size(); ++i)
            if (codings[i] == "chunked") return refuse(400, kUnclearLength, ec);
        // Only chunked is understood: a body under another coding could not be read.
        if (codings.size() > 1)
            return refuse(501, "the request's Transfer-Encoding \"" + codings.front() + "\" is not supported", ec);
    }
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
