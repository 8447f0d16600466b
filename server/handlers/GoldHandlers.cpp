#include "server/handlers/GoldHandlers.h"

#include "server/database/AccountStore.h"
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

// Gold changes commit in groups (CommitGroups): each reply waits for its group's commit.
platform::OrderedJson GoldHandlers::consumeGold(const HttpRequest& request) {
    GoldChange change = readGoldChange(request);
    std::int64_t balance = 0;
    context_.writes.run(change.userId, [&](Database& database) {
        requireSessionOf(database, context_, request, change.userId);
        std::optional<std::int64_t> spent = AccountStore(database).consumeGold(change.userId, change.amount);
        if (!spent) throw Refusal("not enough gold");
        balance = *spent;
    });
    return goldResult(balance);
}

platform::OrderedJson GoldHandlers::addGold(const HttpRequest& request) {
    if (!context_.settings.allowAddGold)
        throw Refusal("this server credits gold only for reported wins; please update the game");
    GoldChange change = readGoldChange(request);
    std::string account = std::to_string(change.userId);
    std::int64_t balance = 0;
    bool counted = false;  // the credit counts against the hourly limit
    try {
        context_.writes.run(change.userId, [&](Database& database) {
            requireSessionOf(database, context_, request, change.userId);
            auto refuseCredit = [&](const std::string& why) {
                platform::DebugLog::warning("refused a credit of " + std::to_string(change.amount) +
                                            " gold to account " + account + " from " + request.remoteAddress +
                                            ": " + why);
                throw Refusal(why);
            };
            if (change.amount > kMaxGoldCredit)
                refuseCredit("at most " + std::to_string(kMaxGoldCredit) + " gold can be credited at once");
            if (std::int64_t wait =
                    context_.goldCreditedPerAccount.tryAcquire(account, static_cast<int>(change.amount)))
                refuseCredit("this account was credited as much gold as play can earn for now, please try again in " +
                             waitText(wait));
            counted = true;
            std::optional<std::int64_t> credited = AccountStore(database).addGold(change.userId, change.amount);
            if (!credited) throw Refusal("the balance cannot go above " + std::to_string(AccountStore::kMaxGold) + " gold");
            balance = *credited;
        });
    } catch (...) {
        // Refused after counting, or not committed: the credit did not happen.
        if (counted) context_.goldCreditedPerAccount.giveBack(account, static_cast<int>(change.amount));
        throw;
    }
    return goldResult(balance);
}

}  // namespace server
