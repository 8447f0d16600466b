#pragma once
// At most `count` holders at once, served first come, first served, with a deadline for
// waiting. std::counting_semaphore promises no order, and under a burst some waiters would
// starve while later ones pass.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace server {

class FairSlots {
public:
    explicit FairSlots(int count) : count_(count) {}

    // False when no slot came free before the deadline.
    bool acquire(std::chrono::steady_clock::duration maxWait);
    void release();

private:
    const std::uint64_t count_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::uint64_t nextTicket_ = 0;
    // Tickets that have released their slot or given up waiting. A ticket may enter when
    // it is below done_ + count_; so at most count_ tickets hold a slot.
    std::uint64_t done_ = 0;
};

}  // namespace server
