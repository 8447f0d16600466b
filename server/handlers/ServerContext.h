#pragma once
// What every request handler shares: settings, clock, the accounts database, the password
// hasher, the outbox or the mail relay's queue, and the rate limits.

#include "server/codes/Outbox.h"
#include "server/config/ServerSettings.h"
#include "server/database/CommitGroups.h"
#include "server/database/ConnectionPool.h"
#include "server/limits/RateLimitStore.h"
#include "server/limits/RateLimiter.h"
#include "server/mail/MailQueue.h"
#include "server/security/PasswordHasher.h"
#include "server/util/Clock.h"

#include <filesystem>
#include <memory>

namespace server {

struct ServerContext {
    ServerContext(const ServerSettings& settings, const Clock& clock, const DatabaseTarget& database);

    const ServerSettings& settings;
    const Clock& clock;
    ConnectionPool database;
    CommitGroups writes;  // gold changes, committed together when they arrive together
    PasswordHasher passwords;
    Outbox outbox;
    std::unique_ptr<MailQueue> mail;  // with a mail relay; otherwise codes go to the outbox
    std::unique_ptr<RateLimitStore> limitStore;
    RateLimiter codesPerAccount;
    RateLimiter codesPerAddress;
    RateLimiter loginFailuresPerAccount;
    RateLimiter loginsPerAddress;
    RateLimiter goldCreditedPerAccount;
};

}  // namespace server
