#include "server/database/ConnectionPool.h"

#include <chrono>

namespace server {

thread_local bool ConnectionPool::noWaiting_ = false;

ConnectionPool::ConnectionPool(DatabaseTarget target, int maximum) : target_(std::move(target)), maximum_(maximum) {}

ConnectionPool::Lease ConnectionPool::acquire() {
    std::unique_lock lock(mutex_);
    if (noWaiting_ && idle_.empty()) throw WouldWait{};
    if (idle_.empty() && opened_ >= maximum_) {
        auto started = std::chrono::steady_clock::now();
        returned_.wait(lock, [this] { return !idle_.empty() || opened_ < maximum_; });
        ++waits_;
        waitSeconds_ += std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    }
    if (!idle_.empty()) {
        std::unique_ptr<Database> database = std::move(idle_.back());
        idle_.pop_back();
        return Lease(*this, std::move(database));
    }
    ++opened_;
    lock.unlock();
    try {
        auto database = std::make_unique<Database>(target_);
        if (database->engine() == DatabaseEngine::Sqlite) database->shareWriterLock(&writerLock_);
        return Lease(*this, std::move(database));
    } catch (...) {
        std::lock_guard relock(mutex_);
        --opened_;
        returned_.notify_one();
        throw;
    }
}

ConnectionPool::Counts ConnectionPool::counts() {
    std::lock_guard lock(mutex_);
    return {opened_, static_cast<int>(idle_.size()), waits_, waitSeconds_};
}

void ConnectionPool::giveBack(std::unique_ptr<Database> database) {
    std::lock_guard lock(mutex_);
    if (database && !database->broken()) idle_.push_back(std::move(database));
    else --opened_;
    returned_.notify_one();
}

}  // namespace server
