#pragma once
// Codes sent through the mail relay. A message the relay does not take at once is kept in
// the database's mail_queue and tried again with growing waits (30 s, 1, 2, 4 minutes, then
// every 5) until its code expires; every server on the database takes part, and each message
// is claimed by one of them per attempt. A message is in the table only while unsent.

#include "server/codes/Outbox.h"
#include "server/database/ConnectionPool.h"
#include "server/mail/MailRelay.h"
#include "server/util/Clock.h"

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

namespace server {

class MailQueue {
public:
    static constexpr std::int64_t kFirstRetrySeconds = 30;
    static constexpr std::int64_t kLongestRetrySeconds = 300;
    static constexpr int kPollMilliseconds = 500;

    enum class Result { Sent, Queued };

    // Starts the worker that retries due messages.
    MailQueue(MailRelay relay, ConnectionPool& pool, const Clock& clock);
    ~MailQueue();
    MailQueue(const MailQueue&) = delete;
    MailQueue& operator=(const MailQueue&) = delete;

    // Sends a message now (an older unsent one for the same address and purpose is dropped);
    // when the relay does not take it, keeps it for the worker and returns Queued.
    Result send(Database& database, const OutboxMessage& message, std::int64_t expiresAt);

    // Why `address` cannot be mailed through the relay, in words for the player; empty when
    // it can.
    std::string refusalFor(const std::string& address) const { return relay_.refusalFor(address); }

    // One round of the worker: drops expired messages, tries the due ones. Returns how many
    // were sent.
    int retryDue();

    static std::int64_t retryDelay(int attempts);

private:
    void work();
    bool trySend(const OutboxMessage& message, std::string& error);

    MailRelay relay_;
    ConnectionPool& pool_;
    const Clock& clock_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
    std::thread worker_;
};

}  // namespace server
