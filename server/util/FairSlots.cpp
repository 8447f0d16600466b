#include "server/util/FairSlots.h"

namespace server {

bool FairSlots::acquire(std::chrono::steady_clock::duration maxWait) {
    std::unique_lock lock(mutex_);
    std::uint64_t ticket = nextTicket_++;
    if (changed_.wait_for(lock, maxWait, [&] { return ticket < done_ + count_; })) return true;
    ++done_;  // gives up its place in the line
    changed_.notify_all();
    return false;
}

void FairSlots::release() {
    std::lock_guard lock(mutex_);
    ++done_;
    changed_.notify_all();
}

}  // namespace server
