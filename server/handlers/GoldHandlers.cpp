#include "server/handlers/GoldHandlers.h"

#include "server/database/AccountStore.h"
#include "server/database/Transaction.h"
#include "server/handlers/RequestChecks.h"
#include "server/http/Refusal.h"
#include "server/http/RequestFields.h"

#include "platform/log/DebugLog.h"

namespace server {
namespace {

platform::OrderedJson goldResult(std::int64_t gold) {
    platform::OrderedJson result;
    result["gold"] = gold;
    return result;
}

struct GoldChange {
    std::int64_t userId;
    std::int64_t amount;
};

// The body of consumeGold and addGold: {"gold": amount, "userId": "id"}, both checked.
GoldChange readGoldChange(const HttpRequest& request) {
    RequestFields fields = RequestFields::fromJson(request.body);
    std::int64_t amount = fields.integer("gold");
    std::int64_t userId = requireUserId(fields.text("userId"));
    requireGoldAmount(amount);
    return {userId, amount};
}

}  // namespace

platform::OrderedJson GoldHandlers::balance(const HttpRequest& request) {
    std::int64_t userId = requireUserId(RequestFields::fromForm(request.query).text("userId"));
    auto database = context_.database.acquire();
    requireSessionOf(*database, context_, request, userId);
    std::optional<Account> account = AccountStore(*database).findById(userId);
    if (!account) throw Refusal("no such account");
    return goldResult(account->gold);
}

platform::OrderedJson GoldHandlers::consumeGold(const HttpRequest& request) {
    GoldChange change = readGoldChange(request);
    auto database = context_.database.acquire();
    Transaction transaction(*database);
    requireSessionOf(*database, context_, request, change.userId);
    std::optional<std::int64_t> balance = AccountStore(*database).consumeGold(change.userId, change.amount);
    if (!balance) throw Refusal("not enough gold");
    transaction.commit();
    return goldResult(*balance);
}

platform::OrderedJson GoldHandlers::addGold(const HttpRequest& request) {
    if (!context_.settings.allowAddGold)
        throw Refusal("this server credits gold only for reported wins; please update the game");
    GoldChange change = readGoldChange(request);
    auto database = context_.database.acquire();
    Transaction transaction(*database);
    requireSessionOf(*database, context_, request, change.userId);
    std::string account = std::to_string(change.userId);
    auto refuseCredit = [&](const std::string& why) {
        platform::DebugLog::warning("refused a credit of " + std::to_string(change.amount) + " gold to account " +
                                    account + " from " + request.remoteAddress + ": " + why);
        throw Refusal(why);
    };
    if (change.amount > kMaxGoldCredit)
        refuseCredit("at most " + std::to_string(kMaxGoldCredit) + " gold can be credited at once");
    if (std::int64_t wait = context_.goldCreditedPerAccount.tryAcquire(account, static_cast<int>(change.amount)))
        refuseCredit("this account was credited as much gold as play can earn for now, please try again in " +
                     waitText(wait));
    std::optional<std::int64_t> balance = AccountStore(*database).addGold(change.userId, change.amount);
    if (!balance) {
        context_.goldCreditedPerAccount.giveBack(account, static_cast<int>(change.amount));
        throw Refusal("the balance cannot go above " + std::to_string(AccountStore::kMaxGold) + " gold");
    }
    transaction.commit();
    return goldResult(*balance);
}

}  // namespace server
