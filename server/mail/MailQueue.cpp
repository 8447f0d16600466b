#include "server/mail/MailQueue.h"

#include "server/util/EmailKey.h"

#include "platform/log/DebugLog.h"

#include <algorithm>
#include <vector>

namespace server {
namespace {

const char* purposeName(CodePurpose purpose) { return purpose == CodePurpose::Register ? "register" : "reset"; }

std::string what(const OutboxMessage& message) {
    return std::string(message.purpose == CodePurpose::Register ? "registration code" : "password reset code") +
           " for " + message.to;
}

}  // namespace

MailQueue::MailQueue(MailRelay relay, ConnectionPool& pool, const Clock& clock)
    : relay_(std::move(relay)), pool_(pool), clock_(clock), worker_([this] { work(); }) {}

MailQueue::~MailQueue() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    worker_.join();
}

std::int64_t MailQueue::retryDelay(int attempts) {
    std::int64_t delay = kFirstRetrySeconds;
    for (int i = 1; i < attempts && delay < kLongestRetrySeconds; ++i) delay *= 2;
    return std::min(delay, kLongestRetrySeconds);
}

bool MailQueue::trySend(const OutboxMessage& message, std::string& error) {
    return relay_.send({message.to, messageSubject(message), messageBody(message)}, error);
}

MailQueue::Result MailQueue::send(Database& database, const OutboxMessage& message, std::int64_t expiresAt) {
    const std::string key = addressKey(message.to);
    database.prepare("DELETE FROM mail_queue WHERE email_key = ?1 AND purpose = ?2")
        .bind(1, key)
        .bind(2, purposeName(message.purpose))
        .run();
    std::string error;
    if (trySend(message, error)) {
        platform::DebugLog::info("mail: " + what(message) + " handed to " + relay_.url());
        return Result::Sent;
    }
    std::int64_t now = clock_.now();
    database
        .prepare(
            "INSERT INTO mail_queue (email, email_key, purpose, code, valid_minutes, expires_at, attempts, "
            "next_attempt_at, last_error) VALUES (?1, ?8, ?2, ?3, ?4, ?5, 1, ?6, ?7)")
        .bind(1, message.to)
        .bind(2, purposeName(message.purpose))
        .bind(3, message.code)
        .bind(4, message.validMinutes)
        .bind(5, expiresAt)
        .bind(6, now + retryDelay(1))
        .bind(7, error)
        .bind(8, key)
        .run();
    platform::DebugLog::error("mail: " + what(message) + " not sent, queued for another try: " + error);
    return Result::Queued;
}

int MailQueue::retryDue() {
    auto database = pool_.acquire();
    std::int64_t now = clock_.now();
    {
        Statement expired =
            database->prepare("DELETE FROM mail_queue WHERE expires_at <= ?1 RETURNING email, last_error");
        expired.bind(1, now);
        while (expired.step())
            platform::DebugLog::error("mail: gave up on the code for " + expired.text(0) +
                                      ": it expired before the relay took it (" + expired.text(1) + ")");
    }
    struct Due {
        std::int64_t id;
        int attempts;
    };
    std::vector<Due> due;
    {
        Statement query = database->prepare(
            "SELECT id, attempts FROM mail_queue WHERE next_attempt_at <= ?1 ORDER BY next_attempt_at, id LIMIT 32");
        query.bind(1, now);
        while (query.step()) due.push_back({query.integer(0), static_cast<int>(query.integer(1))});
    }
    int sent = 0;
    for (const Due& entry : due) {
        // Claimed by moving its next attempt on; a server that read the same attempt count
        // at the same time finds it changed and leaves the message alone.
        Statement claim = database->prepare(
            "UPDATE mail_queue SET attempts = attempts + 1, next_attempt_at = ?3 WHERE id = ?1 AND attempts = ?2 "
            "RETURNING email, purpose, code, valid_minutes");
        claim.bind(1, entry.id).bind(2, std::int64_t{entry.attempts}).bind(3, now + retryDelay(entry.attempts + 1));
        if (!claim.step()) continue;
        OutboxMessage message{claim.text(0), claim.text(1) == "reset" ? CodePurpose::Reset : CodePurpose::Register,
                              claim.text(2), claim.integer(3)};
        claim.run();
        std::string error;
        if (trySend(message, error)) {
            database->prepare("DELETE FROM mail_queue WHERE id = ?1").bind(1, entry.id).run();
            platform::DebugLog::info("mail: " + what(message) + " handed to " + relay_.url() + " at attempt " +
                                     std::to_string(entry.attempts + 1));
            ++sent;
        } else {
            database->prepare("UPDATE mail_queue SET last_error = ?2 WHERE id = ?1").bind(1, entry.id).bind(2, error).run();
            platform::DebugLog::error("mail: " + what(message) + " still not sent (attempt " +
                                      std::to_string(entry.attempts + 1) + "): " + error);
        }
    }
    return sent;
}

void MailQueue::work() {
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        wake_.wait_for(lock, std::chrono::milliseconds(kPollMilliseconds));
        if (stopping_) break;
        lock.unlock();
        try {
            retryDue();
        } catch (const std::exception& error) {
            platform::DebugLog::error(std::string("mail: the queue could not be read: ") + error.what());
        }
        lock.lock();
    }
}

}  // namespace server
