#include "server/handlers/AccountHandlers.h"

#include "server/database/AccountStore.h"
#include "server/database/SessionStore.h"
#include "server/database/Transaction.h"
#include "server/handlers/CodeDelivery.h"
#include "server/handlers/RequestChecks.h"
#include "server/http/Refusal.h"
#include "server/http/RequestFields.h"
#include "server/limits/AddressGroup.h"
#include "server/util/EmailKey.h"

#include "platform/log/DebugLog.h"

namespace server {
namespace {

constexpr const char* kAlreadyRegistered = "this e-mail address is already registered";
constexpr const char* kWrongLogin = "wrong account or password";

platform::OrderedJson accountResult(const Account& account, const std::string& token) {
    platform::OrderedJson result;
    result["account"] = account.email;
    result["gold"] = account.gold;
    result["token"] = token;
    result["userId"] = std::to_string(account.id);
    return result;
}

}  // namespace

platform::OrderedJson AccountHandlers::getCode(const HttpRequest& request) {
    std::string email = RequestFields::fromForm(request.query).text("account");
    requireNewEmail(email);
    // Counted before the lookup: the answer tells whether the address is registered.
    takeCodeAllowance(context_, email, request.remoteAddress);
    auto database = context_.database.acquire();
    if (AccountStore(*database).findByEmail(email)) throw Refusal(kAlreadyRegistered);
    sendCode(context_, *database, email, CodePurpose::Register);
    return "code sent";
}

platform::OrderedJson AccountHandlers::registerAccount(const HttpRequest& request) {
    RequestFields fields = RequestFields::fromJson(request.body);
    std::string email = fields.text("account");
    std::string code = fields.text("code");
    std::string password = fields.text("pwd");
    requireNewEmail(email);
    requirePassword(password);

    std::int64_t now = context_.clock.now();
    {
        auto database = context_.database.acquire();
        if (AccountStore(*database).findByEmail(email)) throw Refusal(kAlreadyRegistered);
        requireAcceptedCode(CodeStore(*database).consume(email, CodePurpose::Register, code, now));
    }
    // No database connection is held during the hash (or the wait for one).
    std::optional<std::string> hash = context_.passwords.hash(password);
    if (!hash) throw Refusal(kBusyMessage);
    auto database = context_.database.acquire();
    AccountStore accounts(*database);
    Transaction transaction(*database);
    std::optional<std::int64_t> id = accounts.create(email, *hash, now);
    if (!id) throw Refusal(kAlreadyRegistered);
    std::string token = SessionStore(*database).open(*id, now, context_.settings.sessionLifetimeSeconds);
    transaction.commit();
    platform::DebugLog::info("registered account " + std::to_string(*id));
    return accountResult(Account{*id, email, {}, 0}, token);
}

platform::OrderedJson AccountHandlers::login(const HttpRequest& request) {
    RequestFields fields = RequestFields::fromJson(request.body);
    std::string email = fields.text("account");
    std::string password = fields.text("pwd");
    requireEmail(email);
    requirePassword(password);

    if (std::int64_t wait = context_.loginsPerAddress.tryAcquire(addressGroup(request.remoteAddress)))
        throw Refusal(tryAgainIn(wait));
    // Every attempt is counted as a failure before the password is checked, so that attempts
    // arriving together cannot all pass the limit during the hash; a right password (or a
    // busy server) gives its count back.
    std::string accountKey = addressKey(email);
    if (std::int64_t wait = context_.loginFailuresPerAccount.tryAcquire(accountKey)) throw Refusal(tryAgainIn(wait));

    std::optional<Account> account = AccountStore(*context_.database.acquire()).findByEmail(email);
    // No database connection is held during the hash (or the wait for one).
    if (!account) {
        context_.passwords.verifyNothing(password);
        throw Refusal(kWrongLogin);
    }
    switch (context_.passwords.verify(account->passwordHash, password)) {
        case PasswordHasher::Verdict::Match: context_.loginFailuresPerAccount.giveBack(accountKey); break;
        case PasswordHasher::Verdict::Busy:
            context_.loginFailuresPerAccount.giveBack(accountKey);
            throw Refusal(kBusyMessage);
        case PasswordHasher::Verdict::Mismatch: throw Refusal(kWrongLogin);
    }
    std::optional<std::string> rehash;
    if (context_.passwords.needsRehash(account->passwordHash)) rehash = context_.passwords.hash(password);

    auto database = context_.database.acquire();
    AccountStore accounts(*database);
    Transaction transaction(*database);
    // The password checked must still be the account's: a reset meanwhile ends this login, and
    // one that comes now waits for this login's session and then ends it too.
    std::optional<Account> current = accounts.lockById(account->id);
    if (!current || current->passwordHash != account->passwordHash) throw Refusal(kWrongLogin);
    if (rehash) accounts.setPasswordHash(current->id, *rehash);
    std::string token =
        SessionStore(*database).open(current->id, context_.clock.now(), context_.settings.sessionLifetimeSeconds);
    transaction.commit();
    return accountResult(*current, token);
}

}  // namespace server
