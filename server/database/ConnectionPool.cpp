#include "server/database/ConnectionPool.h"

namespace server {

ConnectionPool::ConnectionPool(DatabaseTarget target, int maximum) : target_(std::move(target)), maximum_(maximum) {}

ConnectionPool::Lease ConnectionPool::acquire() {
    std::unique_lock lock(mutex_);
    returned_.wait(lock, [this] { return !idle_.empty() || opened_ < maximum_; });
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

void ConnectionPool::giveBack(std::unique_ptr<Database> database) {
    std::lock_guard lock(mutex_);
    if (database && !database->broken()) idle_.push_back(std::move(database));
    else --opened_;
    returned_.notify_one();
}

}  // namespace server
