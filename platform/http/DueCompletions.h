#pragma once
// The delivery rule both HTTP clients share: a request started after poll k completes from
// poll k + 2 on, never in the frame that started it; completions may start or cancel others.

#include <cstdint>
#include <memory>
#include <vector>

namespace platform {

// `transfers` maps request ids to transfers with `finished`, `startFrame`, `completion` and
// `response`; `frame` is the number of the poll now running.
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
