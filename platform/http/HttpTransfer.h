#pragma once
// What both HTTP back ends (libcurl on the desktop, the browser's fetch on the web) share: the
// state of one request up to its completion, how a request is filed and checked, and the
// delivery rule: a request started after poll k completes from poll k + 2 on, never in the
// frame that started it; completions may start or cancel others.

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/http/HttpClient.h"

namespace platform {

// One request from its start to its completion. Each back end's Transfer adds its own handles.
struct HttpTransferState {
    HttpClient::RequestId id = 0;
    HttpClient::Completion completion;
    std::uint64_t startFrame = 0;  // the poll count when the request started
    std::string requestBody;
    bool finished = false;
    HttpResponse response;

    // Ends the request without a reply; `reason` becomes the response's error.
    void fail(std::string reason) {
        finished = true;
        response.status = 0;
        response.body.clear();
        response.error = std::move(reason);
    }

    // Ends the request with a complete reply.
    void succeed(std::int64_t status, std::string body) {
        finished = true;
        response.status = status;
        response.body = std::move(body);
        response.error.clear();
    }
};

// Why the request must not be sent (a line break in the URL, a header name or value, or an
// empty header name or one with a colon), or an empty text when it may be sent.
std::string requestFault(const std::string& url, const HttpHeaders& headers);

// Files a new transfer under `id`, started in poll `frame`; it is owned by `transfers`.
template <class Transfers>
auto* addTransfer(Transfers& transfers, HttpClient::RequestId id, HttpClient::Completion completion,
                  std::uint64_t frame, std::string requestBody) {
    using Transfer = typename Transfers::mapped_type::element_type;
    auto transfer = std::make_unique<Transfer>();
    transfer->id = id;
    transfer->completion = std::move(completion);
    transfer->startFrame = frame;
    transfer->requestBody = std::move(requestBody);
    return transfers.emplace(id, std::move(transfer)).first->second.get();
}

// Runs the completions that are due in poll `frame` (see above) and drops their transfers.
template <class Transfers>
void deliverDueCompletions(Transfers& transfers, std::uint64_t frame) {
    std::vector<typename Transfers::key_type> due;
    for (const auto& [id, transfer] : transfers)
        if (transfer->finished && transfer->startFrame + 1 < frame) due.push_back(id);
    for (const auto& id : due) {
        auto it = transfers.find(id);
        if (it == transfers.end()) continue;  // cancelled by an earlier completion
        auto transfer = std::move(it->second);
        transfers.erase(it);
        if (transfer->completion) transfer->completion(transfer->response);
    }
}

}  // namespace platform
